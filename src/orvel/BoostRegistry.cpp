/*
 * Keeps two tables keyed by object address: pairs handed in through set, and count blocks made
 * here for objects being written. Look-ups try the first table and fall back to the second, while
 * set changes nothing for an address that either one holds. Counts are raised once, when a new
 * entry is added, so outside_blocks_ has to match the number of entries that carry a block.
 */
#include "orvel/BoostRegistry.h"

#include <utility>

namespace orvel::io::stream {

BoostRegistry::~BoostRegistry()
{
    if (outside_blocks_ == 0)
        return;
    entries_.for_each([](const void*, Entry& entry) {
        // Entries recorded without a block took no counts, so they are passed over.
        PtrRefs* refs = entry.ptr.refs;
        if (refs && --refs->weak_count <= 0)
            refs->destroy();
    });
}

// Looking up raises no count, so the result lasts only as long as the table or another owner holds
// the block.
RefHold BoostRegistry::find_ptr(const void* address) const
{
    if (const Entry* entry = entries_.find(address); entry && entry->ptr.refs)
        return entry->ptr;
    if (TableBlock* const* block = written_.find(address))
        return RefHold{const_cast<void*>(address), *block};
    return RefHold{};
}

boost::shared_ptr<void> BoostRegistry::find_shared(const void* address) const
{
    if (const Entry* entry = entries_.find(address); entry && entry->shared)
        return entry->shared;
    if (TableBlock* const* block = written_.find(address))
        return (*block)->keep;
    return boost::shared_ptr<void>();
}

bool BoostRegistry::find_entry_shared(const void* address) const
{
    const Entry* entry = entries_.empty() ? nullptr : entries_.find(address);
    return entry && entry->shared;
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
    // An object written through this table already has its entry.
    if (!address || (!written_.empty() && written_.contains(address)))
        return nullptr;
    auto [entry, inserted] = entries_.try_emplace(address);
    if (!inserted)
        return nullptr;
    entry->ptr = ptr;
    // Raised only for a fresh entry: a repeated set returned above and takes no second pair of
    // counts.
    if (ptr.refs) {
        ++ptr.refs->use_count;
        ++ptr.refs->weak_count;
        ++outside_blocks_;
    }
    return entry;
}

std::pair<BoostRegistry::TableBlock*, bool> BoostRegistry::writing_entry(const void* address)
{
    // Room for a block first, so that a failed allocation leaves no entry
    // without one.
    if (table_blocks_used_ == table_blocks_.size() * blocks_per_chunk) {
        table_blocks_.reserve(table_blocks_.size() + 1);
        table_blocks_.push_back(std::make_unique<TableBlock[]>(blocks_per_chunk));
    }
    auto [slot, made] = written_.try_emplace(address);
    if (!made)
        return {*slot, false};
    // With 256 blocks used, the test above has made a second chunk, and the new block is chunk 256
    // / 256 = 1, slot 256 % 256 = 0. Chunks stay in place when the vector grows, so the pointers
    // in written_ remain valid.
    TableBlock& block = table_blocks_[table_blocks_used_ / blocks_per_chunk][table_blocks_used_ % blocks_per_chunk];
    ++table_blocks_used_;
    block.object_ = address;
    block.use_count = 1;
    block.weak_count = 1;
    *slot = &block;
    return {&block, true};
}

} // namespace orvel::io::stream
