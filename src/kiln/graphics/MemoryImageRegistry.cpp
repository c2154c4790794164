/*
 * Holds the process-wide registry pointer in an atomic, null until Install stores one, without
 * taking ownership.
 */
#include "kiln/graphics/MemoryImageRegistry.h"

#include <atomic>

namespace Kiln {

namespace {
std::atomic<MemoryImageRegistry*> gRegistry{nullptr};
}

MemoryImageRegistry* MemoryImageRegistry::Get()
{
    return gRegistry.load();
}

void MemoryImageRegistry::Install(MemoryImageRegistry* registry)
{
    gRegistry.store(registry);
}

} // namespace Kiln
