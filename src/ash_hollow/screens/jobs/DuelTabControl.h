#pragma once
// The "duel" tab of a building screen: one push button, "Begin Duel", that
// opens the duel against the scene's duel opponents (waiting, by a join,
// for their resources to finish loading when they have not yet) and then
// closes the building screen under it; a hero who knows no duel spell is
// told to learn one instead. The duel itself is the
// duel screen's (sun_vale/duel/DuelOpponentsSceneObject). Main thread only.
#include "ash_hollow/screens/jobs/PushButtonTabControl.h"

namespace orvel::kiln_game::ash_hollow {

class DuelTabControl : public PushButtonTabControl
{
public:
    explicit DuelTabControl(sun_vale::Scene* scene);

    void begin_duel();

protected:
    void on_press() override { begin_duel(); }
};

} // namespace orvel::kiln_game::ash_hollow
