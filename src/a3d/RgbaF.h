#pragma once
// A colour of four floats, red, green, blue, alpha, as animation tracks hold it.

namespace orvel::kiln::a3d {

struct RgbaF
{
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RgbaF&) const = default;
};

} // namespace orvel::kiln::a3d
