/*
 * Answers yes-or-no questions about the Windows version, each with a cache of its own. Cached
 * queries the system, runs the question's test on the result and stores the answer, which later
 * calls return directly.
 */
#include "kiln/base/SystemVersion.h"

#include "windows.h"
#include "win/version_info.h"

namespace Kiln {

namespace {

struct VersionAnswer
{
    bool notAsked = true;
    bool answer = false;
};

VersionAnswer g_windows9x;
VersionAnswer g_vistaOrLater;

bool QueryVersion(OSVERSIONINFOEXA& info)
{
    info = OSVERSIONINFOEXA{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
        return true;
    // The extended structure was refused, so the query is repeated with the size of the basic one,
    // which forms its leading part. The fields behind that part stay zero.
    info = OSVERSIONINFOEXA{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 0;
}

template <class Test> bool Cached(VersionAnswer& cache, Test test)
{
    if (cache.notAsked) {
        OSVERSIONINFOEXA info;
        if (!QueryVersion(info))
            return false;
        cache.answer = test(info);
        cache.notAsked = false;
    }
    return cache.answer;
}

} // namespace

bool IsWindows9x()
{
    return Cached(g_windows9x, [](const OSVERSIONINFOEXA& info) {
        return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    });
}

bool IsWindowsVistaOrLater()
{
    return Cached(g_vistaOrLater, [](const OSVERSIONINFOEXA& info) { return info.dwMajorVersion >= 6; });
}

} // namespace Kiln
