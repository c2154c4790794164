#pragma once
// The fog of an animation: switch, density and colour handed to the drawing state.

#include "a3d/controllers/ControlledObj.h"
#include "a3d/RgbaF.h"
#include "kiln/graphics/Color.h"

namespace orvel::kiln::a3d {

class Fog : public g::ControlledObj
{
public:
    void set_density(float d) { density_ = d; }
    float density() const { return density_; }
    // Each of r, g, b becomes trunc(x * 255 + 0.5); alpha 255.
    void set_color(RgbaF c);
    void set_color(const Kiln::Color& c) { color_ = c; }
    const Kiln::Color& color() const { return color_; }
    void set_enabled(bool on) { enabled_ = on; }
    bool is_enabled() const { return enabled_; }

private:
    float density_ = 0;
    Kiln::Color color_{0, 0, 0, 255};
    bool enabled_ = false;
};

void read_fog(io::IStream& stream, Fog& fog);
void write_fog(io::OStream& stream, const Fog& fog);

} // namespace orvel::kiln::a3d
