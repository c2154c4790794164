#pragma once
// A stream's memory of what has passed through it: the objects written and
// read (so that an object reached twice is stored once and comes back as one
// object) and the factory names used (stored once, then referred to by id).
// It also encodes object and factory references. Ids are per-stream counters:
// 0 is null, 1 marks an unshared object (never written by this system), and
// objects and shared values are numbered in one sequence from 2.

#include <cstdint>

namespace orvel {
class AbstractFactory;
}

namespace orvel::io {

class IStream;
class OStream;

// What an id read from a stream stands for: an object, a shared value in
// allocator storage, or a shared value made by a factory (a count block). A
// reference must name something of the kind its reader expects; anything
// else is a broken stream.
enum class RefKind : std::uint8_t
{
    object,
    value,
    factory_value
};

// The id of something only its owner ever writes, kept by the owner rather
// than by a table: the id, and which clearing of the registry it belongs to.
struct OwnReference
{
    std::uint32_t id = 0;
    std::uint32_t generation = 0;
};

class Registry
{
public:
    virtual ~Registry() = default;

    virtual void clear()
    {
        clear_objects();
        clear_factories();
    }
    virtual void clear_objects() = 0;
    virtual void clear_factories() = 0;

    // Writes the reference of `object` (null allowed). Returns true when the
    // object is new in this stream: its factory reference has been written
    // and its body must follow.
    virtual bool write_reference(OStream& stream, const void* object, const char* type_name) = 0;

    // Reads a reference. False for null (object null) or for something read
    // before (object = it, null when it was skipped); true for a new object,
    // with `id` set and, when the caller gave no factory, `factory` set from
    // the stream's factory reference (null when none was found). A reference
    // to a recorded entry of another kind fails the stream.
    virtual bool read_reference(IStream& stream, RefKind kind, void*& object, AbstractFactory*& factory,
                                std::uint32_t& id) = 0;

    // write_reference for something only its owner writes, which keeps its
    // id in `own` instead of a table: the same bytes and the same ids as
    // write_reference gives a new address and then the same one again.
    virtual bool write_own_reference(OStream& stream, OwnReference& own, const char* type_name) = 0;

    // A reference to a new object in the form this system writes, taken from
    // memory the stream holds: `bytes` are 16, the reference tag, the id,
    // the unused word and a factory id. True, with `id` and `factory` (null
    // when the stream named no known factory), when they are that form, the
    // id is new and the factory id is one met before; false, with nothing
    // changed, for anything else, which the caller reads with read_reference.
    // Either way the bytes are the caller's to take.
    virtual bool new_reference(const char* bytes, std::uint32_t& id, AbstractFactory*& factory)
    {
        (void)bytes;
        (void)id;
        (void)factory;
        return false;
    }

    // Records `object` under `id`, replacing an earlier record; id 1 never.
    virtual void add_object(void* object, std::uint32_t id, RefKind kind) = 0;
    virtual void remove_object(std::uint32_t id) = 0;

    // Reads a reference and, for a new object, its factory reference, without
    // recording anything. True for any reference but null.
    virtual bool skip_reference(IStream& stream) = 0;
};

} // namespace orvel::io
