#pragma once
// The second layer's money counter on the interface: the button of its
// MoneyControl, its rectangle at the widened "root/gui/interface/money".
// While the cursor rests on it and no dialog is open it shows the money
// tooltip (one renderable, handed to the game screen once with
// "add_renderable", layer 1, order 0). The owner attaches it and calls
// update every frame. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <memory>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class MoneyControl;

class InterfaceMoneyControl : public orvel::kiln::Control
{
public:
    explicit InterfaceMoneyControl(sun_vale::Scene* scene);
    ~InterfaceMoneyControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    void update(float seconds);
    // Holds `amount` back from the display for `delay` seconds.
    void add_pending_amount(float amount, float delay);
    // The refused-purchase blink.
    void start_blink();
    MoneyControl& money();

private:
    sun_vale::Scene* scene_ = nullptr;
    std::unique_ptr<MoneyControl> money_;
};

} // namespace orvel::kiln_game::ash_hollow
