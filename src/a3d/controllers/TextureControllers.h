#pragma once
// Controllers in a texture map's list: the frame picked from a texture
// animation, texture coordinates moved by linear or stepped tracks, and a
// video kept in step with the animation time.

#include "a3d/controllers/Controller.h"
#include "a3d/controllers/Interpolator.h"
#include "a3d/Math3D.h"
#include "a3d/TextureAnimation.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln::a3d {

class TextureAnimationController final : public g::Controller
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    void update(float time) override;
    void set_animation(const boost::shared_ptr<TextureAnimation>& a) { animation_ = a; }
    const boost::shared_ptr<TextureAnimation>& animation() const { return animation_; }

private:
    boost::shared_ptr<TextureAnimation> animation_;
};

// Offset, rotation and scale of texture coordinates about their centre.
math::Matrix4 texture_transformation(float uo, float vo, float su, float sv, float angle);

template <template <class> class Track, template <class> class Key>
class TextureTransformationBase : public g::Controller
{
public:
    using FloatTrack = Track<Key<float>>;
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    void update(float time) override;
    math::Matrix4 evaluate(float t) const;

    FloatTrack u_offset_track, v_offset_track, u_scale_track, v_scale_track, angle_track;
    float u_offset = 0, v_offset = 0, u_scale = 1, v_scale = 1, angle = 0;
    math::Matrix4 current = math::Matrix4::identity();
};

class TextureTransformationController final
    : public TextureTransformationBase<g::LinearInterpolator, g::LinearKey>
{
};

class DiscreteTextureTransformationController final
    : public TextureTransformationBase<g::DiscreteInterpolator, g::DiscreteKey>
{
};

// Hands the animation time itself to the target map's video, enabled or not.
class MapVideoTextureController final : public g::Controller
{
public:
    void update(float time) override;
};

} // namespace orvel::kiln::a3d
