#include "a3d/controllers/TransformationController.h"

#include "a3d/RecordCursor.h"
#include "orvel/SharedPtrIo.h"

#include <cstring>

namespace orvel::g {

namespace {

template <class C> void write_tracks(io::OStream& s, const C& c)
{
    io::write_ptr_refs(s, c.position_track);
    io::write_ptr_refs(s, c.rotation_track);
    io::write_ptr_refs(s, c.scale_track);
}

template <class C> void read_tracks(io::IStream& s, C& c)
{
    io::read_ptr_refs(s, c.position_track);
    io::read_ptr_refs(s, c.rotation_track);
    io::read_ptr_refs(s, c.scale_track);
}

} // namespace

template <template <class> class Track, template <class> class Key>
void TransformationBase<Track, Key>::write_fields(io::OStream& s) const
{
    write_value(s, position);
    write_value(s, rotation);
    write_value(s, scale);
    for (float f : base.m)
        s.write_float(f);
}

template <template <class> class Track, template <class> class Key>
void TransformationBase<Track, Key>::read_fields(io::IStream& s)
{
    // Ten floats and the sixteen of the matrix, each read as read_value
    // would (a field that does not come whole keeps its value), in two
    // requests instead of twenty-six.
    float fields[10] = {position.x, position.y, position.z, rotation.x, rotation.y,
                        rotation.z, rotation.w, scale.x,    scale.y,    scale.z};
    s.read_values(fields, 10);
    assign_fields(fields);
    s.read_values(base.m.data(), base.m.size());
    assign_base_inverse();
}

template <template <class> class Track, template <class> class Key>
void TransformationBase<Track, Key>::assign_fields(const float (&fields)[10])
{
    position = {fields[0], fields[1], fields[2]};
    rotation = {fields[3], fields[4], fields[5], fields[6]};
    scale = {fields[7], fields[8], fields[9]};
}

template <template <class> class Track, template <class> class Key>
void TransformationBase<Track, Key>::assign_base_inverse()
{
    // Most bases are the identity, whose inverse is computed once.
    static const math::Matrix4 identity = math::Matrix4::identity();
    static const math::Matrix4 identity_inverse = identity.inverse();
    base_inverse =
        std::memcmp(base.m.data(), identity.m.data(), sizeof base.m) == 0 ? identity_inverse : base.inverse();
    update_key_range();
}

template class TransformationBase<LinearInterpolator, LinearKey>;
template class TransformationBase<DiscreteInterpolator, DiscreteKey>;

void TransformationController::write(io::OStream& s) const
{
    Controller::write(s);
    s.write_raw32(std::int32_t{-254});
    write_tracks(s, *this);
    write_fields(s);
}

void TransformationController::read(io::IStream& s)
{
    Controller::read(s);
    std::int32_t tag = 0;
    s.read_raw32(tag);
    const std::uint32_t word = static_cast<std::uint32_t>(tag);
    if (word < 0xFFFFFF00u || word > 0xFFFFFF02u) {
        io::seek_back(s, 4);
        tag = -256;
    }
    read_tracks(s, *this);
    if (tag == -255) {
        // Discrete tracks of an older layout: read and let go.
        DiscreteTransformationController old;
        read_tracks(s, old);
    }
    read_fields(s);
}

bool TransformationController::take_plain(kiln::a3d::RecordCursor& c)
{
    kiln::a3d::RecordCursor t = c;
    PlainBase controller;
    if (!controller.take(t))
        return false;
    // The tag is optional, as read takes it: a word outside the tags is the
    // first track's reference.
    const kiln::a3d::RecordCursor before_tag = t;
    std::uint32_t word = 0;
    if (!t.take(word))
        return false;
    if (word < 0xFFFFFF00u || word > 0xFFFFFF02u)
        t = before_tag;
    // Each track a null object and a null count block; the tag -255 adds
    // the three discrete tracks of an older layout, read and let go.
    const int tracks = word == 0xFFFFFF01u ? 6 : 3;
    for (int i = 0; i < tracks; ++i)
        if (!t.take_null_reference() || !t.take_null_reference())
            return false;
    float fields[10];
    math::Matrix4 read_base;
    for (float& f : fields)
        if (!t.take(f))
            return false;
    for (float& f : read_base.m)
        if (!t.take(f))
            return false;
    assign_base(controller);
    position_track.release();
    rotation_track.release();
    scale_track.release();
    assign_fields(fields);
    base = read_base;
    assign_base_inverse();
    c = t;
    return true;
}

void DiscreteTransformationController::write(io::OStream& s) const
{
    Controller::write(s);
    s.write_raw32(std::int32_t{0});
    write_tracks(s, *this);
    write_fields(s);
}

void DiscreteTransformationController::read(io::IStream& s)
{
    Controller::read(s);
    std::int32_t version = 0;
    s.read_raw32(version);
    read_tracks(s, *this);
    read_fields(s);
}

} // namespace orvel::g
