/*
 * Decides when a tutorial hint starts, shows it through the overlay control and remembers which
 * hints are done. Requests go through add_action, which lets one pass only when the tutorial runs,
 * no hint is current and the named one is not complete. start then tags the screen, runs the
 * hint's "on_start" list and opens the overlay; complete_action undoes this, records the name and
 * runs "on_complete". on_update polls the town each frame and makes requests of its own, so the
 * order of its checks is also their priority.
 */
#include "ash_hollow/tasks/AHTutorialSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "ash_hollow/tasks/TutorialView.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGameSession.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHTutorialSceneObject, 3>
    tutorial_registration("class orvel::kiln_game::ash_hollow::AHTutorialSceneObject");

// A quest someone in town still offers: the quests object keeps a quest
// among its active ones until it is complete, so the one whose tasks run
// now is no offer any more, and telling of it right after it was accepted
// would send the player looking for another.
bool quest_on_offer(const sun_vale::QuestsSceneObject& quests)
{
    const std::string running = quests.current_quest_name();
    return std::any_of(quests.active_quests.begin(), quests.active_quests.end(),
                       [&running](const std::string& quest) { return quest != running; });
}

const std::string actions_path = "root/scenes/main/tutorial/actions";

void log_line(const std::string& line)
{
    if (orvel::LogMessage m = log_channel(LayerChannel::tutorial_scene_object).message(); m.stream)
        *m.stream << line << std::endl;
}

// A maximum of zero or less counts as full, so a hero whose limits are not set does not look low
// on morale or magic.
float ratio(float value, float max)
{
    return max > 0.0f ? value / max : 1.0f;
}

} // namespace

// One maker shared by the whole program, built on first use and returned by reference so that it
// can be assigned. While it is empty, set_up_control makes no overlay.
TutorialViewMaker& tutorial_view_maker()
{
    static TutorialViewMaker maker;
    return maker;
}

AHTutorialSceneObject::AHTutorialSceneObject() = default;

// registrations_ is left out on purpose: the source's handlers capture the source's this, so a
// copy holding them would keep the wrong object listening. A new field has to be added to this
// list by hand, or copies silently get its default.
AHTutorialSceneObject::AHTutorialSceneObject(const AHTutorialSceneObject& other)
    : sun_vale::SceneObject(other),
      control_(other.control_),
      screen_(other.screen_),
      current_action_(other.current_action_),
      completed_actions_(other.completed_actions_),
      jobs_done_(other.jobs_done_),
      walk_speed_mark_(other.walk_speed_mark_),
      enabled_(other.enabled_),
      spell_learned_pending_(other.spell_learned_pending_),
      reserved_(other.reserved_),
      hidden_quest_seen_(other.hidden_quest_seen_),
      watch_building_jobs_(other.watch_building_jobs_)
{
}

AHTutorialSceneObject::~AHTutorialSceneObject() = default;

boost::shared_ptr<AHTutorialSceneObject> AHTutorialSceneObject::find(const logic::BaseScene* scene)
{
    return find_scene_object<AHTutorialSceneObject>(scene);
}

sun_vale::Scene* AHTutorialSceneObject::town() const
{
    return dynamic_cast<sun_vale::Scene*>(scene());
}

// Two switches must both be on: the layer's configuration, asked on each call, and enabled_, which
// activate takes from the user's profile.
bool AHTutorialSceneObject::running() const
{
    return layer_config::tutorial_enabled.get() && enabled_;
}

// A refused request leaves no trace, not even a log line. Callers that need the hint later must
// ask again themselves.
void AHTutorialSceneObject::add_action(const std::string& name)
{
    if (!running() || has_active_action() || is_action_complete(name))
        return;
    log_line("Attempt to add tutorial action: " + name);
    start(name);
}

