#pragma once
// A camera of an animation: placed by its transformation controller, it
// turns its placement, field of view and viewport into view, projection and
// combined matrices. Looks along its local -y axis with +z up.

#include "a3d/controllers/ControlledObj.h"
#include "a3d/Math3D.h"
#include "a3d/controllers/TransformationController.h"

namespace orvel::kiln::a3d {

struct Viewport
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Camera : public g::ControlledObj
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    void update(float time) override;

    void set_fov(float value);
    void set_transformation(const g::TransformationController& t) { transformation_ = t; }
    const math::Matrix4& view() const { return view_; }
    const math::Matrix4& projection() const { return projection_; }
    const math::Matrix4& transform() const { return transform_; }
    const Viewport& viewport() const { return viewport_; }
    void set_viewport(const Viewport& v) { viewport_ = v; }
    bool is_orthographic() const { return orthographic_; }
    void set_orthographic(bool on) { orthographic_ = on; }
    void set_planes(float near_plane, float far_plane)
    {
        near_ = near_plane;
        far_ = far_plane;
    }
    float fov() const { return fov_; }
    float scaled_fov() const { return scaled_fov_; }
    g::TransformationController& transformation() { return transformation_; }
    const g::TransformationController& transformation() const { return transformation_; }
    // The viewport matrix over this camera's rectangle, depth 0 to 1.
    math::Matrix4 viewport_matrix() const;

private:
    g::TransformationController transformation_;
    math::Matrix4 transform_ = math::Matrix4::identity();
    math::Matrix4 view_ = math::Matrix4::identity();
    math::Matrix4 projection_ = math::Matrix4::identity();
    Viewport viewport_;
    float fov_ = 0, scaled_fov_ = 0, near_ = 0, far_ = 0;
    bool orthographic_ = false;
};

math::Matrix4 look_at(const math::Vec3& eye, const math::Vec3& target, math::Vec3 up);
math::Matrix4 perspective(float near_plane, float far_plane, float fov, float aspect);
math::Matrix4 orthographic(float near_plane, float far_plane, float width, float height);
math::Matrix4 viewport_matrix(float left, float top, float width, float height, float min_z, float max_z);

} // namespace orvel::kiln::a3d
