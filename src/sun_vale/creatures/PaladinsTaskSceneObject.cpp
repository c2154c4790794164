/*
 * Links the paladins' departure to the appearance of another scene object. Placing the creature
 * installs a callback and hides one object; the callback later shows the other. Both changes go
 * through show_object, which sends a custom action to the task's scene.
 */
#include "sun_vale/creatures/PaladinsTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/NumberText.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<PaladinsTaskSceneObject, 2>
    paladins_task_scene_object_registration("class orvel::kiln_game::sun_vale::PaladinsTaskSceneObject");

} // namespace

PaladinsTaskSceneObject::~PaladinsTaskSceneObject()
{
    // The callback captures a raw pointer to this task, and the shared creature may outlive it, so
    // the link must be cut here as well as in deactivate.
    if (creature_)
        creature_->on_departed_callback.clear();
}

void PaladinsTaskSceneObject::place_creatures()
{
    SingleCreatureTaskSceneObject::place_creatures();
    // Set after the base call, and again at every placement, because deactivate clears it.
    if (creature_)
        creature_->on_departed_callback = [this] { on_paladins_departed(); };
    show_object("hide_object_name", false);
}

void PaladinsTaskSceneObject::deactivate()
{
    if (creature_)
        creature_->on_departed_callback.clear();
    SingleCreatureTaskSceneObject::deactivate();
}

void PaladinsTaskSceneObject::on_paladins_departed()
{
    show_object("show_object_name", true);
}

void PaladinsTaskSceneObject::show_object(const std::string& key, bool show)
{
    Scene* town = task_scene();
    // A missing property holder, scene or configured name means there is nothing to show or hide,
    // and no action is sent.
    if (!holder() || !town)
        return;
    const std::string name = holder()->value(key, std::string());
    if (name.empty())
        return;
    auto record = boost::make_shared<NamedProperties>("show_object");
    record->set_value("action_delay", orvel::format_float(-1.0f));
    record->set_value("name", name);
    // Record values are passed as text, the flag included.
    record->set_value("show", show ? "true" : "false");
    const ActionVector actions{record};
    dispatch_custom_actions(actions, town);
}

std::wstring PaladinsTaskSceneObject::text() const
{
    return task_text("root/tasks/@paladins");
}

} // namespace orvel::kiln_game::sun_vale
