#pragma once
// The table of one stream that ties each object reached through a
// boost::shared_ptr to one engine shared pointer (object and PtrRefs block)
// for the life of the stream, so that every boost::shared_ptr to an object
// maps to one count block when written and one boost::shared_ptr when read.

#include "orvel/AddressMap.h"
#include "orvel/PtrRefs.h"
#include "orvel/Registry.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace orvel::io::stream {

// The engine side of an entry: an object and its block, holding one use and
// one weak count of it.
struct RefHold
{
    void* object = nullptr;
    PtrRefs* refs = nullptr;
};

class BoostRegistry
{
public:
    BoostRegistry() = default;
    BoostRegistry(const BoostRegistry&) = delete;
    BoostRegistry& operator=(const BoostRegistry&) = delete;
    // Lets go of each block by its weak count only: the boost::shared_ptr
    // owns the object, so the engine side never deletes it.
    virtual ~BoostRegistry();

    // The engine pointer recorded for the object at `address` (empty when none).
    RefHold find_ptr(const void* address) const;
    // The boost::shared_ptr recorded for it (empty when none).
    boost::shared_ptr<void> find_shared(const void* address) const;
    // Records both owners of the object `shared` points to; the entry takes
    // one use and one weak count of `ptr.refs`. An existing entry is kept.
    void set(const boost::shared_ptr<void>& shared, const RefHold& ptr);
    // The same, taking `shared` over rather than copying it.
    void set(boost::shared_ptr<void>&& shared, const RefHold& ptr);

    // The count block that stands for the object of `shared` (whose complete
    // object is at `address`) while the stream writes: the one recorded, or
    // one made and recorded with `shared` the first time the object is met.
    // A block made here belongs to the table: it ends with the table, never
    // owns its object, and is handed out only to be written.
    // `own` is set for a block of the table's own: the id its count block
    // is written under, kept in the block rather than the stream's table.
    template <class T>
    PtrRefs* writing_block(const boost::shared_ptr<T>& shared, const void* address, OwnReference*& own)
    {
        own = nullptr;
        if (!entries_.empty()) {
            const Entry* entry = entries_.find(address);
            if (entry && entry->ptr.refs)
                return entry->ptr.refs;
        }
        auto [block, made] = writing_entry(address);
        if (made && !find_entry_shared(address))
            block->keep = boost::shared_ptr<void>(shared, const_cast<void*>(address));
        own = &block->written;
        return block;
    }

private:
    // A block of the table's own (see writing_block), which also holds the
    // boost::shared_ptr of its object. Its use count stays at 1 as long as
    // the table, so nothing ever asks it to dispose.
    class TableBlock final : public PtrRefs
    {
    public:
        void dispose() override { object_ = nullptr; }
        void destroy() override {}
        const void* object_address() const override { return object_; }

        const void* object_ = nullptr;
        boost::shared_ptr<void> keep;
        OwnReference written;
    };

    struct Entry
    {
        boost::shared_ptr<void> shared;
        RefHold ptr;
    };
    // The new entry for `address` with `ptr` taken, or null when there is
    // one already (or no address); the caller stores the shared pointer.
    Entry* add(const void* address, const RefHold& ptr);
    // The table's own block for `address`, and whether it was made now.
    std::pair<TableBlock*, bool> writing_entry(const void* address);
    // Whether an entry of `address` holds a boost::shared_ptr.
    bool find_entry_shared(const void* address) const;

    // The pairs recorded through set (a read's objects).
    AddressMap<Entry> entries_;
    // The table's own blocks by their objects' addresses, apart from
    // entries_: a written object needs no more than its block, and a
    // smaller slot keeps the look-up of thousands of them quick.
    AddressMap<TableBlock*> written_;
    // Entries holding counts of blocks from outside, which the destructor
    // gives back; without any it need not walk the table.
    std::size_t outside_blocks_ = 0;
    // The table's own blocks, made a chunk at a time: a saved game writes
    // thousands, and one allocation each cost more than writing them.
    static constexpr std::size_t blocks_per_chunk = 256;
    std::vector<std::unique_ptr<TableBlock[]>> table_blocks_;
    std::size_t table_blocks_used_ = 0;
};

} // namespace orvel::io::stream
