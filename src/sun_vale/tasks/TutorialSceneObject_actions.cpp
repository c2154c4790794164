// The tutorial's answers to the scene's actions and its saved block.
#include "sun_vale/tasks/TutorialSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/logic/CustomAction.h"
#include "game/logic/Game.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/MainBuildingHints.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

// These ids are registered in activate() and told apart in on_action(). Some of the texts, such as
// "spell_applied" and "food_eaten", are spelled out again as separate constants in the task kinds'
// files, so a change to one here has to be made there too.
const logic::ActionId tutorial_opening_action("building_screen_opening");
const logic::ActionId tutorial_opened_action("building_screen_opened");
const logic::ActionId tutorial_closing_action("building_screen_closing");
const logic::ActionId tutorial_job_maked_action("job_maked");
const logic::ActionId tutorial_food_eaten_action("food_eaten");
const logic::ActionId tutorial_waked_up_action("waked_up");
const logic::ActionId tutorial_spell_learned_action("spell_learned");
const logic::ActionId tutorial_spell_applied_action("spell_applied");
const logic::ActionId tutorial_course_enrolled_action("skill_course_enrolled");
const logic::ActionId tutorial_low_morale_action("cant_job_low_morale");
const logic::ActionId tutorial_not_eat_action("not_eat_alarm");

} // namespace

// One handler serves every id, and on_action() does the sorting. The old registrator is dropped
// first, so a repeated activation starts with a new one; if no dispatcher is found, registrator_
// stays empty and nothing is registered.
void TutorialSceneObject::activate()
{
    SceneObject::activate();
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // The handler holds a bare this, so the registrations must not outlast the object;
        // deactivate() drops the registrator for that reason.
        const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
        for (const logic::ActionId& id :
             {tutorial_opening_action, tutorial_opened_action, tutorial_closing_action,
              tutorial_job_maked_action, tutorial_food_eaten_action, tutorial_waked_up_action,
              tutorial_spell_learned_action, tutorial_spell_applied_action, tutorial_course_enrolled_action,
              tutorial_low_morale_action, tutorial_not_eat_action, logic::custom_action_action})
            registrator_->register_action(id, handler);
    }
    // A tip already given is left alone. A missing town, or an owner that is not a Game, also
    // marks the tip as given, because the mode cannot be asked.
    if (!low_morale_tip_shown_) {
        const Scene* owner = town();
        const auto* game = owner ? dynamic_cast<const Game*>(owner->owner()) : nullptr;
        // Casual players cannot fail work for low morale: the tip counts as
        // given.
        low_morale_tip_shown_ = !game || game->game_mode() == 0;
    }
}

void TutorialSceneObject::deactivate()
{
    SceneObject::deactivate();
    // The marker is told to die before the pointer is dropped, since afterwards this object has no
    // way left to reach it.
    if (target_renderable_) {
        target_renderable_->die();
        target_renderable_.reset();
    }
    registrator_.reset();
}

