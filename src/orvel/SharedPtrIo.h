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
#include "win/type_names.h"

#include <boost/shared_ptr.hpp>

#include <typeinfo>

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

template <class T> void write_shared(OStream& stream, T* object, PtrRefs* refs)
{
    static_assert(std::is_base_of_v<Object, T>, "shared references are stream objects");
    if (object)
        stream.write_object(object, stream.stored_type_name(typeid(*object)));
    else
        stream.write_object(nullptr, stream.stored_type_name(typeid(T)));
    write_counts(stream, object ? refs : nullptr);
}

} // namespace detail

template <class T> void write_ptr_refs(OStream& stream, const RefPtr<T>& ptr)
{
    detail::write_shared(stream, ptr.get(), ptr.refs());
}

template <class T> void read_ptr_refs(IStream& stream, RefPtr<T>& target)
{
    static_assert(std::is_base_of_v<Object, T>, "shared references are stream objects");
    bool object_is_new = false;
    Object* object = stream.read_object(nullptr, object_is_new);
    T* typed = object ? dynamic_cast<T*>(object) : nullptr;
    const void* address = object ? dynamic_cast<const void*>(object) : nullptr;
    auto refuse = [&](const char* why) {
        if (object_is_new)
            stream.adopt_object(object);
        target.release();
        stream.add_state_text(Stream::failed, why);
    };
    if (object && !typed) {
        refuse("A shared reference names an object of another class.");
        return;
    }
    // The block that already owns the object, when one was read before.
    PtrRefs* owner = typed ? stream.shared_block(address) : nullptr;
    PtrRefs* refs = nullptr;
    bool block_is_new = false;
    try {
        RefsIoFactory<T> factory(typed);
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
        return;
    }
    if (refs && block_is_new && owner) {
        refuse("An object is shared through two count blocks.");
        return;
    }
    if (refs && !block_is_new && refs->object_address() != address) {
        refuse("A count block belongs to another object.");
        return;
    }
    if (!refs)
        refs = owner;
    if (!refs) {
        if (!object_is_new) {
            refuse("A shared object has no count block.");
            return;
        }
        target.reset(typed);
        stream.remember_shared_block(address, target.refs());
        return;
    }
    target.reset(typed, refs);
}

template <class T> void write_shared_ptr(OStream& stream, const boost::shared_ptr<T>& shared)
{
    T* object = shared.get();
    if (!object) {
        detail::write_shared<T>(stream, nullptr, nullptr);
        return;
    }
    const void* address = dynamic_cast<const void*>(object);
    stream::BoostRegistry& table = stream.boost_registry();
    stream::RefHold hold = table.find_ptr(address);
    if (!hold.refs) {
        hold = stream::RefHold{object, new PtrRefsImpl<T*, CheckedDeleter<T>>(object)};
        table.set(boost::shared_ptr<void>(shared, const_cast<void*>(address)), hold);
    }
    detail::write_shared(stream, object, hold.refs);
}

template <class T> void read_shared_ptr(IStream& stream, boost::shared_ptr<T>& target)
{
    RefPtr<T> ptr;
    read_ptr_refs(stream, ptr);
    if (!ptr) {
        target.reset();
        return;
    }
    void* address = dynamic_cast<void*>(ptr.get());
    stream::BoostRegistry& table = stream.boost_registry();
    if (boost::shared_ptr<void> found = table.find_shared(address)) {
        target = boost::shared_ptr<T>(found, ptr.get());
        return;
    }
    // The boost::shared_ptr owns the object from now on; the table keeps a
    // use of the engine block that it never gives back.
    boost::shared_ptr<T> made(ptr.get());
    table.set(boost::shared_ptr<void>(made, address), stream::RefHold{address, ptr.refs()});
    target = made;
}

} // namespace orvel::io
