#pragma once
// Shared references in object streams. An object held by RefPtr or by
// boost::shared_ptr is written in full at its first occurrence (object
// reference, factory reference, optional length, block), followed by its
// count block as a 4-byte shared value under the type name "long" (stored as
// 0); later occurrences are references only. Reading restores one object and
// one count block (and one boost::shared_ptr) per written object, so a graph
// keeps its sharing and its cycles.
//
// A broken stream (a reference to an object of the wrong class, two count
// blocks for one object, a block of another object) fails the stream and
// leaves the target empty; whatever was read stays owned by something, so
// nothing is deleted twice.

#include "orvel/BoostRegistry.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/RefPtr.h"
#include "orvel/RefsIoFactory.h"
#include "orvel/SlotAllocator.h"
#include "win/type_names.h"

#include <boost/checked_delete.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <typeinfo>
#include <utility>

namespace orvel::io {

namespace detail {

// The count block of a written object: its use count stored as 0, under the
// block's identity, which ties together all holders of the object.
inline void write_counts(OStream& stream, PtrRefs* refs)
{
    if (!refs) {
        stream.write_ref_block(nullptr, 4, "long");
        return;
    }
    struct Restore
    {
        PtrRefs* refs;
        std::int32_t uses;
        ~Restore() { refs->use_count = uses; }
    } restore{refs, refs->use_count};
    refs->use_count = 0;
    stream.write_ref_block(&refs->use_count, 4, "long");
}

// `own` (when given) holds the id of a count block that only the stream's
// table of boost::shared_ptr objects writes; its use count, as any block's,
// is stored as 0.
template <class T> void write_shared(OStream& stream, T* object, PtrRefs* refs, OwnReference* own = nullptr)
{
    static_assert(std::is_base_of_v<Object, T>, "shared references are stream objects");
    if (object)
        stream.write_object(object, stream.stored_type_name(typeid(*object)));
    else
        stream.write_object(nullptr, stream.stored_type_name(typeid(T)));
    if (object && refs && own) {
        const std::int32_t stored = 0;
        stream.write_own_ref_block(*own, &stored, sizeof stored, "long");
        return;
    }
    write_counts(stream, object ? refs : nullptr);
}

} // namespace detail

template <class T> void write_ptr_refs(OStream& stream, const RefPtr<T>& ptr)
{
    detail::write_shared(stream, ptr.get(), ptr.refs());
}

namespace detail {

// dynamic_cast<T*>(object), with the answer for the last kind of object met
// remembered by the thread: a saved scene holds long runs of one class, and
// the cast walks the class's bases (comparing type names) on every call. The
// answer depends only on the complete object's class and on which Object
// part of it `object` is, so both make the key.
template <class T> T* stream_cast(Object* object)
{
    if (!object)
        return nullptr;
    struct Last
    {
        const std::type_info* type = nullptr;
        std::ptrdiff_t part = 0;
        std::ptrdiff_t offset = 0;
        bool is_t = false;
    };
    thread_local Last last;
    char* const at = reinterpret_cast<char*>(object);
    const std::type_info* type = &typeid(*object);
    const std::ptrdiff_t part = at - static_cast<const char*>(dynamic_cast<const void*>(object));
    if (last.type == type && last.part == part)
        return last.is_t ? reinterpret_cast<T*>(at + last.offset) : nullptr;
    T* typed = dynamic_cast<T*>(object);
    last = Last{type, part, typed ? reinterpret_cast<char*>(typed) - at : 0, typed != nullptr};
    return typed;
}

// The first boost::shared_ptr of an object just read, its control block
// made in the stream's pool (the allocator when the pool has no memory).
template <class T> boost::shared_ptr<T> new_owner(IStream& stream, T* object)
{
    OwnerPool::Chunk* chunk = nullptr;
    void* slot = stream.owner_pool().take(chunk);
    if (!slot)
        return boost::shared_ptr<T>(object);
    return boost::shared_ptr<T>(object, boost::checked_deleter<T>(), SlotAllocator<T>(chunk, slot));
}

// read_ptr_refs, answering whether the object was read new from the stream
// (false for an empty result). A new count block is made in the stream's
// pool when `pooled` (the object goes to a boost::shared_ptr owner).
template <class T> bool read_refs(IStream& stream, RefPtr<T>& target, bool pooled = false)
{
    static_assert(std::is_base_of_v<Object, T>, "shared references are stream objects");
    bool object_is_new = false;
    Object* object = stream.read_object(nullptr, object_is_new);
    T* typed = stream_cast<T>(object);
    const void* address = object ? dynamic_cast<const void*>(object) : nullptr;
    auto refuse = [&](const char* why) {
        if (object_is_new)
            stream.adopt_object(object);
        target.release();
        stream.add_state_text(Stream::failed, why);
    };
    if (object && !typed) {
        refuse("A shared reference names an object of another class.");
        return false;
    }
    // The block that already owns the object, when one was read before.
    PtrRefs* owner = typed ? stream.shared_block(address) : nullptr;
    PtrRefs* refs = nullptr;
    bool block_is_new = false;
    try {
        RefsIoFactory<T> factory(typed, pooled ? &stream.refs_pool() : nullptr);
        if (void* counts = stream.read_ref_block(&factory, block_is_new))
            refs = PtrRefs::from_counts(static_cast<PtrRefsData*>(counts));
        if (refs && block_is_new) {
            // Writers store 0; a count taken from the input would let a
            // broken stream delete an object that is still held.
            refs->use_count = 0;
            stream.remember_shared_block(typed && !owner ? address : nullptr, refs);
        }
    } catch (...) {
        if (object_is_new)
            stream.adopt_object(object);
        throw;
    }
    if (!typed) {
        target.release();
        return false;
    }
    if (refs && block_is_new && owner) {
        refuse("An object is shared through two count blocks.");
        return false;
    }
    if (refs && !block_is_new && refs->object_address() != address) {
        refuse("A count block belongs to another object.");
        return false;
    }
    if (!refs)
        refs = owner;
    if (!refs) {
        if (!object_is_new) {
            refuse("A shared object has no count block.");
            return false;
        }
        target.reset(typed);
        stream.remember_shared_block(address, target.refs());
        return true;
    }
    target.reset(typed, refs);
    return object_is_new;
}

} // namespace detail

template <class T> void read_ptr_refs(IStream& stream, RefPtr<T>& target)
{
    detail::read_refs(stream, target);
}

template <class T> void write_shared_ptr(OStream& stream, const boost::shared_ptr<T>& shared)
{
    T* object = shared.get();
    if (!object) {
        detail::write_shared<T>(stream, nullptr, nullptr);
        return;
    }
    const void* address = dynamic_cast<const void*>(object);
    OwnReference* own = nullptr;
    PtrRefs* refs = stream.boost_registry().writing_block(shared, address, own);
    detail::write_shared(stream, object, refs, own);
}

// read_shared_ptr, telling whether the object was read new from the stream
// (false for an empty target): a new object is held nowhere else yet.
template <class T> void read_shared_ptr(IStream& stream, boost::shared_ptr<T>& target, bool& is_new)
{
    RefPtr<T> ptr;
    is_new = detail::read_refs(stream, ptr, true);
    if (!ptr) {
        is_new = false;
        target.reset();
        return;
    }
    void* address = dynamic_cast<void*>(ptr.get());
    stream::BoostRegistry& table = stream.boost_registry();
    // The table holds each of its objects alive until the stream ends, so an
    // object just made cannot be in it.
    if (!is_new) {
        if (boost::shared_ptr<void> found = table.find_shared(address)) {
            target = boost::shared_ptr<T>(found, ptr.get());
            return;
        }
    }
    // The boost::shared_ptr owns the object from now on; the engine block
    // keeps a use that is never given back, so that it never deletes the
    // object itself. The table holds only the boost::shared_ptr: letting go
    // of it at the end of the stream need not touch the block again.
    ++ptr.refs()->use_count;
    boost::shared_ptr<T> made = detail::new_owner(stream, ptr.get());
    table.set(boost::shared_ptr<void>(made, address), stream::RefHold{address, nullptr});
    target = std::move(made);
}

template <class T> void read_shared_ptr(IStream& stream, boost::shared_ptr<T>& target)
{
    bool is_new = false;
    read_shared_ptr(stream, target, is_new);
}

} // namespace orvel::io
