/*
 * Rounds fog colours to whole channels and stores fog as a record whose field order read_fog and
 * write_fog must both keep: an integer, controllers, switch, density, colour.
 */
#include "a3d/Fog.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <cmath>

namespace orvel::kiln::a3d {

void Fog::set_color(RgbaF c)
{
    // Adding a half before cutting rounds to the nearest step: 0.25 gives trunc(64.25) = 64.
    auto ch = [](float x) { return static_cast<int>(std::trunc(x * 255.0f + 0.5f)); };
    color_ = Kiln::Color(ch(c.r), ch(c.g), ch(c.b), 255);
}

void read_fog(io::IStream& s, Fog& fog)
{
    s.read_int();
    fog.read_controllers(s);
    bool enabled = fog.is_enabled();
    s.read_bool(enabled);
    fog.set_enabled(enabled);
    float density = fog.density();
    s.read_float(density);
    fog.set_density(density);
    std::uint32_t v = 0;
    s.read_raw32(v);
    // The word is packed as 0xAARRGGBB. A stream that failed leaves the fog's earlier colour
    // instead of one made from a partial read.
    if (s.good())
        fog.set_color(Kiln::Color(static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                                  static_cast<int>(v & 255), static_cast<int>((v >> 24) & 255)));
}

void write_fog(io::OStream& s, const Fog& fog)
{
    s.write_raw32(std::int32_t{0});
    fog.write_controllers(s);
    s.write_bool(fog.is_enabled());
    s.write_float(fog.density());
    const Kiln::Color& c = fog.color();
    s.write_raw32(static_cast<std::uint32_t>((c.mAlpha & 255) << 24 | (c.mRed & 255) << 16 |
                                             (c.mGreen & 255) << 8 | (c.mBlue & 255)));
}

} // namespace orvel::kiln::a3d
