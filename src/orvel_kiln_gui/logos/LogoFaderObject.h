#pragma once
// orvel::kiln::LogoFaderObject: one logo of the start-up logo screens,
// drawn with an opacity and telling how long it fades in, stays and fades
// out. A negative time means "the screen's default".

namespace Kiln {
class Graphics;
}

namespace orvel::kiln {

class LogoFaderObject
{
public:
    virtual ~LogoFaderObject() = default;
    // Advances the logo's own animation.
    virtual void update(float /*seconds*/) {}
    // Opacity 0 to 1.
    virtual void draw(Kiln::Graphics* graphics, float opacity) = 0;
    virtual float show_time() { return -1; }
    virtual float fade_in_time() { return -1; }
    virtual float fade_out_time() { return -1; }
};

} // namespace orvel::kiln
