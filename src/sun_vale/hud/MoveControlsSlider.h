#pragma once
// The game screen's slider of its menu and options windows, made of a
// MoveControlsController on "root/common/arrive_controllers/interface_screens":
// the game screen sits below the first layer and reaches the mover through
// this. A removed name is forgotten, its slide stopped, and reads as hidden. Main thread
// only.
#include "game/logic/GameScreenParts.h"
#include "sun_vale/hud/MoveControlsController.h"

namespace orvel::kiln_game::sun_vale {

class MoveControlsSlider : public ControlsSlider
{
public:
    MoveControlsSlider(const std::string& path, const std::string& manager_id);

    void add(const std::string& name, const boost::shared_ptr<kiln::Control>& control,
             const orvel::math::Point2<int>& shown, const orvel::math::Point2<int>& hidden) override;
    void remove(const std::string& name) override;
    void move_to_hidden(const std::string& name) override;
    void show(const std::string& name) override;
    void hide(const std::string& name) override;
    bool is_hidden(const std::string& name) const override;
    bool is_hiding(const std::string& name) const override;
    void update(float seconds) override;

    MoveControlsController& mover() { return mover_; }

private:
    MoveControlsController mover_;
};

// Installs the slider maker into game_screen_makers().
void install_controls_slider_maker();

} // namespace orvel::kiln_game::sun_vale
