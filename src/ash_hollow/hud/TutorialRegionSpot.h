#pragma once
// orvel::kiln_game::ash_hollow::TutorialRegionSpot: an invisible rectangle
// of a tutorial step through which the player's clicks reach the game; a
// click on it closes the step unless its "close_on_click" (read once,
// default true) says no. It takes every cursor event and handles none.
#include "ash_hollow/hud/TutorialSpot.h"

#include <memory>
#include <string>

namespace orvel::kiln {
class PropertyControlHolder;
}

namespace orvel::kiln_game::ash_hollow {

class TutorialRegionSpot : public TutorialSpot
{
public:
    explicit TutorialRegionSpot(const std::string& path);
    ~TutorialRegionSpot() override;

    bool close_on_click() const override { return close_on_click_; }
    bool click_through() const override { return true; }
    bool catches_clicks() const override { return true; }

protected:
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

private:
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    bool close_on_click_ = true;
};

} // namespace orvel::kiln_game::ash_hollow
