#pragma once
// The task "demon": the demon stands on the map until "dislocation"
// completes the task "complete_delay" s later.
#include "sun_vale/creatures/DemonSceneObject.h"
#include "sun_vale/creatures/SingleCreatureTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class DemonTaskSceneObject : public SingleCreatureTaskSceneObject<DemonSceneObject>
{
public:
    using SingleCreatureTaskSceneObject::SingleCreatureTaskSceneObject;

    std::wstring text() const override;
    std::string target_building() const override { return "demon"; }

protected:
    bool is_kind_spell(const std::string& spell) const override { return spell == "dislocation"; }
};

} // namespace orvel::kiln_game::sun_vale
