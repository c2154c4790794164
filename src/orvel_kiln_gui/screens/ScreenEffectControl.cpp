/*
 * Forwards updates and drawing to the effect, if one is set, and answers true to every event even
 * without one. The effect is borrowed and never deleted here.
 */
#include "orvel_kiln_gui/screens/ScreenEffectControl.h"

#include "orvel_kiln_gui/screens/ScreenEffect.h"

namespace orvel::kiln {

AcceptResult ScreenEffectControl::accepts(const events::Event&)
{
    return AcceptResult().set(true);
}

HandleResult ScreenEffectControl::handle(const events::Event&)
{
    return HandleResult(true);
}

void ScreenEffectControl::on_update(float seconds)
{
    if (effect_)
        effect_->update(seconds);
}

void ScreenEffectControl::on_draw(Kiln::Graphics* graphics)
{
    if (effect_)
        effect_->draw(graphics);
}

} // namespace orvel::kiln