// The id alone decides which type the action is cast to, and the static_casts check nothing, so an
// id must be sent with the type its branch expects. Without a town the action is ignored.
void TutorialSceneObject::on_action(const logic::BaseAction& action)
{
    Scene* owner = town();
    if (!owner)
        return;
    if (action.id == tutorial_opening_action) {
        on_building_opening(action);
    } else if (action.id == tutorial_opened_action) {
        on_building_opened(action);
    } else if (action.id == tutorial_closing_action) {
        on_building_closing(action);
    } else if (action.id == tutorial_job_maked_action) {
        on_job_maked();
    } else if (action.id == tutorial_food_eaten_action) {
        const auto& eaten = static_cast<const NamePairAction&>(action);
        // The meal counts only if the catalogue knows the item and its entry has food set; any
        // other eaten item leaves the tutorial waiting for a meal.
        if (!meal_eaten_ && owner->foods) {
            const auto food = owner->foods->find_item(eaten.group, eaten.name);
            if (food && food->food)
                meal_eaten_ = true;
        }
    } else if (action.id == tutorial_waked_up_action) {
        // With an effective maximum of 80 the page appears at a morale of 60 or less. The flag is
        // set only when the page is shown, so waking up while no_dialog() is false leaves the
        // chance for a later morning.
        if (!morale_desc_shown_ && owner->hero && no_dialog() &&
            owner->hero->params.morale <= 0.75f * owner->hero->effective_max_morale()) {
            morale_desc_shown_ = true;
            show("tutorial/morale_desc");
        }
    } else if (action.id == tutorial_spell_learned_action) {
        // Spells outside the "global" group are ignored. Which flag is raised depends on whether
        // the help dialog was already seen: before it the spell counts as learned, after it as a
        // new one.
        if (static_cast<const NamePairAction&>(action).group == "global") {
            if (!global_spell_help_shown_)
                global_spell_learned_ = true;
            else
                new_global_spell_ = true;
        }
    } else if (action.id == tutorial_spell_applied_action) {
        // Once the mana page has been shown, further casts have nothing left to trigger.
        if (static_cast<const NamePairAction&>(action).group == "global" && !mana_desc_shown_)
            global_spell_applied_ = true;
    } else if (action.id == tutorial_course_enrolled_action) {
        if (course_tip_shown_)
            return;
        // The zero-time update sits between show() and place_balloon() so that the dialogs take in
        // the new page before its balloon is placed; keep the three in this order.
        course_tip_shown_ = true;
        show("tutorial/skill_course_enrolled");
        owner->dialogs().update(0.0f);
        // The balloon goes to the middle of the rectangle carried by the action: left 100, right
        // 180, top 40 and bottom 60 give the point (140, 50).
        const auto& button = static_cast<const NamePairRectAction&>(action);
        place_balloon({(button.left + button.right) / 2, (button.top + button.bottom) / 2}, -1, -1);
    } else if (action.id == tutorial_low_morale_action) {
        // In casual mode activate() has already raised this flag, so the page never appears there.
        if (!low_morale_tip_shown_) {
            low_morale_tip_shown_ = true;
            show("tutorial/cant_work_low_morale");
        }
    } else if (action.id == tutorial_not_eat_action) {
        if (!not_eat_tip_shown_) {
            not_eat_tip_shown_ = true;
            show("tutorial/not_eat_alarm");
        }
    } else if (action.id == logic::custom_action_action) {
        // The order of the tests matters: get_value() fills name, which the last test then
        // compares. This flag also switches how later "spell_learned" actions are recorded.
        const NamedProperties& properties = static_cast<const CustomAction&>(action).properties;
        std::string name;
        if (properties.name == "show_dialog" && properties.get_value("name", name) &&
            name == "global_spell_task_help")
            global_spell_help_shown_ = true;
    }
}

// Gives a hint on the screen that is about to open, work first and food second: a hero who has
// eaten but not finished the work still gets the work hint. No hint is given once both are done,
// without a job, or on a screen that has no work option.
void TutorialSceneObject::on_building_opening(const logic::BaseAction& action)
{
    if (work_done_ && meal_eaten_)
        return;
    const auto& opening = static_cast<const BuildingScreenAction&>(action);
    // The cast gives null for a screen of another kind, which is the normal way such buildings are
    // passed over.
    auto* hints = dynamic_cast<MainBuildingHints*>(opening.screen_control.get());
    if (!hints || !hero_has_job() || !hints->has_work_option())
        return;
    if (!work_done_)
        hints->work_hint();
    else
        hints->eat_hint();
}

void TutorialSceneObject::on_building_opened(const logic::BaseAction& action)
{
    const auto& opened = static_cast<const BuildingScreenAction&>(action);
    const Scene* owner = town();
    // The action names the screen; the building is the one now open.
    const std::string building = owner ? owner->current_building : std::string();
    // Three stages: before a job is taken the building is described, from then until the work is
    // done each opening repeats the "do_work" page, and afterwards buildings are described again.
    // Without a town the building name passed on is empty.
    if (!job_taken_) {
        if (opened.screen == "jobs")
            jobs_screen_opened_ = true;
        describe(building);
    } else if (!work_done_) {
        show("tutorial/do_work");
    } else {
        describe(building);
    }
}

void TutorialSceneObject::on_building_closing(const logic::BaseAction& action)
{
    const auto& closing = static_cast<const BuildingScreenAction&>(action);
    // Leaving the jobs screen turns the page whether or not a job was taken, but only with a job
    // do job_taken_ and the new target change, and they do so before the page turns. Closing
    // "jobs" again later matches neither branch.
    if (closing.screen == "jobs" && !job_taken_) {
        if (hero_has_job()) {
            job_taken_ = true;
            set_target("earn_money", work_building());
        }
        // Any other screen closed before the work is done takes the open dialogs with it, the
        // "do_work" page included.
        next_page();
    } else if (closing.screen != "jobs" && !work_done_) {
        if (Scene* owner = town())
            owner->dialogs().clear();
    }
}

