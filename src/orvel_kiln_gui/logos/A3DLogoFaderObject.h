#pragma once
// orvel::kiln::A3DLogoFaderObject: a 3D animation as a start-up logo. It is
// shown at full strength for exactly its play time and ends without
// fading; its origin is the window's top-left corner.

#include <boost/shared_ptr.hpp>

#include "orvel_kiln_gui/logos/LogoFaderObject.h"

namespace orvel::kiln::a3d {
class Animation;
class AnimationRender;
} // namespace orvel::kiln::a3d

namespace orvel::kiln {

class A3DLogoFaderObject : public LogoFaderObject
{
public:
    explicit A3DLogoFaderObject(const boost::shared_ptr<a3d::Animation>& animation);
    void update(float seconds) override;
    // Renders unless the animation has finished; the opacity is not used.
    void draw(Kiln::Graphics* graphics, float opacity) override;
    float show_time() override;
    float fade_in_time() override { return 0; }
    float fade_out_time() override { return 0; }

private:
    boost::shared_ptr<a3d::AnimationRender> render_;
};

} // namespace orvel::kiln
