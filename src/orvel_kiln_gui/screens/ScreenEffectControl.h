#pragma once
// orvel::kiln::ScreenEffectControl: the control that shows a screen effect.
// One is made with every basic screen; while an effect is installed it is a
// top-level widget in front of the screen and swallows every event.

#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln {

class ScreenEffect;

class ScreenEffectControl : public Control
{
public:
    ScreenEffectControl() = default;

    AcceptResult accepts(const events::Event& event) override;
    HandleResult handle(const events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    ScreenEffect* effect() const { return effect_; }
    void set_effect(ScreenEffect* effect) { effect_ = effect; }

private:
    ScreenEffect* effect_ = nullptr;
};

} // namespace orvel::kiln
