#pragma once
// The framework's re-entrant lock: the owning thread may enter again, and
// leaves as often as it entered. Embedded by the classes whose state other
// threads touch (memory images, image fonts, the application object).

#include "windows.h"

namespace Kiln {

class CriticalSection
{
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }
    bool TryEnter() { return TryEnterCriticalSection(&m_section) != 0; }

private:
    CRITICAL_SECTION m_section{};
};

// Holds a critical section for the lifetime of the scope.
class AutoCriticalSection
{
public:
    explicit AutoCriticalSection(CriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~AutoCriticalSection() { m_section.Leave(); }
    AutoCriticalSection(const AutoCriticalSection&) = delete;
    AutoCriticalSection& operator=(const AutoCriticalSection&) = delete;

private:
    CriticalSection& m_section;
};

} // namespace Kiln
