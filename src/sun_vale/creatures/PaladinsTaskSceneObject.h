#pragma once
// The task "paladins": the paladins stand on the map and the scene object
// "hide_object_name" is hidden at every activation of the open task;
// "dislocation" completes the task "complete_delay" s later. When the
// paladins leave (by their own timer) the object "show_object_name" is
// shown. The task clears the paladins' departure callback when it lets them
// go (deactivation, destruction), so a late departure reaches no task.
#include "sun_vale/creatures/PaladinsSceneObject.h"
#include "sun_vale/creatures/SingleCreatureTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class PaladinsTaskSceneObject : public SingleCreatureTaskSceneObject<PaladinsSceneObject>
{
public:
    using SingleCreatureTaskSceneObject::SingleCreatureTaskSceneObject;
    ~PaladinsTaskSceneObject() override;

    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "paladins"; }

protected:
    bool is_kind_spell(const std::string& spell) const override { return spell == "dislocation"; }
    void place_creatures() override;

private:
    // Shows the "show_object_name" object; nothing once the task has let go.
    void on_paladins_departed();
    void show_object(const std::string& key, bool show);
};

} // namespace orvel::kiln_game::sun_vale
