#pragma once
// orvel::kiln_game::ash_hollow::AwardsControl: the window of a completed
// quest's awards, one button per award the player may choose. The awards
// are the action list "actions" at "root/scenes/main/quests/quests/<quest>/
// awards" of the scene's properties: "spend_money" (with "value"; its
// button shows -value), "set_max_morale", "set_max_mana",
// "set_max_morale_mana" and "add_inventory_item" (with "name" and "count";
// "slot_name" and "prop_base" optional). Any other entry makes no button
// but keeps its index: the button of entry i stands at "/slots/slot-i".
// A click grants the award (the action itself, or the items made here) and
// calls on_awarded; only the first click grants anything. Every cursor event on the window stops here.
// Design "root/gui/awards-control" (common properties). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AwardsControl : public orvel::kiln::Control
{
public:
    AwardsControl(sun_vale::Scene& scene, const std::string& quest);
    ~AwardsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_on_awarded(const boost::function<void()>& callback);

    struct Award
    {
        std::string kind;
        // The amount on the button: the money, or the count of items; empty
        // for the others.
        std::wstring count;
        // The tooltip's texts, one a line (an item's: its title, then what
        // using it gives).
        std::wstring tooltip;
        std::string slot;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    const std::vector<Award>& awards() const;
    // Grants the award of that index in awards(), as its button does.
    void grant(std::size_t index);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The amount of a "spend_money" award as its button writes it: at most
// nine significant digits, no trailing zeros, the C locale's point.
std::wstring award_money_text(float money);

} // namespace orvel::kiln_game::ash_hollow
