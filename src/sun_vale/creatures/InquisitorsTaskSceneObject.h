#pragma once
// The task "inquisitors": the inquisitors stand on the map until
// "summon_demon" completes the task "complete_delay" s later.
#include "sun_vale/creatures/InquisitorsSceneObject.h"
#include "sun_vale/creatures/SingleCreatureTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class InquisitorsTaskSceneObject : public SingleCreatureTaskSceneObject<InquisitorsSceneObject>
{
public:
    using SingleCreatureTaskSceneObject::SingleCreatureTaskSceneObject;

    std::wstring text() const override;
    std::string target_building() const override { return "inquisitors"; }

protected:
    bool is_kind_spell(const std::string& spell) const override { return spell == "summon_demon"; }
};

} // namespace orvel::kiln_game::sun_vale