void AHTutorialSceneObject::start(const std::string& name)
{
    // Set before the list runs, so that a request made by the "on_start" actions meets an active
    // hint and is dropped instead of starting a second one inside this call.
    current_action_ = name;
    tag_screen("tutorial", name);
    run_list(name, "on_start");
    if (control_) {
        control_->open_action(name);
        control_->set_visible(true);
    }
    log_line("Tutorial action: " + name + " activated");
    WebStatistics::instance().post_event("tutorial&action=" + name);
    // Nothing to show and nothing to click to close it: the overlay would
    // swallow every click for good. Closed as the player would close it.
    if (control_ && !control_->has_spots()) {
        log_line("Tutorial action: " + name + " has no spots and is closed at once");
        complete_action(name);
    }
}

void AHTutorialSceneObject::deactivate_action()
{
    // Copied because the member is cleared before the closing log line needs the name.
    const std::string ended = current_action_;
    current_action_.clear();
    tag_screen("", "");
    if (control_)
        control_->close();
    log_line("Tutorial action: " + ended + " deactivated");
}

void AHTutorialSceneObject::complete_action(const std::string& action)
{
    // The overlay may pass the current action itself, which ending clears.
    const std::string name = action;
    // Ending comes first so that the "on_complete" list can request the next hint: add_action
    // would refuse it while this one is current. The name is recorded before that list runs, so
    // the list cannot start the same hint again.
    deactivate_action();
    completed_actions_.insert(name);
    run_list(name, "on_complete");
    if (name == "about-building") {
        const sun_vale::Scene* owner = town();
        const float speed = owner && owner->hero ? owner->hero->subject_walker().speed() : 0.0f;
        // A speed above 100 gives 0.02, anything else 1.4. A speed of exactly 100 falls to 1.4,
        // and so does a missing town or hero, which counts as speed 0.
        walk_speed_mark_ = speed > 100.0f ? 0.02f : 1.4f;
    }
}

void AHTutorialSceneObject::tag_screen(const std::string& group, const std::string& location)
{
    // The screen is held weakly, so tagging does nothing once it has been destroyed.
    if (const boost::shared_ptr<orvel::kiln::ScreenControl> screen = screen_.lock())
        screen->set_heatmap(group, location);
}

void AHTutorialSceneObject::run_list(const std::string& name, const char* list)
{
    sun_vale::Scene* owner = town();
    if (!owner)
        return;
    // For the hint "helper" and the list "on_start" this reads the property "on_start" under
    // "root/scenes/main/tutorial/actions/helper", with the scene's name as the property manager
    // id. A hint without such a list is normal and runs nothing.
    const std::string path = actions_path + "/" + name;
    orvel::kiln::KilnPropertyHolder holder(path, owner->name());
    const std::string text = holder.value(list, "");
    if (text.empty())
        return;
    sun_vale::ActionVector actions;
    sun_vale::read_action_list(text, path, owner->name(), actions);
    sun_vale::dispatch_custom_actions(actions, owner);
}

// Since one hint at most can be current, the first request that passes wins the frame and the
// later ones are dropped. The order is hidden quest, building job, quests on offer, learned spell,
// potions. The base update runs even while the tutorial is switched off.
void AHTutorialSceneObject::on_update(float seconds)
{
    sun_vale::SceneObject::on_update(seconds);
    sun_vale::Scene* owner = town();
    if (!owner || !running())
        return;
    if (!hidden_quest_seen_ && owner->quests && owner->quests->current_quest_name() == "quest_3") {
        add_action("hidden-quest-appeared");
        // Asked once per game, also when the request was dropped.
        hidden_quest_seen_ = true;
    }
    // Building and quest hints wait until current_building is empty. Their conditions are tested
    // again each frame, so a request dropped now is repeated on a later frame as long as the
    // condition holds.
    if (watch_building_jobs_ && owner->current_building.empty())
        check_building_job();
    if (owner->current_building.empty() && !is_action_complete("quests-available") && owner->quests &&
        quest_on_offer(*owner->quests))
        add_action("quests-available");
    if (spell_learned_pending_ && !is_action_complete("spell-learned")) {
        // Cleared before the request, so each learned spell leads to one request at most, whether
        // or not it is accepted.
        spell_learned_pending_ = false;
        add_action("spell-learned");
    }
    check_potions();
}

