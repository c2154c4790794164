/*
 * Queues a scene's dialog by name: the scene's resources object and the scene itself are wrapped
 * in newly made helpers and handed to the manager together with the description's path.
 */
#include "game/logic/SceneDialogs.h"

#include "game/core/BaseScene.h"
#include "game/gui/dialogs/DialogManager.h"
#include "game/logic/DialogPageSceneActionDispatcher.h"
#include "game/logic/DialogResources.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

std::string scene_dialog_path(const std::string& scene_name, const std::string& dialog_name)
{
    return "root/scenes/" + scene_name + "/dialogs/" + dialog_name;
}

void push_scene_dialog(gui::DialogManager& manager, const boost::shared_ptr<logic::BaseScene>& scene,
                       const std::string& dialog_name)
{
    // Without a scene nothing is queued; the check comes first because the scene is dereferenced
    // below.
    if (!scene)
        return;
    const boost::weak_ptr<SceneResourcesObject> resources = scene_resources(*scene);
    manager.push_dialog(
        boost::make_shared<DialogResources>(resources),
        boost::make_shared<DialogPageSceneActionDispatcher>(boost::weak_ptr<logic::BaseScene>(scene)),
        scene_dialog_path(scene->name(), dialog_name), scene->name(), nullptr);
}

} // namespace orvel::kiln_game::sun_vale
