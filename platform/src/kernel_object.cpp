/*
 * Keeps the set of live handle objects, so that a HANDLE is checked by its address before it is
 * followed. Constructing an object enters it and destroying it takes it out, under the lock that
 * lookups also take.
 */
#include "kernel_object.h"

#include <mutex>
#include <unordered_set>

#include "win/errors.h"

namespace platform {
namespace {

struct Registry
{
    std::mutex lock;
    std::unordered_set<const KernelObject*> live;
};

Registry& registry()
{
    static Registry* r = new Registry; // outlives handles closed by destructors of globals
    return *r;
}

} // namespace

KernelObject::KernelObject(Kind kind) : kind(kind)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.live.insert(this);
}

KernelObject::~KernelObject()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.live.erase(this);
}

// The lock is released on return, so the result is good only while no other thread closes the
// handle.
KernelObject* any_kernel_object(HANDLE handle)
{
    if (handle && handle != INVALID_HANDLE_VALUE) {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.live.count(static_cast<const KernelObject*>(handle)))
            return static_cast<KernelObject*>(handle);
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

KernelObject* kernel_object(HANDLE handle, KernelObject::Kind kind)
{
    KernelObject* object = any_kernel_object(handle);
    // A live object of another kind is refused like a dead one.
    if (object && object->kind == kind)
        return object;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // namespace platform
