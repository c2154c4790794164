#pragma once
// Places scene objects, cameras and named points: position, rotation and
// scale tracks (or their defaults) and a base matrix combined into one matrix
// per time. The linear controller blends its tracks, the discrete one steps.

#include "a3d/controllers/Controller.h"
#include "a3d/controllers/Interpolator.h"
#include "a3d/Math3D.h"
#include "orvel/RefPtr.h"

namespace orvel::g {

template <template <class> class Track, template <class> class Key>
class TransformationBase : public Controller
{
public:
    using PositionTrack = Track<Key<math::Vector3<float>>>;
    using RotationTrack = Track<Key<math::Quaternion<float>>>;

    TransformationBase() = default;
    TransformationBase(const TransformationBase&) = default;
    TransformationBase& operator=(const TransformationBase&) = default;

    void update(float time) override
    {
        if (enabled)
            current = evaluate(local_time(time));
    }

    // identity x base_inverse x S(s) x R(conjugate q) x T(p).
    math::Matrix4 evaluate_core(float t) const
    {
        const math::Vector3<float> p = position_track ? position_track->value(t) : position;
        math::Quaternion<float> q = rotation;
        if (rotation_track) {
            q = rotation_track->value(t);
            const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            if (l > 0)
                q = {q.x / l, q.y / l, q.z / l, q.w / l};
        }
        const math::Vector3<float> s = scale_track ? scale_track->value(t) : scale;
        const math::Quaternion<float> c{-q.x, -q.y, -q.z, q.w};
        return base_inverse * math::Matrix4::scale(s.x, s.y, s.z) * math::Matrix4::rotation(c) *
               math::Matrix4::translation(p.x, p.y, p.z);
    }
    virtual math::Matrix4 evaluate(float t) const = 0;

    void set_position(const math::Vector3<float>& v) { position = v; }
    void set_rotation(const math::Quaternion<float>& q) { rotation = q; }
    void set_scale(const math::Vector3<float>& v) { scale = v; }
    void set_base(const math::Matrix4& m)
    {
        base = m;
        base_inverse = m.inverse();
    }

    void update_key_range()
    {
        float b = 100000.0f, e = 0.0f;
        auto visit = [&](const auto& track) {
            if (track) {
                b = std::min(b, track->begin_time);
                e = std::max(e, track->end_time);
            }
        };
        visit(position_track);
        visit(rotation_track);
        visit(scale_track);
        set_begin_time(b);
        set_end_time(e);
    }

    RefPtr<PositionTrack> position_track;
    RefPtr<RotationTrack> rotation_track;
    RefPtr<PositionTrack> scale_track;
    math::Vector3<float> position{0, 0, 0};
    math::Quaternion<float> rotation{0, 0, 0, 1};
    math::Vector3<float> scale{1, 1, 1};
    math::Matrix4 current = math::Matrix4::identity();
    math::Matrix4 base = math::Matrix4::identity();
    math::Matrix4 base_inverse = math::Matrix4::identity();

protected:
    void write_fields(io::OStream& s) const;
    void read_fields(io::IStream& s);
    // What read_fields leaves once the ten floats of position, rotation and
    // scale are read, and once the base is read (into `base`).
    void assign_fields(const float (&fields)[10]);
    void assign_base_inverse();
};

class TransformationController final : public TransformationBase<LinearInterpolator, LinearKey>
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    // read from memory, for a record whose target and tracks are null
    // references: true when taken; false, with the cursor and the
    // controller unchanged, otherwise.
    bool take_plain(kiln::a3d::RecordCursor& c);
    math::Matrix4 evaluate(float t) const override { return evaluate_core(t); }
};

class DiscreteTransformationController final : public TransformationBase<DiscreteInterpolator, DiscreteKey>
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    math::Matrix4 evaluate(float t) const override { return evaluate_core(t) * base; }
};

} // namespace orvel::g
