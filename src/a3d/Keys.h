#pragma once
// Keys of animation tracks: a value and a time in seconds, and how each value
// kind is stored in object streams and blended.

#include "a3d/Math3D.h"
#include "a3d/RgbaF.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <string>

namespace orvel::g {

template <class T> struct LinearKey
{
    using Value = T;
    T value{};
    float time = 0;
};

template <class T> struct DiscreteKey
{
    using Value = T;
    T value{};
    float time = 0;
};

// Same layout and behaviour as LinearKey<float>; a type of its own for its stored name.
struct LinearFloatKey
{
    using Value = float;
    float value = 0;
    float time = 0;
};

struct DiscreteFloatKey
{
    using Value = float;
    float value = 0;
    float time = 0;
};

// Stored forms of the value kinds (little-endian, no gaps).
inline void write_value(io::OStream& s, int v)
{
    s.write_raw32(std::int32_t(v));
}
inline void write_value(io::OStream& s, float v)
{
    s.write_float(v);
}
inline void write_value(io::OStream& s, const math::Vector3<float>& v)
{
    s.write_float(v.x);
    s.write_float(v.y);
    s.write_float(v.z);
}
inline void write_value(io::OStream& s, const math::Quaternion<float>& v)
{
    s.write_float(v.x);
    s.write_float(v.y);
    s.write_float(v.z);
    s.write_float(v.w);
}
inline void write_value(io::OStream& s, const kiln::a3d::RgbaF& v)
{
    s.write_float(v.r);
    s.write_float(v.g);
    s.write_float(v.b);
    s.write_float(v.a);
}
inline void write_value(io::OStream& s, const std::string& v)
{
    s.write_string(v);
}

inline void read_value(io::IStream& s, int& v)
{
    std::int32_t x = v;
    s.read_raw32(x);
    v = x;
}
inline void read_value(io::IStream& s, float& v)
{
    s.read_float(v);
}
inline void read_value(io::IStream& s, math::Vector3<float>& v)
{
    s.read_float(v.x);
    s.read_float(v.y);
    s.read_float(v.z);
}
inline void read_value(io::IStream& s, math::Quaternion<float>& v)
{
    s.read_float(v.x);
    s.read_float(v.y);
    s.read_float(v.z);
    s.read_float(v.w);
}
inline void read_value(io::IStream& s, kiln::a3d::RgbaF& v)
{
    s.read_float(v.r);
    s.read_float(v.g);
    s.read_float(v.b);
    s.read_float(v.a);
}
inline void read_value(io::IStream& s, std::string& v)
{
    s.read_string(v);
}

// Component-wise linear blend; quaternions blend spherically.
inline float blend(float a, float b, float f)
{
    return a + (b - a) * f;
}
inline int blend(int a, int b, float f)
{
    return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * f);
}
inline math::Vector3<float> blend(const math::Vector3<float>& a, const math::Vector3<float>& b, float f)
{
    return {blend(a.x, b.x, f), blend(a.y, b.y, f), blend(a.z, b.z, f)};
}
inline kiln::a3d::RgbaF blend(const kiln::a3d::RgbaF& a, const kiln::a3d::RgbaF& b, float f)
{
    return {blend(a.r, b.r, f), blend(a.g, b.g, f), blend(a.b, b.b, f), blend(a.a, b.a, f)};
}
math::Quaternion<float> blend(const math::Quaternion<float>& q0, math::Quaternion<float> q1, float f);

} // namespace orvel::g
