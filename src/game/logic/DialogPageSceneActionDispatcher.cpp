/*
 * Runs a dialog page's action records and tests the conditions of its answers against a scene held
 * by a weak reference. Both jobs lock the scene first and hand its ActionScene view to the action
 * language. write() and read() carry the scene reference through a save, so a loaded dialog works
 * on the loaded scene.
 */
#include "game/logic/DialogPageSceneActionDispatcher.h"

#include "game/core/BaseScene.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/ActionScene.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/PropertyNode.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

namespace orvel::kiln_game::sun_vale {

namespace {

constexpr std::int32_t dispatcher_block_version = 0;

const logic::GameClassRegistration<DialogPageSceneActionDispatcher, 2>
    dispatcher_registration("class orvel::kiln_game::sun_vale::DialogPageSceneActionDispatcher");

} // namespace

DialogPageSceneActionDispatcher::DialogPageSceneActionDispatcher(
    const boost::weak_ptr<logic::BaseScene>& scene)
    : scene_(scene)
{
}

void DialogPageSceneActionDispatcher::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(dispatcher_block_version);
    // When the scene is already gone, lock() yields null and a null reference is stored.
    orvel::io::write_shared_ptr(stream, scene_.lock());
}

void DialogPageSceneActionDispatcher::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    boost::shared_ptr<logic::BaseScene> scene;
    orvel::io::read_shared_ptr(stream, scene);
    // The strong reference ends with this function, so the scene lives on only if another owner
    // holds it.
    scene_ = scene;
}

void DialogPageSceneActionDispatcher::dispatch_actions(const ActionList& actions)
{
    // The strong reference keeps the scene for the length of the run, even
    // when an action ends the dialog's scene.
    const boost::shared_ptr<logic::BaseScene> scene = scene_.lock();
    if (!scene || actions.empty())
        return;
    if (auto* action_scene = dynamic_cast<ActionScene*>(scene.get()))
        dispatch_custom_actions(actions, action_scene);
}

bool DialogPageSceneActionDispatcher::check_conditions(const std::string& path)
{
    const boost::shared_ptr<logic::BaseScene> scene = scene_.lock();
    if (!scene)
        return true;
    const std::string& manager_id = scene->name();
    const std::string conditions = logic::PropertyNode(path, manager_id).value("conditions", "");
    // The condition language takes a whole record, so one is built here from the node's conditions
    // text, its path and the scene's name as the property manager.
    NamedProperties record;
    record.set_value("conditions", conditions);
    record.set_value("conditions_prop_base", path);
    record.set_value("property_manager_id", manager_id);
    // The qualifier is needed: inside the class the plain name finds this one-argument member and
    // hides the free function.
    return sun_vale::check_conditions(record, dynamic_cast<ActionScene*>(scene.get()));
}

} // namespace orvel::kiln_game::sun_vale
