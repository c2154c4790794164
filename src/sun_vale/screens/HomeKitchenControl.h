#pragma once
// The home screen's kitchen: one button per potion (item of the
// super-market group "alchim") the hero owns, with its count; drinking one
// is the day's meal: it raises morale and magic units up to their maxima,
// takes its time units (never below 0), marks the hero as fed and uses the
// potion up. Rebuilt on the update after a drink. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class HomeScreenControl;

class HomeKitchenControl : public orvel::kiln::Control
{
public:
    explicit HomeKitchenControl(HomeScreenControl* owner);
    ~HomeKitchenControl() override;

    void drink_potion(const std::string& group, const std::string& item);
    void rebuild_buttons();

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::list<boost::shared_ptr<gui::ButtonWithSpots>>& buttons() const { return buttons_; }
    // The potions with a button and the count each shows, in order.
    const std::list<std::pair<std::string, std::wstring>>& counts() const { return counts_; }

private:
    HomeScreenControl* owner_;
    std::string group_ = "alchim";
    std::string path_;
    gui::SpotsPanel info_;
    gui::SpotsPanel potion_box_;
    std::list<boost::shared_ptr<gui::ButtonWithSpots>> buttons_;
    std::list<std::pair<std::string, std::wstring>> counts_;
    bool rebuild_ = false;
};

} // namespace orvel::kiln_game::sun_vale
