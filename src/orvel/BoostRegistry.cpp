#include "orvel/BoostRegistry.h"

#include <utility>

namespace orvel::io::stream {

BoostRegistry::~BoostRegistry()
{
    entries_.for_each([](const void*, Entry& entry) {
        PtrRefs* refs = entry.ptr.refs;
        if (refs && --refs->weak_count <= 0)
            refs->destroy();
    });
}

RefHold BoostRegistry::find_ptr(const void* address) const
{
    const Entry* entry = entries_.find(address);
    return entry ? entry->ptr : RefHold{};
}

boost::shared_ptr<void> BoostRegistry::find_shared(const void* address) const
{
    const Entry* entry = entries_.find(address);
    return entry ? entry->shared : boost::shared_ptr<void>();
}

void BoostRegistry::set(const boost::shared_ptr<void>& shared, const RefHold& ptr)
{
    if (Entry* entry = add(shared.get(), ptr))
        entry->shared = shared;
}

void BoostRegistry::set(boost::shared_ptr<void>&& shared, const RefHold& ptr)
{
    if (Entry* entry = add(shared.get(), ptr))
        entry->shared = std::move(shared);
}

BoostRegistry::Entry* BoostRegistry::add(const void* address, const RefHold& ptr)
{
    if (!address)
        return nullptr;
    auto [entry, inserted] = entries_.try_emplace(address);
    if (!inserted)
        return nullptr;
    entry->ptr = ptr;
    if (ptr.refs) {
        ++ptr.refs->use_count;
        ++ptr.refs->weak_count;
    }
    return entry;
}

} // namespace orvel::io::stream