// With a money task of 100, a first shift that leaves the hero at 60 turns the page, and a second
// that brings 110 ends the work. Exactly 100 is enough. If the tasks or the hero are missing, only
// the first-shift step at the end can run.
void TutorialSceneObject::on_job_maked()
{
    if (work_done_)
        return;
    // Every shift, the first included, is weighed against the money task: a
    // shift that meets it ends the work at once, and only a first shift that
    // leaves money to earn turns the dialog to its "work on" page.
    Scene* owner = town();
    if (owner && owner->tasks && owner->hero) {
        for (const auto& task : owner->tasks->current_tasks()) {
            const auto* money = dynamic_cast<const MoneyTaskSceneObject*>(task.get());
            if (!money || owner->hero->money() < money->value())
                continue;
            first_work_seen_ = true;
            // The flag is set before the screen is closed, because on_building_closing() clears
            // the dialogs while it is false. The new page is shown after the clearing, or it would
            // be wiped as well.
            work_done_ = true;
            owner->dialogs().clear();
            run_close_screen();
            show("tutorial/after_work_want_eat", 0.5f);
            set_target("go_eat", "taverna");
            // Returning here leaves the task list at once and skips next_page(), so a first shift
            // that meets the goal does not also turn the page.
            return;
        }
    }
    if (!first_work_seen_) {
        first_work_seen_ = true;
        next_page();
    }
}

// The block has no field names: a value is known by its position alone. The order must match
// read(), and a new field goes at the end together with a higher io_version and its own version
// test there.
void TutorialSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SceneObject::write(stream);
    for (const bool flag :
         {started_, town_hall_visited_, job_taken_, earn_money_shown_, work_done_, meal_eaten_, slept_})
        stream.write_bool(flag);
    stream.write_bool(eat_reminder_shown_);
    stream.write_bool(morale_desc_shown_);
    orvel::io::write_string_set(stream, buildings_to_describe_);
    for (const bool flag : {global_spell_help_shown_, global_spell_learned_, mana_desc_shown_,
                            global_spell_applied_, first_work_seen_, earn_money_balloon_placed_})
        stream.write_bool(flag);
    stream.write_string(target_building_);
    stream.write_bool(task_button_help_shown_);
    stream.write_string(target_name_);
    // Fills the slot that read() takes into a local and discards; without it the duel tips would
    // be read from the wrong place.
    stream.write_raw32(std::int32_t{0});
    // The number of tips is not stored, so the size of duel_tips_ is itself part of the format.
    for (const bool tip : duel_tips_)
        stream.write_bool(tip);
    stream.write_bool(course_tip_shown_);
    stream.write_bool(low_morale_tip_shown_);
    stream.write_bool(not_eat_tip_shown_);
}

// Each test admits the fields added in that version, and a field absent from an older block keeps
// the value the object already had. A version 8 block, for example, ends with target_name_, so the
// duel tips and everything after them stay untouched.
void TutorialSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    SceneObject::read(stream);
    // Pointers are listed here, where write() lists values, because a list of bools would hold
    // copies and the fields would never be filled.
    for (bool* flag : {&started_, &town_hall_visited_, &job_taken_, &earn_money_shown_, &work_done_,
                       &meal_eaten_, &slept_})
        stream.read_bool(*flag);
    if (version >= 1) {
        stream.read_bool(eat_reminder_shown_);
        stream.read_bool(morale_desc_shown_);
        // The set reader grows the set as its names arrive and stops at the
        // first failed read, so a damaged count cannot take room up front.
        orvel::io::read_string_set(stream, buildings_to_describe_);
    }
    if (version >= 2)
        for (bool* flag : {&global_spell_help_shown_, &global_spell_learned_, &mana_desc_shown_,
                           &global_spell_applied_, &first_work_seen_, &earn_money_balloon_placed_})
            stream.read_bool(*flag);
    // Blocks before version 3 carry one more set of names that is no longer used. It is still
    // read, so that the stream stands at the end of the block for whatever follows.
    if (version < 3) {
        std::set<std::string> dropped;
        orvel::io::read_string_set(stream, dropped);
    }
    if (version >= 4)
        stream.read_string(target_building_);
    // Version 5 alone has this flag; it is consumed and dropped for the same reason. Versions 4
    // and 6 hold the same fields as each other.
    if (version == 5) {
        bool dropped = false;
        stream.read_bool(dropped);
    }
    if (version >= 7)
        stream.read_bool(task_button_help_shown_);
    if (version >= 8)
        stream.read_string(target_name_);
    if (version >= 9) {
        std::int32_t reserved = 0;
        stream.read_raw32(reserved);
        for (bool& tip : duel_tips_)
            stream.read_bool(tip);
    }
    if (version >= 10)
        stream.read_bool(course_tip_shown_);
    if (version >= 11)
        stream.read_bool(low_morale_tip_shown_);
    if (version >= 12)
        stream.read_bool(not_eat_tip_shown_);
    // The welcome is not stored: it was given once the marker leads to the
    // town hall or the hall was reached, and a continued game must not give
    // it again.
    if (town_hall_visited_ || target_name_ == "visit_ratusha")
        task_panel_shown_ = true;
}

} // namespace orvel::kiln_game::sun_vale