void AHTutorialSceneObject::check_building_job()
{
    // Not tested for null here: on_update has already checked the town before calling.
    const sun_vale::Scene* owner = town();
    if (!owner->hero || !owner->jobs || owner->hero->job_name().empty())
        return;
    const sun_vale::JobsSceneObject::JobPtr job = owner->jobs->find_job(owner->hero->job_name());
    if (!job || (job->building != "church" && job->building != "crypt"))
        return;
    const boost::shared_ptr<sun_vale::BuildingSceneObject> building = owner->find_building(job->building).lock();
    // Gives "building-job-church" or "building-job-crypt", two separate hints that are each
    // completed on their own.
    const std::string action = "building-job-" + job->building;
    if (building && building->is_enabled() && !is_action_complete(action))
        add_action(action);
}

// Called each frame and also when an item is added to the inventory, so it repeats the town test
// that on_update has made. Being switched off is left to add_action.
void AHTutorialSceneObject::check_potions()
{
    const sun_vale::Scene* owner = town();
    if (!owner || !owner->hero || is_action_complete("first-potion-bought"))
        return;
    const sun_vale::HeroSceneObject& hero = *owner->hero;
    const float morale = ratio(hero.params.morale, hero.effective_max_morale());
    const float magic = ratio(hero.params.magic_units, hero.effective_max_magic_units());
    static const std::array<const char*, 3> morale_potions{"crypt_potion_2", "crypt_potion_3", "crypt_potion_4"};
    static const std::array<const char*, 3> magic_potions{"crypt_potion_1", "crypt_potion_3", "crypt_potion_5"};
    const std::array<const char*, 3>* potions = nullptr;
    // Morale has precedence. With morale 30 of 100 the ratio 0.3 is below 0.4, so only the morale
    // potions are looked for, even if magic is lower still. At morale 50 of 100 and magic 30 of
    // 100 the magic list is used. "crypt_potion_3" is in both lists.
    if (morale < low_ratio)
        potions = &morale_potions;
    else if (magic < low_ratio)
        potions = &magic_potions;
    if (!potions || !owner->inventory)
        return;
    for (const char* potion : *potions)
        if (owner->inventory->contains_item(potion)) {
            add_action("first-potion-bought");
            return;
        }
}

// The field order is the stored format and has to match read. A new field goes at the end, with a
// higher io_version and its own version test in read.
void AHTutorialSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    sun_vale::SceneObject::write(stream);
    orvel::io::write_string_set(stream, completed_actions_);
    stream.write_raw32(jobs_done_);
    stream.write_float(walk_speed_mark_);
    stream.write_bool(spell_learned_pending_);
    stream.write_bool(reserved_);
    stream.write_bool(hidden_quest_seen_);
    stream.write_bool(watch_building_jobs_);
}

void AHTutorialSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    const char* const block = "AHTutorialSceneObject";
    sun_vale::SceneObject::read(stream);
    orvel::io::read_string_set(stream, completed_actions_);
    // Each test covers the fields that version added. A version 1 block, for example, yields the
    // done set and the job count, and the four fields of version 2 and the last flag keep the
    // values they had.
    if (version >= 1)
        stream.read_raw32(jobs_done_);
    if (version >= 2) {
        read_number(stream, walk_speed_mark_, 0.0f, std::numeric_limits<float>::max(), 0.0f);
        read_flag(stream, spell_learned_pending_, block, "spell_learned");
        read_flag(stream, reserved_, block, "reserved");
        read_flag(stream, hidden_quest_seen_, block, "hidden_quest_seen");
    }
    if (version >= 3)
        read_flag(stream, watch_building_jobs_, block, "watch_building_jobs");
}

} // namespace orvel::kiln_game::ash_hollow
