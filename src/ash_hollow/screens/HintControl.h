#pragma once
// The control that carries one hint over the whole game window: it owns a
// hint renderable and forwards its updates and drawing to it. A press
// anywhere ends the hint at once without handling the press, so the control
// beneath still acts on it. Once its hint has ended (pressed away, faded
// out, or never made for an empty target), the control leaves the control
// tree at its next update, so no invisible full-window control stays to
// take presses. Design "root/gui/hint-control": "start_offset" shifts the
// start point, "scale" scales the hint animation. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class BaseHintRenderable;

class HintControl : public orvel::kiln::Control
{
public:
    HintControl(const logic::BaseScene* scene, const orvel::math::Point2<int>& start);
    ~HintControl() override;

    // Shows the hint for the rectangle (left, top, right, bottom); an empty
    // rectangle makes none and keeps the hint there is.
    void start(const float* rect);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    BaseHintRenderable* renderable() const;
    orvel::math::Vector2<float> start_point() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
