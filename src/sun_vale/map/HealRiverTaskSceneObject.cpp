/*
 * Runs the river task as a chain of steps kept in four saved flags. on_ready swaps the clean map
 * for the green river, on_update plays the pollution effect and then shows the dialog, and the
 * spell action starts the purification effect. When that effect has ended, on_update puts the
 * clean map back and completes the task. A missing effect counts as an ended one, so the chain
 * goes on without its pictures.
 */
#include "sun_vale/map/HealRiverTaskSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/QuietScene.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

#include <limits>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<HealRiverTaskSceneObject, 2>
    heal_river_task_scene_object_registration("class orvel::kiln_game::sun_vale::HealRiverTaskSceneObject");

const logic::ActionId heal_river_spell_id("spell_applied");
const logic::ActionId heal_river_pre_term_id("opponents_pre_term_complete");
const logic::ActionId heal_river_cheat_id("cheat_tasks_complete");

} // namespace

// The effect is shared through the dispatched event, so without this it could play on after the
// task is gone.
HealRiverTaskSceneObject::~HealRiverTaskSceneObject()
{
    drop_effect();
}

void HealRiverTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    stream.write_bool(map_prepared_);
    stream.write_bool(dialog_shown_);
    stream.write_bool(pollution_shown_);
    stream.write_bool(purifying_);
}

void HealRiverTaskSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    BaseTaskSceneObject::read(stream);
    stream.read_bool(map_prepared_);
    stream.read_bool(dialog_shown_);
    // A version 0 block has no such flag; true keeps the pollution effect from being played in the
    // middle of an older saved game. A version 1 block overwrites it.
    pollution_shown_ = true;
    if (version >= 1) {
        stream.read_bool(pollution_shown_);
        stream.read_bool(purifying_);
    }
}

void HealRiverTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    kind_registrator_ = make_registrator();
    // One handler serves all three actions and tells them apart by id. It captures this, so the
    // registrator must not outlive the task; deactivate lets it go.
    if (kind_registrator_)
        for (const logic::ActionId& id : {heal_river_spell_id, heal_river_pre_term_id, heal_river_cheat_id})
            kind_registrator_->register_action(id,
                                               [this](const logic::BaseAction& action) { on_spell_action(action); });
}

void HealRiverTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    drop_effect();
    kind_registrator_.reset();
}

// Gives the first object in scene order that has the name and is a RenderableSceneObject, or null
// when there is none or no scene; callers test the result.
boost::shared_ptr<RenderableSceneObject> HealRiverTaskSceneObject::find_map_object(const std::string& name) const
{
    const Scene* town = task_scene();
    if (!town)
        return {};
    for (const logic::BaseScene::Entry& entry : town->objects())
        if (auto object = boost::dynamic_pointer_cast<RenderableSceneObject>(entry))
            if (object->name() == name)
                return object;
    return {};
}

void HealRiverTaskSceneObject::on_ready()
{
    BaseTaskSceneObject::on_ready();
    // The flag is saved, so neither a loaded game nor a second on_ready hides the map again after
    // restore_map has shown it.
    if (map_prepared_)
        return;
    map_prepared_ = true;
    if (const auto map = find_map_object("a_map"))
        map->set_visible(false);
    if (const auto dirty = find_map_object("a_map_river_green"))
        dirty->set_visible(true);
}

void HealRiverTaskSceneObject::restore_map()
{
    if (const auto map = find_map_object("a_map"))
        map->set_visible(true);
    // The local pointer keeps the object alive while the scene removes it. Once it is gone, a
    // further call finds no green river and just shows the map.
    if (const auto dirty = find_map_object("a_map_river_green")) {
        dirty->set_visible(false);
        if (logic::BaseScene* town = dirty->scene())
            town->remove_object(dirty.get());
    }
}

void HealRiverTaskSceneObject::drop_effect()
{
    if (!effect_)
        return;
    effect_->die();
    effect_.reset();
}

// Ends the running effect first, so the task has one at a time. Without a scene or the animation
// effect_ stays null, which on_update takes as finished.
void HealRiverTaskSceneObject::play(const std::string& name)
{
    drop_effect();
    Scene* town = task_scene();
    if (!town)
        return;
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*town);
    const auto animation = resources ? resources->animation(name) : boost::shared_ptr<orvel::kiln::a3d::Animation>();
    if (!animation)
        return;
    effect_ = boost::make_shared<Animation3DRenderable>();
    effect_->set_animation(animation);
    effect_->set_die_at_end();
    effect_->set_deep_level(std::numeric_limits<std::int32_t>::max());
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
        dispatcher->dispatch(AddRenderableEvent(effect_, 0, 0));
}

void HealRiverTaskSceneObject::on_update(float seconds)
{
    BaseTaskSceneObject::on_update(seconds);
    Scene* town = task_scene();
    if (!pollution_shown_ && town && scene_is_quiet(*town)) {
        pollution_shown_ = true;
        play("dirty_river/pollution");
    }
    // The dialog waits for the pollution effect to end and for the scene to be quiet, tested anew
    // since the effect may just have been started above.
    if (!dialog_shown_ && pollution_shown_ && (!effect_ || effect_->is_dead()) && town && scene_is_quiet(*town)) {
        dialog_shown_ = true;
        show_dialog("heal_river", *town, 0.0f);
    }
    if (effect_ && effect_->is_dead())
        effect_.reset();
    // The effect itself is not saved. A game loaded with purifying_ set has no effect, so its
    // first update restores the map and completes the task.
    if (purifying_ && (!effect_ || effect_->is_dead())) {
        purifying_ = false;
        restore_map();
        set_complete(true);
    }
}

void HealRiverTaskSceneObject::on_spell_action(const logic::BaseAction& action)
{
    if (action.id == heal_river_spell_id) {
        // The cast is unchecked and rests on the id alone: whatever is sent as "spell_applied"
        // must be a NamePairAction.
        const auto& spell = static_cast<const NamePairAction&>(action);
        // Testing purifying_ keeps a second cast of the spell from starting the effect over.
        if (is_complete() || purifying_ || spell.group != "global" || spell.name != "obrazec")
            return;
        play("dirty_river/purification");
        purifying_ = true;
    } else if (action.id == heal_river_pre_term_id || action.id == heal_river_cheat_id) {
        // These two actions put the map back at once, without an effect, and leave the completion
        // flag alone.
        if (!is_complete())
            restore_map();
    }
}

std::wstring HealRiverTaskSceneObject::text() const
{
    return task_text("root/tasks/@heal_river");
}

} // namespace orvel::kiln_game::sun_vale
