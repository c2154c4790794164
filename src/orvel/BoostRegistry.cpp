#include "orvel/BoostRegistry.h"

namespace orvel::io::stream {

BoostRegistry::~BoostRegistry()
{
    for (auto& [address, entry] : entries_) {
        PtrRefs* refs = entry.ptr.refs;
        if (refs && --refs->weak_count <= 0)
            refs->destroy();
    }
}

RefHold BoostRegistry::find_ptr(const void* address) const
{
    auto it = entries_.find(address);
    return it != entries_.end() ? it->second.ptr : RefHold{};
}

boost::shared_ptr<void> BoostRegistry::find_shared(const void* address) const
{
    auto it = entries_.find(address);
    return it != entries_.end() ? it->second.shared : boost::shared_ptr<void>();
}

void BoostRegistry::set(const boost::shared_ptr<void>& shared, const RefHold& ptr)
{
    auto [it, inserted] = entries_.try_emplace(shared.get());
    if (!inserted)
        return;
    it->second.shared = shared;
    it->second.ptr = ptr;
    if (ptr.refs) {
        ++ptr.refs->use_count;
        ++ptr.refs->weak_count;
    }
}

} // namespace orvel::io::stream
