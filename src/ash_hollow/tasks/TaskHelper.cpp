/*
 * Turns a task into a message box with advice and runs that box until it has slid away. show_help
 * drops the previous box, lets choose_help aim the requirements helper and fill box_ and
 * building_, then calls show_box if there is a box. update polls the box each frame, sends the
 * hero on "yes" and calls reset once the box is hidden. building_ carries the destination from the
 * choice to the answer, and location_pushed_ pairs the push in show_box with the pop in reset.
 */
#include "ash_hollow/tasks/TaskHelper.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/tasks/TaskHelpActions.h"
#include "ash_hollow/tasks/TaskHelperControl.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/Dispatchers.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/SceneLookups.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/TextParams.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/creatures/DemonTaskSceneObject.h"
#include "sun_vale/creatures/InquisitorsTaskSceneObject.h"
#include "sun_vale/creatures/LakeAndOctopusTaskSceneObject.h"
#include "sun_vale/creatures/PaladinsTaskSceneObject.h"
#include "sun_vale/creatures/PeasantsTaskSceneObject.h"
#include "sun_vale/creatures/WolfTaskSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/AltarTaskSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/map/MapItemsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/kinds/ApplySpellTaskSceneObject.h"
#include "sun_vale/tasks/kinds/EatFoodTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HaveFunTaskSceneObject.h"
#include "sun_vale/tasks/kinds/LearnSkillCourseTaskSceneObject.h"
#include "sun_vale/tasks/kinds/LearnSpellTaskSceneObject.h"
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SkillValueTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WatchPerformanceTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyFurnitureTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyGoodsTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyPetTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyVehicleTaskSceneObject.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"
#include "webstats/LocationTracker.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace sv = sun_vale;

namespace {

// The key under which show_box registers the box and update asks about it, so both must use this
// same name. It is no design name; those are passed to make_task_helper_control.
const char* const task_help_box = "message_box_screen";

std::wstring task_help_text(const std::string& path)
{
    return sv::screen_text(path);
}

std::wstring task_help_building_text(const std::string& building)
{
    return task_help_text("root/building_desc/@" + building);
}

// Describes which requirement is meant, not how much of it: value stays 0 even for a skill task,
// whose amount appears only in the box's text.
sv::RequirementData task_help_requirement(std::int32_t type, const std::string& group,
                                          const std::string& name)
{
    sv::RequirementData requirement;
    requirement.type = type;
    requirement.group = group;
    requirement.name = name;
    requirement.allowed = true;
    requirement.value = 0.0f;
    return requirement;
}

} // namespace

TaskHelper::TaskHelper(sv::Scene* scene)
    : scene_(scene), arrive_controller_(std::make_unique<sv::MoveControlsController>(
                         "root/common/arrive_controllers/task_help", texts::common_property_manager_id))
{
}

TaskHelper::~TaskHelper()
{
    building_.clear();
    arrive_controller_.reset();
    box_.reset();
}

void TaskHelper::reset()
{
    // The flag makes the pop happen once per shown box. show_help calls reset even when no box was
    // up, and an unconditional pop would then take away a location pushed by someone else.
    if (location_pushed_) {
        location_pushed_ = false;
        orvel::web_location_pop();
    }
    box_.reset();
    building_.clear();
    close_requested = false;
}

// Does nothing without a task or a scene. A complete task gets a plain "ok" box and skips
// choose_help, so the requirements helper is left alone and building_ stays empty.
void TaskHelper::show_help(const boost::shared_ptr<sv::BaseTaskSceneObject>& task)
{
    if (!task || !scene_)
        return;
    // Has to come before the choice: choose_help reports "no box" by leaving box_ null, so a box
    // left from the last task would be shown again, and an old building_ could send the hero to
    // the wrong place.
    reset();
    if (task->is_complete()) {
        box_ = make_task_helper_control(texts::ok, *scene_, "task_help_dialog",
                                        task_help_text("root/messages/@task_complete_help"), false);
        show_box();
        return;
    }
    choose_help(*task);
    if (box_)
        show_box();
}

