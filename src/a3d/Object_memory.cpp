// Object records taken straight from the bytes of the file in memory. An
// animation's objects are nearly all in the newest layout with nothing
// shared or controlled: a mesh, no morph, a material of two plain maps, a
// placement without tracks. Such a part is taken from memory in a few
// steps; any other part is left to the stream, which reads it as it always
// did, so the result, the stream's position and any failure are the same.

#include "a3d/AnimationBytes.h"
#include "a3d/Object.h"
#include "a3d/RecordCursor.h"
#include "orvel/BasicRegistry.h"
#include "orvel/IStream.h"

#include <cstddef>
#include <string_view>

namespace orvel::kiln::a3d {

namespace {

// The fields after the placement of a record of version 7 or later.
struct TailFields
{
    std::int32_t depth_offset = 0;
    std::string_view placement_name;
    std::string_view name;
    std::int32_t kind = 0;
    float visibility = 0;

    bool take(RecordCursor& c)
    {
        RecordCursor t = c;
        if (!t.take(depth_offset) || !t.take_string(placement_name) || !t.take_string(name) ||
            !t.take(kind) || !t.take(visibility))
            return false;
        c = t;
        return true;
    }
};

// A morph record of version 0 or less: its version word alone.
bool take_no_morph(RecordCursor& c)
{
    RecordCursor t = c;
    std::int32_t version = 0;
    if (!t.take(version) || version > 0)
        return false;
    c = t;
    return true;
}

// An empty controller list.
bool take_no_controllers(RecordCursor& c)
{
    RecordCursor t = c;
    std::uint32_t count = 0;
    if (!t.take(count) || count != 0)
        return false;
    c = t;
    return true;
}

// The parts of one record in turn, each from memory when it can be taken,
// else by the stream from where the part starts. Once the stream has read a
// part it stays with the stream while it has failed, as field readers of a
// failed stream read nothing more.
class Parts
{
public:
    Parts(io::IStream& s, AnimationBytes& bytes) : s_(s), bytes_(bytes), c_(bytes.next(), bytes.end()) {}

    RecordCursor& cursor() { return c_; }

    template <class Take, class Read> void next(Take&& take, Read&& read)
    {
        if (in_memory_ && take(c_))
            return;
        catch_up();
        read();
        in_memory_ = s_.good();
        c_ = RecordCursor(bytes_.next(), bytes_.end());
    }

    // Moves the stream past what was taken from memory.
    void catch_up()
    {
        if (!in_memory_)
            return;
        const std::ptrdiff_t taken = c_.position() - bytes_.next();
        if (taken > 0)
            s_.seek_relative(taken);
        c_ = RecordCursor(bytes_.next(), bytes_.end());
    }

private:
    io::IStream& s_;
    AnimationBytes& bytes_;
    RecordCursor c_;
    bool in_memory_ = true;
};

} // namespace

void read_new_object(io::IStream& s, Object& object, AnimationBytes& bytes)
{
    io::Registry* registry = s.registry();
    Parts parts(s, bytes);
    std::int32_t version = 0;
    if (s.buffer() != &bytes || !s.good() || (registry && !dynamic_cast<io::BasicRegistry*>(registry)) ||
        !parts.cursor().take(version) || version < 7) {
        read_new_object(s, object);
        return;
    }
    parts.next([&](RecordCursor& c) { return take_plain_mesh(c, object.mesh_); },
               [&] { read_mesh(s, object.mesh_); });
    parts.next(take_no_morph, [&] { object.morph_.read(s); });
    parts.next([&](RecordCursor& c) { return object.material_.take_plain(c); },
               [&] { object.material_.read(s); });
    parts.next([&](RecordCursor& c) { return object.transformation_.take_plain(c); },
               [&] { object.transformation_.read(s); });
    parts.next(
        [&](RecordCursor& c) {
            TailFields tail;
            if (!tail.take(c))
                return false;
            object.depth_offset_ = tail.depth_offset;
            object.placement_name_.assign(tail.placement_name);
            object.name_.assign(tail.name);
            object.kind_ = tail.kind;
            object.visibility = tail.visibility;
            return true;
        },
        [&] {
            s.read_raw32(object.depth_offset_);
            s.read_string(object.placement_name_);
            s.read_string(object.name_);
            s.read_raw32(object.kind_);
            s.read_float(object.visibility);
        });
    parts.next(take_no_controllers, [&] { object.read_controllers(s); });
    parts.catch_up();
}

} // namespace orvel::kiln::a3d
