#include "orvel/IStream.h"

#include "orvel/AbstractFactory.h"
#include "orvel/Allocator.h"
#include "orvel/StreamLog.h"
#include "orvel/Object.h"
#include "orvel/PtrRefs.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvel::io {
namespace {

// One object body being read: where it starts, how long its writer said it
// is, and the factory name that the messages give.
struct ObjectReadScope
{
    IStream& stream;
    std::int64_t start = -1;
    std::int32_t expected = -1;
    const std::string& name;

    // With lengths stored, the reader must have consumed exactly the stored
    // length; otherwise the stream fails with state bits 5.
    void verify()
    {
        if (!(stream.flags() & Stream::flag_lengths))
            return;
        const std::int64_t consumed = stream.tell() - start;
        if (consumed == expected)
            return;
        const std::string text = "Object: " + name + " - " +
                                 (consumed < expected ? "loaded less than must" : "loaded more than must");
        stream_log(StreamLogSeverity::error, "", text);
        stream.add_state_text(Stream::no_buffer | Stream::failed, text);
    }
};

// The reference, factory id and stored length of a new object: 20 bytes.
constexpr std::size_t new_object_head = 20;

struct DepthGuard
{
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

} // namespace

Object* IStream::read_object(AbstractFactory* factory, bool& is_new)
{
    is_new = false;
    Registry& registry = default_registry();
    // A saved game is thousands of new objects: the reference, the factory
    // id and the length of one are taken in one piece when the buffer holds
    // them, in the form this system writes. Anything else reads as below.
    if (!factory && (flags() & flag_lengths)) {
        if (const char* at = held_bytes(new_object_head)) {
            std::uint32_t id = 0;
            AbstractFactory* named = nullptr;
            if (registry.new_reference(at, id, named) && named) {
                std::int32_t length = 0;
                std::memcpy(&length, at + 16, sizeof length);
                skip_held(new_object_head);
                Object* object = read_body(*named, id, length);
                is_new = object != nullptr;
                return object;
            }
        }
    }
    void* found = nullptr;
    AbstractFactory* chosen = factory;
    std::uint32_t id = 0;
    if (!registry.read_reference(*this, RefKind::object, found, chosen, id))
        return static_cast<Object*>(found);
    if (!good())
        return nullptr;
    if (!chosen) {
        if (!skip_object_data())
            return nullptr;
        // Later references to the skipped object read as null.
        registry.add_object(nullptr, id, RefKind::object);
        stream_warning("Object skipped.");
        add_state(skipped);
        return nullptr;
    }
    Object* object = read_body(*chosen, id);
    is_new = object != nullptr;
    return object;
}

Object* IStream::read_body(AbstractFactory& factory, std::uint32_t id)
{
    std::int32_t length = -1;
    if (flags() & flag_lengths) {
        read_raw32(length);
        if (!good())
            return nullptr;
    }
    return read_body(factory, id, length);
}

Object* IStream::read_body(AbstractFactory& factory, std::uint32_t id, std::int32_t length)
{
    if (depth_ >= max_object_depth) {
        add_state_text(failed, "Objects nested deeper than " + std::to_string(max_object_depth) +
                                   " levels at `" + factory.name() + "'.");
        return nullptr;
    }
    DepthGuard depth(depth_);
    ObjectReadScope scope{*this, tell(), length, factory.name()};

    void* created = factory.create();
    if (!created) {
        add_state_text(failed, "Factory `" + factory.name() + "' could not create an object.");
        return nullptr;
    }
    Object* object = factory.object_of(created);
    if (!object) {
        factory.destroy(created);
        add_state_text(failed, "Factory `" + factory.name() + "' does not make stream objects.");
        return nullptr;
    }
    const void* address = dynamic_cast<const void*>(object);
    forget_shared_block(address);
    Registry& registry = *this->registry();
    try {
        // Registered before its block is read, so that references to it from
        // inside its own block resolve to it.
        registry.add_object(object, id, RefKind::object);
        object->read(*this);
        scope.verify();
    } catch (...) {
        try {
            registry.remove_object(id);
        } catch (...) {
        }
        // An object that a count block of this stream took while its body was
        // read belongs to that block, which may even have deleted it already
        // while unwinding; deleting it here would delete it twice.
        if (!had_shared_block(address))
            factory.destroy(created);
        throw;
    }
    return object;
}

bool IStream::skip_object_data()
{
    std::int32_t length = 0;
    read_raw32(length);
    if (!good())
        return false;
    std::string problem;
    if (!(flags() & flag_lengths))
        problem = "Failed to skip object.";
    else if (length == -1)
        problem = "Data length is not available for skipping.";
    else if (length < 0)
        // Moving backwards could read the same bytes again and again.
        problem = "Invalid object length (" + std::to_string(length) + ") while skipping data.";
    else if (seek_relative(length) == -1)
        problem = "Seek failed while skipping data.";
    if (problem.empty())
        return true;
    stream_error(problem);
    add_state_text(failed, problem);
    return false;
}

void* IStream::read_ref_block(AbstractFactory* factory)
{
    bool is_new = false;
    return read_ref_block(factory, is_new);
}

void* IStream::read_ref_block(AbstractFactory* factory, bool& is_new)
{
    is_new = false;
    Registry& registry = default_registry();
    // A new count block (reference, factory id, size and value) in one
    // piece, as after each new object of a saved game; the factory given
    // makes it, whatever factory the stream names.
    if (factory) {
        const std::size_t size = factory->value_size();
        if (const char* at = held_bytes(new_object_head + size)) {
            std::uint32_t id = 0;
            AbstractFactory* named = nullptr;
            std::int32_t stored = 0;
            std::memcpy(&stored, at + 16, sizeof stored);
            if (static_cast<std::size_t>(stored) == size && registry.new_reference(at, id, named)) {
                void* storage = factory->create();
                if (!storage) {
                    skip_held(new_object_head);
                    add_state_text(failed, "Could not make storage for a shared value.");
                    return nullptr;
                }
                std::memcpy(storage, at + new_object_head, size);
                skip_held(new_object_head + size);
                registry.add_object(storage, id, RefKind::factory_value);
                is_new = true;
                return storage;
            }
        }
    }
    void* found = nullptr;
    AbstractFactory* named = factory;
    std::uint32_t id = 0;
    const RefKind kind = factory ? RefKind::factory_value : RefKind::value;
    if (!registry.read_reference(*this, kind, found, named, id))
        return found;
    if (!good())
        return nullptr;
    std::int32_t size = 0;
    read_raw32(size);
    if (!good())
        return nullptr;
    if (size < 0 || (factory && static_cast<std::size_t>(size) != factory->value_size())) {
        add_state_text(failed, "Invalid size (" + std::to_string(size) + ") of a shared value.");
        return nullptr;
    }
    if (factory) {
        void* storage = factory->create();
        if (!storage) {
            add_state_text(failed, "Could not make storage for a shared value.");
            return nullptr;
        }
        try {
            // A count block's four bytes are mostly in the buffer already.
            if (!take_held(storage, static_cast<std::size_t>(size)))
                read(storage, size);
        } catch (...) {
            factory->destroy(storage);
            throw;
        }
        if (!good()) {
            factory->destroy(storage);
            return nullptr;
        }
        registry.add_object(storage, id, RefKind::factory_value);
        is_new = true;
        return storage;
    }
    // No factory: the bytes are read first, in pieces, so that a stored size
    // larger than the input costs nothing.
    std::vector<char> bytes;
    for (std::int32_t done = 0; done < size && good();) {
        const std::int32_t step = std::min<std::int32_t>(1 << 16, size - done);
        bytes.resize(static_cast<std::size_t>(done) + step);
        read(bytes.data() + done, step);
        done += step;
    }
    if (!good())
        return nullptr;
    void* storage = orvel::Allocator::allocate(size);
    if (!bytes.empty())
        std::memcpy(storage, bytes.data(), bytes.size());
    registry.add_object(storage, id, RefKind::value);
    is_new = true;
    return storage;
}

} // namespace orvel::io
