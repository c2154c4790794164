/*
 * Builds a camera's matrices and stores its settings in a stream. Matrices act on row vectors, so
 * products read from left to right: view, projection, viewport. The setters only store values;
 * update has to run before the matrices reflect them.
 */
#include "a3d/Camera.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <cmath>

namespace orvel::kiln::a3d {

using math::Matrix4;
using math::Vec3;

void Camera::set_fov(float value)
{
    fov_ = value;
    scaled_fov_ = static_cast<float>(static_cast<double>(value) * static_cast<double>(0.67f));
}

// Controllers run first, so values they set on the camera enter the matrices below. Subtracting
// the eye turns the moved +z point into a direction. The viewport needs a height other than 0, as
// perspective receives w / h.
void Camera::update(float time)
{
    update_controllers(time, this);
    const Matrix4 t = transformation_.evaluate(time);
    const Vec3 eye = t.transform_point({0, 0, 0});
    const Vec3 target = t.transform_point({0, -1, 0});
    const Vec3 up = t.transform_point({0, 0, 1}) - eye;
    view_ = look_at(eye, target, up);
    const float w = viewport_.right - viewport_.left, h = viewport_.bottom - viewport_.top;
    projection_ = orthographic_ ? orthographic(near_, far_, w, h) : perspective(near_, far_, fov_, w / h);
    transform_ = view_ * projection_ * viewport_matrix();
}

Matrix4 Camera::viewport_matrix() const
{
    return a3d::viewport_matrix(viewport_.left, viewport_.top, viewport_.right - viewport_.left,
                                viewport_.bottom - viewport_.top, 0, 1);
}

void Camera::write(io::OStream& s) const
{
    s.write_raw8(1);
    write_controllers(s);
    transformation_.write(s);
    for (float f :
         {viewport_.left, viewport_.top, viewport_.right, viewport_.bottom, fov_, scaled_fov_, near_, far_})
        s.write_float(f);
    s.write_bool(orthographic_);
}

void Camera::read(io::IStream& s)
{
    std::uint8_t raw = 0;
    s.read_raw8(raw);
    const auto version = static_cast<std::int8_t>(raw);
    read_controllers(s);
    transformation_.read(s);
    for (float* f : {&viewport_.left, &viewport_.top, &viewport_.right, &viewport_.bottom, &fov_,
                     &scaled_fov_, &near_, &far_})
        s.read_float(*f);
    orthographic_ = false;
    // Version 0 data has no such flag and is read as perspective; every other field must keep the
    // order used by write.
    if (version > 0)
        s.read_bool(orthographic_);
}

Matrix4 look_at(const Vec3& eye, const Vec3& target, Vec3 up)
{
    const Vec3 z = math::normalize(target - eye);
    // An up vector parallel to the view would make the cross product below zero, so a
    // perpendicular one replaces it: looking along z with up (0, 0, 1) gives (0, 1, 0). The test
    // expects up to have unit length.
    if (std::fabs(std::fabs(math::dot(up, z)) - 1) < 1.1920929e-7f) {
        if (up.x != 0 || up.y != 0)
            up = math::normalize(Vec3{up.y, -up.x, 0});
        else if (up.z == 0)
            up = Vec3{0, 0, 0};
        else
            up = math::normalize(Vec3{0, up.z, -up.y});
    }
    const Vec3 x = math::normalize(math::cross(up, z));
    const Vec3 y = math::normalize(math::cross(z, x));
    Matrix4 r = Matrix4::identity();
    r(0, 0) = x.x, r(0, 1) = y.x, r(0, 2) = z.x;
    r(1, 0) = x.y, r(1, 1) = y.y, r(1, 2) = z.y;
    r(2, 0) = x.z, r(2, 1) = y.z, r(2, 2) = z.z;
    r(3, 0) = -math::dot(x, eye), r(3, 1) = -math::dot(y, eye), r(3, 2) = -math::dot(z, eye);
    return r;
}

// fov is the full horizontal angle in radians. After division by w, which is z, depth runs from 0
// at n to 1 at f; the two must differ.
Matrix4 perspective(float n, float f, float fov, float aspect)
{
    const float c = 1.0f / std::tan(fov / 2);
    Matrix4 r;
    r(0, 0) = c;
    r(1, 1) = aspect * c;
    r(2, 2) = f / (f - n);
    r(2, 3) = 1;
    r(3, 2) = -n * f / (f - n);
    return r;
}

// Depth is linear: with n = 1 and f = 11, z = 6 gives 0.5.
Matrix4 orthographic(float n, float f, float w, float h)
{
    Matrix4 r;
    r(0, 0) = 2 / w;
    r(1, 1) = 2 / h;
    r(2, 2) = 1 / (f - n);
    r(3, 2) = -n / (f - n);
    r(3, 3) = 1;
    return r;
}

// Maps -1 to 1 onto the rectangle: with left = 10 and w = 100, x runs from 10 to 110.
Matrix4 viewport_matrix(float left, float top, float w, float h, float min_z, float max_z)
{
    Matrix4 r;
    r(0, 0) = w / 2;
    r(1, 1) = h / 2;
    r(2, 2) = max_z - min_z;
    r(3, 0) = left + w / 2;
    r(3, 1) = top + h / 2;
    r(3, 2) = min_z;
    r(3, 3) = 1;
    return r;
}

} // namespace orvel::kiln::a3d
