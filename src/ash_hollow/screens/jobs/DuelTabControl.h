#pragma once
// The "duel" tab of a building screen: one push button, "Begin Duel", that
// opens the duel against the scene's duel opponents (waiting, by a join,
// for their resources to finish loading when they have not yet) and then
// closes the building screen. The duel itself is the duel screen's
// (sun_vale/duel/DuelOpponentsSceneObject). Main thread only.
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"

#include <memory>

namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class DuelTabControl : public ScrollTabControl
{
public:
    explicit DuelTabControl(sun_vale::Scene* scene);
    ~DuelTabControl() override;

    void begin_duel();
    orvel::kiln::WinPushButton& button() { return button_; }

private:
    sun_vale::Scene* scene_ = nullptr;
    orvel::kiln::WinPushButton button_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
};

} // namespace orvel::kiln_game::ash_hollow
