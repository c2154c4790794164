#pragma once
// The wolf of the wolf task: the spell "stone" turns it to stone (again and
// again, restarting the animation); a building visit while it is stone makes
// it leave 2.0 s later (a further visit restarts the wait).
#include "sun_vale/creatures/LeavingCreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

enum class WolfAnimationState : std::int32_t
{
    normal = 0,
    stone = 1,
};

class WolfSceneObject : public LeavingCreatureSceneObject
{
public:
    WolfSceneObject();

protected:
    void register_handlers(logic::PacketActionRegistrator& registrator) override;

private:
    void on_action(const logic::BaseAction& action);
};

} // namespace orvel::kiln_game::sun_vale
