#pragma once
// orvel::kiln_game::ash_hollow::BuildingFaderControl: the black fader the
// building screen lays over the whole window, above its scroll. It draws
// what its owner's fade says each frame, so the screen's life cycle alone
// decides how dark it is. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::ash_hollow {

class AHMainBuildingScreenControl;

class BuildingFaderControl : public orvel::kiln::Control
{
public:
    // `owner` outlives the fader: it holds it.
    explicit BuildingFaderControl(const AHMainBuildingScreenControl& owner) : owner_(&owner) {}
    // Black at the owner's fade, nothing at a fade of 0.
    void on_draw(Kiln::Graphics* graphics) override;

private:
    const AHMainBuildingScreenControl* owner_;
};

} // namespace orvel::kiln_game::ash_hollow
