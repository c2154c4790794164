/*
 * Checks the dialogs, then the tasks object, then the hero, and stops at the first that is busy; a
 * missing tasks object or hero counts as quiet.
 */
#include "sun_vale/map/QuietScene.h"

#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

bool scene_is_quiet(const Scene& scene)
{
    if (scene.dialogs().has_dialog())
        return false;
    if (const TaskSetControl* tasks = find_task_set_control(&scene); tasks && tasks->presenting_result())
        return false;
    return !(scene.hero && scene.hero->sleep_screen);
}

} // namespace orvel::kiln_game::sun_vale
