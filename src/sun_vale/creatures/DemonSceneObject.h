#pragma once
// The demon of the demon task: "dislocation" moves it to its second
// state; a building visit after that makes it leave 2.0 s later (a further
// visit restarts the wait).
#include "sun_vale/creatures/LeavingCreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class DemonSceneObject : public LeavingCreatureSceneObject
{
public:
    DemonSceneObject();

protected:
    void register_handlers(logic::PacketActionRegistrator& registrator) override;

private:
    void on_action(const logic::BaseAction& action);
};

} // namespace orvel::kiln_game::sun_vale
