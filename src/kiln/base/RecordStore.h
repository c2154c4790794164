#pragma once
// Kiln::RecordStore<Base>: the owner of many small records of kinds derived
// from Base (a resource manager's image, sound and font records), kept in one
// arena instead of one allocation each.
//
// Records are made by their default constructors and stay where they were
// made until the store is destroyed, which destroys them in the order they
// were made and then releases their storage whole. Pointers to them may be kept
// anywhere the store outlives; nothing else deletes them. Blocks of plain
// data that belong to the records (their attributes) come from the same
// arena. Not thread-safe; neither copyable nor movable.

#include "kiln/base/MonotonicArena.h"

#include <new>
#include <type_traits>
#include <vector>

namespace Kiln {

template <class Base> class RecordStore
{
    static_assert(std::has_virtual_destructor_v<Base>, "records are destroyed through their base");

public:
    RecordStore() = default;
    ~RecordStore()
    {
        DestroyAll([](Base&) {});
    }
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // A new record, owned by the store. When the constructor throws, its
    // storage stays unused until the store goes.
    template <class Record> Record* Make()
    {
        static_assert(std::is_base_of_v<Base, Record>);
        static_assert(alignof(Record) <= alignof(std::max_align_t), "the arena aligns to max_align_t");
        // The list has room before the record exists, so that once made it is
        // always destroyed.
        if (records_.size() == records_.capacity())
            records_.reserve(records_.empty() ? 64 : records_.size() * 2);
        // Default-initialised: the records give every member its initial
        // value where it is declared, and the storage is not cleared first.
        Record* record = ::new (arena_.Allocate(sizeof(Record), alignof(Record))) Record;
        records_.push_back(record);
        return record;
    }

    // Uninitialised storage for plain data kept as long as the records.
    void* Allocate(size_t bytes, size_t alignment) { return arena_.Allocate(bytes, alignment); }

    // Every record, in the order made.
    template <class Fn> void ForEach(Fn&& fn) const
    {
        for (Base* record : records_)
            fn(*record);
    }
    size_t size() const { return records_.size(); }

    // Destroys every record in the order made, calling last_call(record)
    // just before each: one pass over records that no cache holds any more.
    // The store is empty afterwards; its storage is kept until it goes.
    template <class Fn> void DestroyAll(Fn&& last_call)
    {
        for (Base* record : records_) {
            last_call(*record);
            record->~Base();
        }
        records_.clear();
    }

private:
    // Declared first: the storage goes after the records in it.
    MonotonicArena arena_;
    std::vector<Base*> records_;
};

} // namespace Kiln
