/*
 * Runs an altar task from two actions: the cast spell puts the held altar into the scene, and the
 * dusk switch takes it out once it was visited. The visit itself comes from the altar, through the
 * callback that bind installs and release_ clears. Since that callback captures the task, an altar
 * is let go only through release_.
 */
#include "sun_vale/home/BaseAltarTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/home/BaseAltarSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <utility>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId altar_task_spell_applied_id("spell_applied");
const logic::ActionId altar_task_custom_action_id("custom_action");

} // namespace

BaseAltarTaskSceneObject::BaseAltarTaskSceneObject(Kind kind) : kind_(std::move(kind)) {}

BaseAltarTaskSceneObject::BaseAltarTaskSceneObject(Kind kind, const std::string& task_set_name,
                                                   const std::string& task_name)
    : BaseTaskSceneObject(task_set_name, task_name), kind_(std::move(kind))
{
}

BaseAltarTaskSceneObject::~BaseAltarTaskSceneObject()
{
    // Actions stop first, so none can reach the task while it lets its altar go.
    registrator_.reset();
    release_();
}

void BaseAltarTaskSceneObject::bind(const boost::shared_ptr<BaseAltarSceneObject>& altar)
{
    // Pass a pointer other than held_altar() itself: release_ empties that one before it is
    // copied.
    release_();
    altar_ = altar;
    if (altar_)
        altar_->set_visit_callback([this] { visit_(); });
}

// The altar may outlive the task in the scene: no callback into it then.
void BaseAltarTaskSceneObject::release_()
{
    if (altar_)
        altar_->set_visit_callback({});
    altar_.reset();
}

void BaseAltarTaskSceneObject::visit_()
{
    // A refused visit changes nothing, so a later arrival is asked about again.
    if (!takes_visit())
        return;
    visited_ = true;
    set_complete(true);
    if (Scene* town = task_scene())
        play_sound("altar_visited", *town, false);
}

void BaseAltarTaskSceneObject::on_action_(const logic::BaseAction& action)
{
    // A dusk switch ignored here does not update dusk_over_ either.
    if (kind_.only_while_active && !is_active())
        return;
    if (action.id == altar_task_spell_applied_id) {
        const auto& cast = static_cast<const NamePairAction&>(action);
        // A task read from a block without its altar has none to raise.
        if (cast.name == spell_name_ && !is_complete() && altar_)
            if (logic::BaseScene* town = scene())
                town->add_object(altar_);
        return;
    }
    if (action.id != altar_task_custom_action_id)
        return;
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    std::string enable;
    if (custom.name != kind_.dusk_switch || !custom.get_value("enable", enable))
        return;
    // A value other than "true" ends the dusk; an action without the value was dropped above and
    // keeps the old state.
    dusk_over_ = enable != "true";
    // Tested only when the switch arrives: a visit made after the dusk ended leaves the altar
    // standing until the next switch that is not "true".
    if (!visited_ || !dusk_over_ || !altar_)
        return;
    // Copied while the altar still stands in the scene; altar_ then keeps it alive through the
    // removal until release_.
    altar_->create_fading_copy();
    if (logic::BaseScene* town = scene())
        town->remove_object(altar_.get());
    release_();
}

void BaseAltarTaskSceneObject::on_added()
{
    BaseTaskSceneObject::on_added();
    bind(make_altar());
}

void BaseAltarTaskSceneObject::on_removed()
{
    BaseTaskSceneObject::on_removed();
    release_();
}

void BaseAltarTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    if (holder()) {
        holder()->value("spell_name", std::string(), orvel::properties::make_value_updater(&spell_name_));
        read_design(*holder());
    }
    // Registered after the design is read, so the first spell action is compared with the current
    // spell name.
    registrator_ = make_registrator();
    if (registrator_)
        for (const logic::ActionId& id : {altar_task_spell_applied_id, altar_task_custom_action_id})
            registrator_->register_action(id,
                                          [this](const logic::BaseAction& action) { on_action_(action); });
}

void BaseAltarTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    registrator_.reset();
}

std::wstring BaseAltarTaskSceneObject::text() const
{
    return task_text(kind_.text_node);
}

} // namespace orvel::kiln_game::sun_vale
