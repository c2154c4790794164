/*
 * Plays one animation through a renderer whose clock also decides when the intro is over.
 */
#include "game/gui/screens/SimpleIntro.h"

namespace orvel::kiln_game::gui {

SimpleIntro::SimpleIntro(const boost::shared_ptr<kiln::a3d::Animation>& animation)
{
    render_.set_animation(animation);
}

void SimpleIntro::update(float seconds)
{
    render_.update(seconds);
}

void SimpleIntro::draw(Kiln::Graphics* graphics)
{
    if (graphics)
        render_.render(*graphics);
}

bool SimpleIntro::finished(float* overshoot)
{
    // At time 5.2 of a play time of 5 the overshoot is 0.2; before the end it is left untouched.
    const float passed = render_.time() - render_.play_time();
    if (passed < 0)
        return false;
    if (overshoot)
        *overshoot = passed;
    return true;
}

} // namespace orvel::kiln_game::gui
