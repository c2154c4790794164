#pragma once
// The objects behind the platform layer's HANDLEs. A handle is a pointer to
// one of these; CloseHandle destroys it whatever its kind.

#include "win/types.h"

namespace platform {

struct KernelObject
{
    enum class Kind
    {
        file,
        find,
        mutex
    };
    // Live objects are registered, so that a stale or foreign pointer given
    // as a handle is refused instead of followed.
    explicit KernelObject(Kind kind);
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    const Kind kind;
};

// The object of a handle when it is a live one of that kind, else null with
// ERROR_INVALID_HANDLE set.
KernelObject* kernel_object(HANDLE handle, KernelObject::Kind kind);

} // namespace platform

namespace platform {

// The object of a live handle of any kind, else null with ERROR_INVALID_HANDLE.
KernelObject* any_kernel_object(HANDLE handle);

} // namespace platform
