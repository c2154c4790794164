#pragma once
// The table of one stream that ties each object reached through a
// boost::shared_ptr to one engine shared pointer (object and PtrRefs block)
// for the life of the stream, so that every boost::shared_ptr to an object
// maps to one count block when written and one boost::shared_ptr when read.

#include "orvel/AddressMap.h"
#include "orvel/PtrRefs.h"

#include <boost/shared_ptr.hpp>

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

private:
    struct Entry
    {
        boost::shared_ptr<void> shared;
        RefHold ptr;
    };
    // The new entry for `address` with `ptr` taken, or null when there is
    // one already (or no address); the caller stores the shared pointer.
    Entry* add(const void* address, const RefHold& ptr);

    AddressMap<Entry> entries_;
};

} // namespace orvel::io::stream