// Works in two passes. The first chain, where the first matching kind wins, aims the requirements
// helper and may change the text or the place. After it, a task whose building exists gets the
// common "yes; no" box and returns; the remaining kinds get their own message from the second
// chain. A kind found in neither chain and without a building leaves box_ null.
void TaskHelper::choose_help(sv::BaseTaskSceneObject& task)
{
    std::string place = task.target_building();
    // The buildings are the scene's named objects.
    auto building_object = scene_->find_building(place).lock();
    // Posted before the chain below, so building_name is the task's own target even when an
    // unlearned spell later changes place to "castle".
    WebStatistics::instance().post_event("task_help&task_set_name=" + task.task_set_name() +
                                         "&task_name=" + task.task_name() + "&building_name=" + place);
    std::string text_path = "root/messages/@task_help";
    sv::RequirementsHelperSceneObject* helper = scene_->requirements_helper.get();
    // Takes the tab before the building, while set_target wants the building first. Without a
    // helper both lambdas do nothing and the box is still chosen.
    auto target = [helper](const std::string& tab, const std::string& building, const std::string& group,
                           const std::string& sub_group, const std::string& item) {
        if (helper)
            helper->set_target(building, tab, group, sub_group, item);
    };
    auto target_requirement = [helper](const sv::RequirementData& requirement) {
        if (helper)
            helper->set_requirement_target(requirement);
    };

    if (auto* spell = dynamic_cast<sv::LearnSpellTaskSceneObject*>(&task)) {
        target_requirement(
            task_help_requirement(sv::requirement_spell_learned, spell->spell_group(), spell->spell_name()));
    } else if (auto* food = dynamic_cast<sv::EatFoodTaskSceneObject*>(&task)) {
        target("foods", place, food->food_group(), "", food->food_name());
    } else if (auto* goods = dynamic_cast<sv::BuyGoodsTaskSceneObject*>(&task)) {
        // The mansion has the plain "goods" tab and other buildings "goods1". For furniture below
        // it is the mansion that has the suffixed tab, so the two conditions cannot be merged.
        target(place == "mansion" ? "goods" : "goods1", place, goods->goods_group(), "", goods->goods_name());
    } else if (auto* show = dynamic_cast<sv::WatchPerformanceTaskSceneObject*>(&task)) {
        target("performances", place, show->performance_group(), show->performance_sub_group(),
               show->performance_name());
    } else if (auto* course = dynamic_cast<sv::LearnSkillCourseTaskSceneObject*>(&task)) {
        target_requirement(task_help_requirement(sv::requirement_skill_course_learned, course->course_group(),
                                                 course->course_name()));
    } else if (auto* furniture = dynamic_cast<sv::BuyFurnitureTaskSceneObject*>(&task)) {
        const sv::BuyItemFilter& item = furniture->filter();
        target(place == "mansion" ? "furnitures1" : "furnitures", place, item.group, item.sub_group,
               item.name);
    } else if (auto* pet = dynamic_cast<sv::BuyPetTaskSceneObject*>(&task)) {
        const sv::BuyItemFilter& item = pet->filter();
        target("pets", place, item.group, item.sub_group, item.name);
    } else if (auto* vehicle = dynamic_cast<sv::BuyVehicleTaskSceneObject*>(&task)) {
        target("vehicles", place, vehicle->vehicle_group(), "", vehicle->vehicle_name());
    } else if (dynamic_cast<sv::MoneyTaskSceneObject*>(&task)) {
        // The text changes for every money task, but the helper gets a target only when the hero's
        // job is found in the catalogue.
        text_path = "root/messages/@money_task_help";
        const std::string job = scene_->hero ? scene_->hero->job_name() : std::string();
        if (scene_->jobs)
            if (const auto record = scene_->jobs->find_job(job))
                target("do_work", record->building, "", "", "");
    } else if (auto* apply = dynamic_cast<sv::ApplySpellTaskSceneObject*>(&task)) {
        // Units the catalogue records for the spell, 0 when none.
        float recorded = 0.0f;
        const auto record =
            scene_->spells ? scene_->spells->find_item(apply->spell_group(), apply->spell_name()) : nullptr;
        if (record)
            scene_->spells->get_learn_progress(apply->spell_group(), apply->spell_name(), recorded);
        // The spell still has units to learn, so the advice becomes to learn it first. With
        // learn_units 10 and 4 recorded, place turns into "castle"; with 10 recorded the task
        // keeps its own place. building_object must be looked up again along with place, because
        // the common box below depends on both.
        if (record && record->learn_units > recorded) {
            text_path = "root/messages/@apply_spell_task_help";
            place = "castle";
            building_object = scene_->find_building(place).lock();
            target("spells", "castle", apply->spell_group(), "", apply->spell_name());
        }
    } else if (auto* skill = dynamic_cast<sv::SkillValueTaskSceneObject*>(&task)) {
        const sv::RequirementData requirement =
            task_help_requirement(sv::requirement_enough_skill, "", skill->skill_name());
        target_requirement(requirement);
        // The building comes from the requirement, not from the task, so "yes" has a destination
        // even when the task names no building. If the task's own building does exist, the common
        // block below replaces both this box and building_.
        building_ = sv::get_building_by_requirement(requirement);
        orvel::TextParams params;
        params.set_text(L"%building_name%", task_help_building_text(building_));
        params.set_text(L"%skill_name%", task_help_text("root/skill_names/@" + skill->skill_name()));
        params.set_float(L"%value%", skill->value());
        box_ = make_task_helper_control(texts::yes_no, *scene_, "skill_value_task_help_dialog",
                                        sv::screen_text("root/messages/@skill_value", params), true);
    }

    // Gathering tasks are kept out even when their building exists, so that they reach the message
    // for their item in the second chain.
    if (building_object && !dynamic_cast<sv::GatherItemsTaskSceneObject*>(&task)) {
        orvel::TextParams params;
        params.set_text(L"%task_desc%", task.text());
        box_ = make_task_helper_control(texts::yes_no, *scene_, "task_help_dialog",
                                        sv::screen_text(text_path, params), true);
        building_ = place;
        return;
    }

    // An "ok" box with a fixed text. building_ is not set, so closing such a box sends the hero
    // nowhere.
    auto plain = [this](const std::string& path) {
        box_ = make_task_helper_control(texts::ok, *scene_, "task_help_dialog", task_help_text(path), true);
    };
    if (dynamic_cast<sv::AltarTaskSceneObject*>(&task)) {
        plain("root/messages/@altar_task_help");
    } else if (auto* spend = dynamic_cast<sv::SpendMoneyTaskSceneObject*>(&task)) {
        // Picks the first building, in the task's order, where money is still to be spent. With 0
        // left for the first and 50 for the second, the box names the second and "yes" leads
        // there. When nothing is left anywhere, box_ stays null and no box appears.
        for (const std::string& building : spend->buildings())
            if (spend->remaining_money(building) > 0.0f) {
                orvel::TextParams params;
                params.set_text(L"%building_name%", task_help_building_text(building));
                box_ = make_task_helper_control(
                    texts::yes_no, *scene_, "spend_money_task_help_dialog",
                    sv::screen_text("root/messages/@spend_money_task_help", params), true);
                building_ = building;
                break;
            }
    } else if (dynamic_cast<sv::WolfTaskSceneObject*>(&task)) {
        plain("root/messages/@wolf_task_help");
    } else if (dynamic_cast<sv::PeasantsTaskSceneObject*>(&task)) {
        plain("root/messages/@peasants_task_help");
    } else if (dynamic_cast<sv::InquisitorsTaskSceneObject*>(&task)) {
        plain("root/messages/@inquisitors_task_help");
    } else if (dynamic_cast<sv::DemonTaskSceneObject*>(&task)) {
        plain("root/messages/@demon_task_help");
    } else if (dynamic_cast<sv::LakeAndOctopusTaskSceneObject*>(&task)) {
        plain("root/messages/@lake_and_octopus_task_help");
    } else if (dynamic_cast<sv::PaladinsTaskSceneObject*>(&task)) {
        plain("root/messages/@paladins_task_help");
    } else if (dynamic_cast<sv::ApplySpellTaskSceneObject*>(&task)) {
        // Reached only when no building was found for the task. The help here is the spell screen
        // itself: both closes are dispatched before the open, and box_ stays null, so show_help
        // shows no box over it.
        dispatch_close_screen(*scene_);
        dispatch_close_building_screen(*scene_);
        dispatch_open_screen(*scene_, "use_spell");
    } else if (auto* gather = dynamic_cast<sv::GatherItemsTaskSceneObject*>(&task)) {
        // The first item completes the message's name, so "herb" would give
        // "gather_items_task_help_herb". The check is needed because begin() of an empty container
        // must not be dereferenced.
        if (!gather->items().empty())
            plain("root/messages/@gather_items_task_help_" + *gather->items().begin());
    } else if (dynamic_cast<sv::MapItemsTaskSceneObject*>(&task)) {
        box_ = make_task_helper_control(texts::ok, *scene_, "map_items_task_help_dialog", task.help_text(),
                                        true);
    } else if (dynamic_cast<sv::HaveFunTaskSceneObject*>(&task)) {
        plain("root/messages/@have_fun_task_help");
    }
}

