#pragma once
// The task "wolf": the wolf stands on the map until "stone" completes
// the task "complete_delay" s later; with a delay of 0 or less the task
// completes at the spell (and logs the setting), since no countdown could
// ever end it.
#include "sun_vale/creatures/WolfSceneObject.h"
#include "sun_vale/creatures/SingleCreatureTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class WolfTaskSceneObject : public SingleCreatureTaskSceneObject<WolfSceneObject>
{
public:
    using SingleCreatureTaskSceneObject::SingleCreatureTaskSceneObject;

    std::wstring text() const override;
    std::string target_building() const override { return "wolf"; }

protected:
    bool is_kind_spell(const std::string& spell) const override { return spell == "stone"; }
    void on_kind_spell() override;
};

} // namespace orvel::kiln_game::sun_vale
