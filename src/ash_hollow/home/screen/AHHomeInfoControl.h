#pragma once
// The home's information panel: the morale and mana that the placed
// furniture and the pets give, as texts, with "close" and "sleep" buttons
// (Escape closes too). "sleep" asks for the stat effect of each of morale
// and mana whose total is positive, then hands over to the owner's sleep
// callback. The sums are taken once, when the panel is made. Design at
// "root/gui/game_screens/home-info". Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln {
class TextSpot;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AHHomeInfoControl : public orvel::kiln::Control
{
public:
    explicit AHHomeInfoControl(sun_vale::Scene* scene);
    ~AHHomeInfoControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    boost::function<void()> on_close;
    boost::function<void()> on_sleep;

    float total_morale() const;
    float total_mana() const;
    // The six value texts in their order: the two totals, then furniture
    // morale and mana, then pets morale and mana.
    std::vector<std::wstring> value_texts() const;
    // The spots the window draws its texts in, the title first, then the
    // value texts in the order above.
    std::vector<boost::shared_ptr<orvel::kiln::TextSpot>> text_spots() const;
    gui::ButtonWithSpots& close_button();
    gui::ButtonWithSpots& sleep_button();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
