/*
 * Casts the scene's quests object across to the marker interface, giving null when either is
 * absent.
 */
#include "sun_vale/tasks/QuestMarkers.h"

#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

namespace orvel::kiln_game::sun_vale {

const QuestMarkers* find_quest_markers(const Scene& scene)
{
    return dynamic_cast<const QuestMarkers*>(scene.quests.get());
}

} // namespace orvel::kiln_game::sun_vale
