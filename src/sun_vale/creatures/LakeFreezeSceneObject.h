#pragma once
// The frozen lake of the lake-and-octopus task: no picture until "freeze",
// "rain_fire" unfreezes it (frozen or not) and makes it leave after
// "complete_delay" of "root/gui/lake_freeze" (read once; 0 or absent
// keeps it on the map).
#include "sun_vale/creatures/LeavingCreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class LakeFreezeSceneObject : public LeavingCreatureSceneObject
{
public:
    LakeFreezeSceneObject();

    float complete_delay() const { return complete_delay_; }

protected:
    void register_handlers(logic::PacketActionRegistrator& registrator) override;

private:
    void on_action(const logic::BaseAction& action);

    float complete_delay_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