// Needs box_ set. The box is sized to its content first, as both end points of the slide are
// computed from that size.
void TaskHelper::show_box()
{
    const orvel::math::Dimensions2<int> size = box_->content_size();
    box_->set_dimensions(size);
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int width = app ? app->EffectiveWidth() : sv::window_width();
    const int height = app ? app->EffectiveHeight() : sv::window_height();
    // Centres the box. In a 1024 by 768 window a 400 by 200 box rests at (312, 284) and starts at
    // (312, -200), with its lower edge exactly at the top of the screen.
    const orvel::math::Point2<int> shown{(width - size.width) / 2, (height - size.height) / 2};
    logic::scene_dispatcher(*scene_).dispatch(AttachControlEvent(box_.get(), 2, 1));
    const orvel::math::Point2<int> hidden{shown.x, -size.height};
    arrive_controller_->add_control(task_help_box, box_, shown, hidden);
    // Placed at the hidden point before show, so that the slide starts above the screen.
    box_->set_position(hidden);
    arrive_controller_->show(task_help_box);
    orvel::web_location_push("task_help");
    location_pushed_ = true;
}

void TaskHelper::update(float seconds)
{
    if (!box_)
        return;
    // The closing branch is entered again on each frame until the box is hidden, so its steps must
    // bear repetition.
    if (box_->is_closed() || box_->dismissed() || close_requested) {
        if (box_->pressed_button() == texts::yes && !building_.empty()) {
            dispatch_move_hero_to_building(*scene_, building_);
            // Emptying the name makes the answer count once; otherwise the hero would be sent
            // again on every frame of the slide. The screen is closed even when the move did
            // nothing because that building was already the current one.
            building_.clear();
            dispatch_close_screen(*scene_);
        }
        if (!arrive_controller_->is_hiding(task_help_box))
            arrive_controller_->hide(task_help_box);
        // The box is released only after the slide has ended. reset also clears close_requested,
        // which would otherwise close the next box as soon as it appeared.
        if (arrive_controller_->is_hidden(task_help_box)) {
            reset();
            return;
        }
    }
    // Moves the slide in both directions, so closing frames must get here too or the box would
    // never become hidden.
    arrive_controller_->on_update(seconds);
}

} // namespace orvel::kiln_game::ash_hollow
