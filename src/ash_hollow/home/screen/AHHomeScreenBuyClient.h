#pragma once
// The home screen's client for buying one piece of furniture: the buying
// control over the whole window and a back button. After a purchase it
// announces the piece in a message box ("root/gui/message_box/
// furniture_bought") and closes once the box is answered; the back button
// closes it at once. While it is shown the in-game interface's exit zones
// are off; they come back when the client goes, whichever way it left.
// Main thread only.
#include "ash_hollow/home/screen/AHHomeScreenClient.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class BuyFurnituresControl;

class AHHomeScreenBuyClient : public AHHomeScreenClient
{
public:
    // Attaches itself to the home screen.
    AHHomeScreenBuyClient(orvel::kiln::Control* home_screen, AHScene* scene, const std::string& group,
                          const std::string& item);
    ~AHHomeScreenBuyClient() override;

    void on_update(float seconds) override;

    BuyFurnituresControl& buy_control();
    gui::ButtonWithSpots& back_button();
    // The box shown after a purchase; empty before one.
    const boost::shared_ptr<gui::MessageBoxControl>& bought_box() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
