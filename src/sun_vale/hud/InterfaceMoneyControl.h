#pragma once
// The in-game interface's money counter. It shows the hero's money minus
// the changes announced with a delay (add_pending) whose delay has not yet
// passed, and rebuilds its panel only when that amount changes. Main thread
// only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/hud/InterfaceControl.h"

#include <list>
#include <utility>

namespace orvel::kiln_game::sun_vale {

class SVInterfaceControl;

class InterfaceControl::MoneyControl : public orvel::kiln::Control
{
public:
    explicit MoneyControl(SVInterfaceControl* interface);
    ~MoneyControl() override;
    void on_draw(Kiln::Graphics* graphics) override;

    void update(float seconds);
    void add_pending(float amount, float delay);

    SVInterfaceControl* interface;
    gui::SpotsPanel panel;
    float shown = -1.0f;
    // (amount, delay left)
    std::list<std::pair<float, float>> pending;
    float pending_sum = 0;
    orvel::kiln::PropertyControlHolder properties;
};

} // namespace orvel::kiln_game::sun_vale
