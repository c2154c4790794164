/*
 * Loads a shared track and, on update, samples it at the local time into the visibility of a
 * target that is an a3d::Object.
 */
#include "a3d/controllers/VisibilityController.h"

#include "a3d/Object.h"
#include "orvel/SharedPtrIo.h"

#include <algorithm>

namespace orvel::kiln::a3d {

template <class TrackT> void VisibilityBase<TrackT>::write(io::OStream& s) const
{
    g::Controller::write(s);
    s.write_raw32(std::int32_t{0});
    io::write_shared_ptr(s, track);
}

template <class TrackT> void VisibilityBase<TrackT>::read(io::IStream& s)
{
    g::Controller::read(s);
    std::int32_t version = 0;
    // The version is not examined, but must be consumed to reach the track.
    s.read_raw32(version);
    io::read_shared_ptr(s, track);
    // Replaces the base record's range; without a track it becomes 100000..0.
    float b = 100000.0f, e = 0.0f;
    if (track) {
        b = std::min(b, track->begin_time);
        e = std::max(e, track->end_time);
    }
    set_begin_time(b);
    set_end_time(e);
}

template <class TrackT> void VisibilityBase<TrackT>::update(float time)
{
    // Without a track the object's visibility stays as it was.
    if (!enabled || !track)
        return;
    const float t = local_time(time);
    if (auto* object = dynamic_cast<a3d::Object*>(target))
        object->visibility = track->value(t);
}

template class VisibilityBase<g::LinearInterpolator<g::LinearFloatKey>>;
template class VisibilityBase<g::DiscreteInterpolator<g::DiscreteFloatKey>>;

} // namespace orvel::kiln::a3d
