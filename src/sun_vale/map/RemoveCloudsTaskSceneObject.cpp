/*
 * Runs a town task that locks one building until a matching action opens it. Activation binds the
 * building's name and subscribes one handler to three session actions; on_ready closes the
 * building, the handler reopens it, and on_update does the delayed work: the dialog, the countdown
 * and a completion left over from loading. The building is looked up by name at each use instead
 * of being held, so an absent one just skips that step. The stored flags keep the closing and the
 * dialog from repeating after a load.
 */
#include "sun_vale/map/RemoveCloudsTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/QuietScene.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<RemoveCloudsTaskSceneObject, 2>
    remove_clouds_task_scene_object_registration("class orvel::kiln_game::sun_vale::RemoveCloudsTaskSceneObject");

const logic::ActionId remove_clouds_spell_id("spell_applied");
const logic::ActionId remove_clouds_pre_term_id("opponents_pre_term_complete");
const logic::ActionId remove_clouds_cheat_id("cheat_tasks_complete");

} // namespace

RemoveCloudsTaskSceneObject::~RemoveCloudsTaskSceneObject() = default;

void RemoveCloudsTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    stream.write_bool(clouds_set_);
    stream.write_bool(dialog_shown_);
    // A loaded countdown not yet run out is saved as still running.
    stream.write_float(completion_pending_ ? complete_delay : complete_timer_);
}

void RemoveCloudsTaskSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    BaseTaskSceneObject::read(stream);
    stream.read_bool(clouds_set_);
    // A version 0 block ends after clouds_set_, so reading on would consume bytes that belong to
    // whatever follows it in the stream.
    if (version >= 1) {
        stream.read_bool(dialog_shown_);
        stream.read_float(complete_timer_);
    }
    // Not NaN and above 0: the countdown was running.
    if (complete_timer_ > 0) {
        // The remaining time is not resumed: a stored 3.2 becomes 0 with completion_pending_ set,
        // and the next on_update completes the task. Zeroing the timer keeps the countdown branch
        // there from completing it a second time.
        complete_timer_ = 0;
        completion_pending_ = true;
    } else {
        complete_timer_ = 0;
    }
}

boost::shared_ptr<BuildingSceneObject> RemoveCloudsTaskSceneObject::find_building() const
{
    const Scene* town = task_scene();
    if (!town || building_name_.empty())
        return {};
    return town->find_building(building_name_).lock();
}

void RemoveCloudsTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    // Has to come before the find_building call below, which returns nothing while building_name_
    // is empty.
    holder()->value("building_name", std::string(), orvel::properties::make_value_updater(&building_name_));
    offer_picker("building_name", CataloguePicker::buildings);
    // The callbacks capture a bare this, so they must not outlive the object; deactivate releases
    // the registrator they were made with.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        for (const logic::ActionId& id : {remove_clouds_spell_id, remove_clouds_pre_term_id, remove_clouds_cheat_id})
            kind_registrator_->register_action(id,
                                               [this](const logic::BaseAction& action) { on_spell_action(action); });
    if (const auto building = find_building())
        building->disabled_reason = task_text("root/common/@remove_clouds_task_tooltip_hint");
}

void RemoveCloudsTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
    if (const auto building = find_building())
        building->disabled_reason.clear();
}

void RemoveCloudsTaskSceneObject::on_ready()
{
    BaseTaskSceneObject::on_ready();
    if (clouds_set_)
        return;
    // Set even when the building is not found, so the closing is tried once. Because the flag is
    // saved, a game loaded after the building was opened does not lock it again.
    clouds_set_ = true;
    const auto building = find_building();
    if (!building)
        return;
    // Closing rebuilds the picture locked; the black clouds then replace the
    // default ones.
    building->set_enabled(false);
    building->clouds = "clouds_black";
    building->rebuild_renderable();
}

void RemoveCloudsTaskSceneObject::open_building()
{
    if (const auto building = find_building())
        building->set_enabled(true);
}

void RemoveCloudsTaskSceneObject::on_update(float seconds)
{
    BaseTaskSceneObject::on_update(seconds);
    if (completion_pending_) {
        completion_pending_ = false;
        set_complete(true);
    }
    // Tried again on each update until the scene is quiet; the flag then limits the dialog to one
    // showing.
    if (!dialog_shown_)
        if (Scene* town = task_scene(); town && scene_is_quiet(*town)) {
            dialog_shown_ = true;
            show_dialog("remove_storm_clouds", *town, 0.0f);
        }
    // A cast sets the timer to 5; with updates of 0.5 seconds the tenth one reaches 0 and
    // completes. A longer last step may overshoot below 0, so the timer is put back to 0, the
    // value that means no countdown.
    if (complete_timer_ > 0) {
        complete_timer_ -= seconds;
        if (complete_timer_ <= 0) {
            complete_timer_ = 0;
            set_complete(true);
        }
    }
}

void RemoveCloudsTaskSceneObject::on_spell_action(const logic::BaseAction& action)
{
    if (is_complete())
        return;
    if (action.id == remove_clouds_spell_id) {
        // The id is what tells the record's type, so this cast is valid only inside the branch
        // that has checked it.
        const auto& spell = static_cast<const NamePairAction&>(action);
        if (spell.group != "global" || spell.name != "fanatizm")
            return;
        open_building();
        complete_timer_ = complete_delay;
    } else if (action.id == remove_clouds_pre_term_id) {
        open_building();
    } else if (action.id == remove_clouds_cheat_id) {
        open_building();
        set_complete(true);
    }
}

std::wstring RemoveCloudsTaskSceneObject::text() const
{
    return task_text("root/tasks/@remove_clouds");
}

} // namespace orvel::kiln_game::sun_vale
