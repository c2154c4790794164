/*
 * Drives a texture map from the animation time by a frame, a texture matrix or a video position.
 * The frame and matrix controllers take their key range from the animation or tracks they load,
 * over the range in the base record. Their update then samples at the local time and passes the
 * result to the target if it is a Map. Each read follows the field order of its write.
 */
#include "a3d/controllers/TextureControllers.h"

#include "a3d/Map.h"
#include "orvel/SharedPtrIo.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln::a3d {

void TextureAnimationController::write(io::OStream& s) const
{
    g::Controller::write(s);
    io::write_shared_ptr(s, animation_);
}

void TextureAnimationController::read(io::IStream& s)
{
    g::Controller::read(s);
    io::read_shared_ptr(s, animation_);
    // Without an animation the range read by the base stays.
    if (animation_) {
        set_begin_time(animation_->begin_time());
        set_end_time(animation_->end_time());
    }
}

void TextureAnimationController::update(float time)
{
    if (!enabled || !animation_)
        return;
    const float t = local_time(time);
    if (auto* map = dynamic_cast<Map*>(target))
        map->set_frame(animation_->frame_at(t));
}

math::Matrix4 texture_transformation(float uo, float vo, float su, float sv, float a)
{
    math::Matrix4 t = math::Matrix4::identity();
    // Row 2 carries the offset. The centre (0.5, 0.5) moves to the origin so that rotation and
    // scale turn about it, and goes back at the end: with su = 2 alone, u = 0.75 becomes 0.25,
    // 0.5, then 1.0.
    t(2, 0) = -uo - 0.5f;
    t(2, 1) = -vo - 0.5f;
    if (a != 0) {
        const float c = std::cos(-a), s = std::sin(-a);
        for (int r = 0; r < 4; ++r) {
            const float x = t(r, 0), y = t(r, 1);
            t(r, 0) = x * c - y * s;
            t(r, 1) = x * s + y * c;
        }
    }
    if (su != 1 || sv != 1)
        t = t * math::Matrix4::scale(su, sv, 1);
    t(2, 0) += 0.5f;
    t(2, 1) += 0.5f;
    return t;
}

template <template <class> class Track, template <class> class Key>
math::Matrix4 TextureTransformationBase<Track, Key>::evaluate(float t) const
{
    // A track with keys replaces its constant. An empty one would yield 0, which as a scale would
    // flatten the texture, hence the fallback.
    auto pick = [t](const FloatTrack& track, float fallback) {
        return track.keys.empty() ? fallback : track.value(t);
    };
    return texture_transformation(pick(u_offset_track, u_offset), pick(v_offset_track, v_offset),
                                  pick(u_scale_track, u_scale), pick(v_scale_track, v_scale),
                                  pick(angle_track, angle));
}

template <template <class> class Track, template <class> class Key>
void TextureTransformationBase<Track, Key>::update(float time)
{
    if (!enabled)
        return;
    current = evaluate(local_time(time));
    if (auto* map = dynamic_cast<Map*>(target))
        map->set_texture_matrix(current);
}

template <template <class> class Track, template <class> class Key>
void TextureTransformationBase<Track, Key>::write(io::OStream& s) const
{
    g::Controller::write(s);
    for (const FloatTrack* t :
         {&u_offset_track, &v_offset_track, &u_scale_track, &v_scale_track, &angle_track})
        t->write(s);
    for (float f : {u_offset, v_offset, u_scale, v_scale, angle})
        s.write_float(f);
}

template <template <class> class Track, template <class> class Key>
void TextureTransformationBase<Track, Key>::read(io::IStream& s)
{
    g::Controller::read(s);
    float b = 100000.0f, e = 0.0f;
    for (FloatTrack* t : {&u_offset_track, &v_offset_track, &u_scale_track, &v_scale_track, &angle_track}) {
        t->read(s);
        // Tracks without keys don't widen the range. Keyed tracks over 10..40 and 20..60 give
        // 10..60; with none keyed it stays 100000..0.
        if (!t->keys.empty()) {
            b = std::min(b, t->begin_time);
            e = std::max(e, t->end_time);
        }
    }
    for (float* f : {&u_offset, &v_offset, &u_scale, &v_scale, &angle})
        s.read_float(*f);
    set_begin_time(b);
    set_end_time(e);
}

// The template bodies live in this file, so both variants must be instantiated here to link
// elsewhere.
template class TextureTransformationBase<g::LinearInterpolator, g::LinearKey>;
template class TextureTransformationBase<g::DiscreteInterpolator, g::DiscreteKey>;

// local_time is not called, so offset, speed and repeat mode have no effect.
void MapVideoTextureController::update(float time)
{
    if (auto* map = dynamic_cast<Map*>(target))
        map->play_video(time);
}

} // namespace orvel::kiln::a3d
