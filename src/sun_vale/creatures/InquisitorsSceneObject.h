#pragma once
// The inquisitors of their task: "temptation" and "summon_demon" move
// them to their second and third states; a building visit in the third
// makes them leave 2.0 s later. They keep the object's own position.
#include "sun_vale/creatures/LeavingCreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class InquisitorsSceneObject : public LeavingCreatureSceneObject
{
public:
    InquisitorsSceneObject();

protected:
    void register_handlers(logic::PacketActionRegistrator& registrator) override;

private:
    void on_action(const logic::BaseAction& action);
};

} // namespace orvel::kiln_game::sun_vale
