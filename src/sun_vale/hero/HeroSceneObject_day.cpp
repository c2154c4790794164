// The hero's day: activation, the start-up values of a fresh hero, every
// frame, the day end, the morning and the actions the hero answers.
#include "sun_vale/hero/HeroSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/BaseGame.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/Game.h"
#include "orvel/ListText.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/characters/SubjectCreater.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/characters/SubjectImageGenerator.h"
#include "sun_vale/characters/SubjectRenderable.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/hero/NotEatAlarm.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/info/SleepScreenControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

namespace {

// An id needs a place in three spots to work: here, in the list activate registers with the
// dispatcher, and in a branch of on_action that compares against it.
const logic::ActionId hero_custom_action_id("custom_action");
const logic::ActionId hero_begin_moving_action_id("hero_begin_moving_to_building");
const logic::ActionId hero_character_modified_id("character_modified");
const logic::ActionId hero_increase_speed_id("increase_hero_speed");
const logic::ActionId hero_decrease_speed_id("decrease_hero_speed");
const logic::ActionId hero_cheat_add_gold_id("cheat_add_gold");

// "max" gives the top, anything else its number (0 for text that is none).
float hero_max_or_number(const std::string& text, float top)
{
    // The number is not held to the top: with a top of 100, "max" gives 100 and "40" gives 40, but
    // "150" gives 150.
    return text == "max" ? top : static_cast<float>(std::atof(text.c_str()));
}

void hero_log_line(const std::string& line)
{
    orvel::LogMessage message = log_channels::hero().message();
    if (!message.stream)
        return;
    *message.stream << line << std::endl;
}

// Null when the object has no scene and also when its scene is of another type, so callers test
// the result before using the town's tables.
Scene* hero_town_of(logic::BaseSceneObject& object)
{
    return dynamic_cast<Scene*>(object.scene());
}

// Mode 0 is also the answer without a scene or when its owner is not a Game, so such a hero gets
// the mode 0 treatment in relax_at_home and at the day's end.
std::int32_t hero_game_mode_of(logic::BaseScene* scene)
{
    const auto* game = scene ? dynamic_cast<const Game*>(scene->owner()) : nullptr;
    return game ? game->game_mode() : 0;
}

} // namespace

// The event takes a raw pointer, so the callers first store the control in one of the hero's
// shared pointers. Without a dispatcher nothing is attached.
void HeroSceneObject::dispatch_attach(orvel::kiln::Control* control)
{
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(control, 2, 0));
}

void HeroSceneObject::dispatch_plain(const char* id)
{
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(logic::BaseAction(logic::ActionId(id)));
}

// Counting a missing mover as "hidden" lets news_step put a closed page away at once instead of
// waiting for a slide that will never run.
bool HeroSceneObject::slide_hidden(const std::string& slide) const
{
    return !move_controls || move_controls->is_hidden(slide);
}

bool HeroSceneObject::slide_hiding(const std::string& slide) const
{
    return move_controls && move_controls->is_hiding(slide);
}

// Joins the hero to its scene: walker, picture, action handlers and, for a fresh hero, the skills.
// The start values come later, in the first on_update, because start_pending is tested there and
// not here.
void HeroSceneObject::activate()
{
    SubjectSceneObject::activate();
    Scene* town = hero_town_of(*this);
    walker.set_blocked_points(town ? &town->task_characters : nullptr);
    walker.set_listener(walk_listener.get());
    // Zero stands for "no timed bonus". The raised speed is kept in its own field so that it can
    // be given to the walker again here; clear_day_flags zeroes it when the bonus ends.
    if (bonus_speed != 0)
        walker.set_speed(bonus_speed);
    if (!walker.current_point().empty())
        walker.go_to_point(walker.current_point(), true);
    // Building the picture needs the town's resources, so without a town image_ready stays false,
    // and compose_head and record_start_part_sets do nothing. The flag also keeps a picture that
    // is already built from being built again.
    if (!image_ready && image && town) {
        const boost::shared_ptr<orvel::kiln::ImageLoader> loader =
            gui::make_game_resources_image_loader(game_resources(*town));
        image->create(character_gui_path("hero"), "hero", image_set, loader.get());
        image_ready = true;
    }
    // The handlers capture this, which ties them to the hero's active time: deactivate drops the
    // registrator, and activate makes a new one.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id :
             {hero_custom_action_id, hero_begin_moving_action_id, hero_character_modified_id,
              hero_increase_speed_id, hero_decrease_speed_id, hero_cheat_add_gold_id})
            registrator->register_action(id, [this](const logic::BaseAction& action) { on_action(action); });
    }
    // Only for a hero not marked as loaded: on_skills_property empties the skills before it fills
    // them, so running it on a restored hero would replace the stored skills with the scene's
    // starting ones.
    if (!loaded && town) {
        orvel::kiln::KilnPropertyHolder holder(scene_params_path(town->name()), town->name());
        holder.value("skills", "",
                     orvel::properties::make_property_value_updater<std::string>(
                         [this](const std::string& list) { on_skills_property(list); }));
    }
}

// Rebuilds the whole skill table from the list. Each listed skill has its own property folder
// below the scene, and an absent entry gives a value of 10 or a maximum of 100. Without a scene
// the present skills stay as they are.
void HeroSceneObject::on_skills_property(const std::string& list)
{
    const logic::BaseScene* town = scene();
    if (!town)
        return;
    // Names and values are two views of the same skills, so they are emptied together; a name left
    // behind would have no value.
    skills.names.clear();
    skills.values.clear();
    const std::string folder =
        orvel::kiln::startup_config::design_mode.get() ? "/skills-design-mode/" : "/skills/";
    std::vector<std::string> names;
    orvel::split_list(names, list);
    for (const std::string& skill : names) {
        orvel::kiln::KilnPropertyHolder holder(scene_path(town->name()) + folder + skill, town->name());
        const float value = holder.float_value("value", 10.0f);
        const float top = holder.float_value("max_value", 100.0f);
        set_skill_value(skill, value);
        set_skill_max(skill, top);
    }
}

// A maker may return no icon, and then nothing is added. An icon that was made is held by the hero
// as well as sent to the scene, so that deactivate can end it.
void HeroSceneObject::on_ready()
{
    SubjectSceneObject::on_ready();
    logic::BaseScene* town = scene();
    if (!town)
        return;
    logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
    job_icon = layer_control_makers().make_job_icon(*town);
    if (job_icon && dispatcher)
        dispatcher->dispatch(AddRenderableEvent(job_icon, 0, 1));
    home_icon = layer_control_makers().make_home_icon(*town);
    if (home_icon && dispatcher)
        dispatcher->dispatch(AddRenderableEvent(home_icon, 0, 1));
}

// Undoes what activate and the day set up. The parameters, skills and image description stay, so a
// later activate can build the picture again.
void HeroSceneObject::deactivate()
{
    SubjectSceneObject::deactivate();
    if (image_ready && image)
        image->release();
    // Must be cleared along with the release, or the next activate would skip create and
    // compose_head would work on a released picture.
    image_ready = false;
    news_box.reset();
    put_away_news();
    stat_screen.reset();
    sleep_screen.reset();
    registrator.reset();
    // The icons were also handed out through AddRenderableEvent, so dropping the hero's pointers
    // would not be enough to end them; die() is called first.
    for (boost::shared_ptr<BaseRenderable>* icon : {&job_icon, &home_icon}) {
        if (*icon)
            (*icon)->die();
        icon->reset();
    }
}

// Runs once, from the first on_update while start_pending is set. The order matters: maxima first,
// then vehicle, picture and faculty, then the budgets measured against the resulting tops, and
// last the start actions and the quest or task set, which thus meet a complete hero.
void HeroSceneObject::read_start_values()
{
    Scene* town = hero_town_of(*this);
    if (!town)
        return;
    const bool design = orvel::kiln::startup_config::design_mode.get();
    const std::string path = scene_params_path(town->name());
    orvel::kiln::KilnPropertyHolder holder(path, town->name());
    const std::string point = holder.value("hero_point", "");
    const std::string home = holder.value("hero_home", "");
    const std::string group = holder.value("vehicle_group", "");
    const std::string vehicle_id = holder.value("vehicle", "");
    std::string task_set = holder.value("start_task_set", "");
    // The ordinary value is passed as the default, so design mode falls back to it when it has no
    // entry of its own. The money below works the same way: start_money 500 without
    // start_money_design stays 500.
    if (design)
        task_set = holder.value("start_task_set_design", task_set);
    const std::string quest = holder.value("start_quest_name", "");
    const float max_time = holder.float_value("max_time_units", params.max_time_units);
    const std::string time_text = holder.value("time_units", "max");
    const float max_magic = holder.float_value("max_magic_units", params.max_magic_units);
    const std::string magic_text = holder.value("magic_units", "max");
    const float max_morale = holder.float_value("max_morale", params.max_morale);
    const std::string morale_text = holder.value("morale", "max");
    float start_money = holder.float_value("start_money", 0.0f);
    if (design)
        start_money = holder.float_value("start_money_design", start_money);
    time_units_k = holder.float_value("time_units_k", 1.0f);

    walker.go_to_point(point, true);
    params.home = home;
    // A top of zero or less becomes 1: a max_time_units of -5 gives 1, not a day that could never
    // hold a time unit.
    params.max_time_units = max_time <= 0 ? 1.0f : max_time;
    params.max_magic_units = max_magic <= 0 ? 1.0f : max_magic;
    params.max_morale = max_morale <= 0 ? 1.0f : max_morale;
    params.accumulate_increase(start_money);
    set_vehicle(group, vehicle_id);
    walker.set_speed(orvel::kiln::startup_config::default_hero_speed.get());
    // Must not run for a hero that already has a picture, since it would replace the chosen look
    // with the default one.
    if (!image)
        give_start_image(*town);
    // Has to come before the three budgets are set, so that "max" for magic units and morale means
    // the effective top after the faculty's bonuses and not the one before them.
    apply_faculty();
    params.time_units = hero_max_or_number(time_text, params.max_time_units);
    params.magic_units = hero_max_or_number(magic_text, effective_max_magic_units());
    params.morale = hero_max_or_number(morale_text, effective_max_morale());

    orvel::kiln::KilnPropertyHolder on_start(path + "/on_start", town->name());
    const std::string actions = on_start.value("actions", "");
    if (!actions.empty()) {
        ActionVector list;
        read_action_list(actions, path + "/on_start", town->name(), list);
        dispatch_custom_actions(list, town);
    }
    // A quest name takes precedence over a task set. The choice depends on the name alone: with a
    // quest named, the task set is not activated even when no quest control is found.
    if (!quest.empty()) {
        if (QuestControl* quests = find_quest_control(town))
            quests->start_only_quest(quest);
    } else if (!task_set.empty()) {
        if (TaskSetControl* tasks = find_task_set_control(town))
            tasks->activate_task_set(task_set);
    }
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
        using orvel::properties::value_selecters_register;
        value_selecters_register(*registry, path, "hero_point", make_select_subject_point_selecter());
        value_selecters_register(*registry, path, "hero_home", make_select_building_selecter());
        value_selecters_register(*registry, path, "vehicle_group", make_vehicle_groups_pvs());
        value_selecters_register(*registry, path, "vehicle",
                                 make_vehicles_pvs(path, "vehicle_group", town->name(), false, false));
    }
}

// Works on a local picture and hands it to the town only at the end, so the early returns leave
// the hero as it was, without an image.
void HeroSceneObject::give_start_image(Scene& town)
{
    auto picture = boost::make_shared<SubjectImage>();
    const boost::shared_ptr<orvel::kiln::ImageLoader> loader =
        gui::make_game_resources_image_loader(game_resources(town));
    const std::string folder = character_gui_path("hero");
    if (!picture->create(folder, "hero", SubjectImageGenerator::boy_set, loader.get()))
        return;
    // The first set of every part the description holds: a picture without
    // pieces would show nothing. A hat is bought, not given.
    bool dressed = false;
    for (const auto& [part, sets] : SubjectCreater::instance().parts(folder, "hero", SubjectImageGenerator::boy_set))
        if (!sets.empty() && !part_may_stay_empty(part)) {
            picture->set_part_set(part, 0);
            dressed = true;
        }
    if (!dressed)
        return;
    town.set_hero_look({SubjectImageGenerator::boy_set, SubjectImageGenerator::boy_set}, picture);
}

// Counts down in time units, not seconds, while the hero walks, and asks the hunger alarm whenever
// the count runs out. When the alarm answers yes, the event is sent, the walk is broken off and
// the counting stops.
void HeroSceneObject::walk_alarm_step(float seconds)
{
    if (!walk_alarm_active)
        return;
    // A walk that has ended needs no more questions, so standing still switches the alarm off
    // until it is made active again.
    if (walker.is_stopped()) {
        walk_alarm_active = false;
        return;
    }
    walk_alarm_countdown -= time_units_k * seconds;
    if (walk_alarm_countdown > 0)
        return;
    Scene* town = hero_town_of(*this);
    if (town && town->not_eat_alarm.alarm(1.0f)) {
        dispatch_plain("not_eat_alarm");
        walker.go_to_point("", false);
        walk_alarm_active = false;
    }
    // The next count starts at one unit less this frame's share: with time_units_k 2 and a frame
    // of 0.05 seconds that is 1 - 0.1 = 0.9.
    walk_alarm_countdown = 1.0f - time_units_k * seconds;
}

// Notes which set the picture wears for each clothing part, once. It is tried every frame because
// the picture and the clothing table may not be there yet; after success the flag keeps later
// changes of clothes from overwriting the start sets.
void HeroSceneObject::record_start_part_sets()
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    ClothingsSceneObject* clothing = table ? table->clothings.get() : nullptr;
    if (start_part_sets_recorded || !image_ready || !image || !clothing)
        return;
    std::vector<std::string> parts;
    clothing->distinct_item_values("atelie", parts);
    for (const std::string& part : parts)
        start_part_sets[part] = image->part_set(part);
    start_part_sets_recorded = true;
}

// The frame's order carries the day: start values before anything reads them, the mover before the
// tests for hidden screens, and the morning before the news steps that handle what it opened. The
// day-end test comes after the morning, which has by then released the sleep screen that blocks
// it.
void HeroSceneObject::on_update(float seconds)
{
    if (start_pending) {
        start_pending = false;
        read_start_values();
    }
    walk_alarm_step(seconds);
    check_ready();
    walker.update(seconds);
    if (move_controls)
        move_controls->on_update(seconds);
    if (stat_screen && slide_hidden("stat_screen"))
        stat_screen.reset();
    record_start_part_sets();
    if (sleep_screen && sleep_screen->finished())
        morning();
    news_question();
    news_step();
    // A day ends once: not again while its sleep screen is up.
    if (!sleep_screen && time_units_exhausted())
        on_time_units_exhausted();
    compose_head();
}

// Waits until the question is closed. "yes" sends the hero walking to the "gazeta" building
// through a custom action; any other button only drops the box.
void HeroSceneObject::news_question()
{
    if (!news_box || !news_box->is_closed())
        return;
    if (news_box->pressed_button() == "yes") {
        NamedProperties move("move_hero_to_building");
        move.set_value("building_name", "gazeta");
        move.set_value("action_delay", -1.0f);
        move.set_value("instantly", "false");
        move.set_value("call_on_arrive", "true");
        dispatch_custom_actions(ActionVector{boost::make_shared<NamedProperties>(move)}, hero_town_of(*this));
    }
    news_box.reset();
}

// Takes several frames after the page is closed: the first starts the slide, the following ones
// wait while it is hiding, and once it is hidden the page is released and waked_up is sent.
void HeroSceneObject::news_step()
{
    if (!news_control || !news_control->is_closed())
        return;
    if (slide_hidden("news_screen")) {
        put_away_news();
        dispatch_plain("waked_up");
    } else if (!slide_hiding("news_screen")) {
        // The mover needs no null test here: without one slide_hidden is true and the branch above
        // was taken.
        move_controls->hide("news_screen");
    }
}

// Builds the head for the map figure only while the figure has no image. A character_modified
// action clears that image, which makes the next frame compose it anew. If no head comes out, the
// next frame tries again.
void HeroSceneObject::compose_head()
{
    auto* figure = dynamic_cast<SubjectRenderable*>(renderable.get());
    if (!image_ready || !image || !figure || figure->image)
        return;
    boost::shared_ptr<Kiln::Image> head;
    image->compose_image(head, {"head"}, false);
    if (!head)
        return;
    const logic::BaseScene* town = scene();
    float k = 1.0f;
    if (town)
        k = orvel::kiln::KilnPropertyHolder(scene_params_path(town->name()), town->name())
                .float_value("hero_head_k", 1.0f);
    if (k == 1.0f) {
        figure->image = head;
        return;
    }
    auto scaled = boost::make_shared<Kiln::MemoryImage>();
    // Sizes are cut to whole pixels: at a factor of 0.5 a head of 65 by 80 becomes 32 by 40. The
    // max below turns a negative result into an empty size.
    const int width = static_cast<int>(static_cast<float>(head->GetWidth()) * k);
    const int height = static_cast<int>(static_cast<float>(head->GetHeight()) * k);
    scaled->Create(std::max(width, 0), std::max(height, 0));
    scaled->ClearBits();
    {
        // The inner block ends the Graphics object before the finished image is given to the
        // figure.
        Kiln::Graphics graphics(scaled.get());
        graphics.DrawImage_stretch(head.get(), 0, 0, width, height);
    }
    figure->image = scaled;
}

// Turns leftover time units into morale and magic, only in game mode 0 but using the leftover up
// in any mode. With nothing left over it returns without writing the two outputs, so the caller
// must have initialised them.
void HeroSceneObject::relax_at_home(float* morale_gain, float* magic_gain)
{
    if (leftover_time_units <= 0)
        return;
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    if (hero_game_mode_of(scene()) == 0) {
        orvel::kiln::KilnPropertyHolder home(game_screen_path("home"), orvel::kiln::kCommonPropertyManagerId);
        const float relax_time = home.float_value("relax_time_units", 20.0f);
        const float relax_value = home.float_value("relax_value", 20.0f);
        if (relax_time > 0) {
            // Only whole rests count. With 50 units left and 20 per rest there are 2 steps; at a
            // relax value of 20 plus 3 from furniture they give 46 morale, and the last 10 units
            // are lost.
            const float steps = std::trunc(leftover_time_units / relax_time);
            float step_morale = relax_value;
            float step_magic = 0;
            if (table && table->furnitures)
                for (const FurnituresSceneObject::FurniturePtr& piece : table->furnitures->owned_records()) {
                    step_morale += piece->morale;
                    if (piece->magic > 0)
                        step_magic += piece->magic;
                }
            const float morale = steps * step_morale;
            const float magic = steps * step_magic;
            // The reported gains are taken before the cap: at 90 of 100 morale a gain of 46 is
            // reported as 46, though the hero rises by only 10.
            if (morale_gain)
                *morale_gain = morale;
            if (magic_gain)
                *magic_gain = magic;
            params.morale = std::min(params.morale + morale, effective_max_morale());
            params.magic_units = std::min(params.magic_units + magic, effective_max_magic_units());
        }
    }
    leftover_time_units = 0;
}

// Settles the old day and prepares the next in one pass, filling SleepValues along the way for the
// sleep screen. Rest gains come first, so the low-morale penalty is judged on the rested hero;
// pets and hunger change the morale only after the new time units are worked out.
void HeroSceneObject::on_time_units_exhausted()
{
    SleepValues values;
    relax_at_home(&values.relax_morale, &values.relax_magic);
    params.time_units = 0;
    Scene* town = hero_town_of(*this);
    const boost::shared_ptr<BuildingSceneObject> home =
        town ? town->find_building(params.home).lock() : boost::shared_ptr<BuildingSceneObject>();
    // Game mode 1 sends the hero to the home's own point; the other modes give the walker an empty
    // point instead.
    if (home) {
        if (hero_game_mode_of(town) == 1)
            walker.go_to_point(home->subject_point, true);
        else
            walker.go_to_point("", false);
    } else {
        // Without a home the hero sleeps where it stands; the day still ends,
        // once, so that the time units come back.
        hero_log_line("The hero's home \"" + params.home +
                      "\" is not a building of the scene; the day ends without it.");
    }
    const float full = params.max_time_units;
    const float top_morale = effective_max_morale();
    const float top_magic = effective_max_magic_units();
    const auto* table = dynamic_cast<const SceneObjectTable*>(town);
    if (table && table->furnitures)
        for (const FurnituresSceneObject::FurniturePtr& piece : table->furnitures->owned_records())
            if (piece->magic > 0) {
                // The magic units stop at the top, while the sum for the sleep screen below is not
                // capped.
                params.magic_units = std::min(top_magic, params.magic_units + 5.0f * piece->magic);
                values.furniture_magic += 5.0f * piece->magic;
            }
    // Below 80 percent morale, half of the missing share is taken from the new day. With 100 time
    // units and morale 60 of 100 the loss is (100 - 60) * 0.5 = 20; at exactly 80 there is none.
    if (params.morale < 0.8f * top_morale)
        values.low_morale = (full - (params.morale / top_morale) * full) * 0.5f;
    if (!params.ate_today) {
        values.hunger_morale = 0.25f * top_morale;
        values.hunger_time = 0.125f * full;
    }
    // At least a quarter of the day remains. With 100 units, morale 60 of 100 and no meal the hero
    // wakes with 100 - 20 - 12.5 = 67.5.
    params.time_units = std::max(full - values.low_morale - values.hunger_time, 0.25f * full);
    if (town && town->pets) {
        std::vector<PetsSceneObject::PetPtr> pets;
        town->pets->owned_records(pets);
        for (const PetsSceneObject::PetPtr& pet : pets) {
            params.morale = std::min(top_morale, params.morale + 5.0f * pet->morale);
            values.pets_morale += 5.0f * pet->morale;
        }
    }
    // Hunger is subtracted after the pets' capped gain, so the order shows: at a top of 100,
    // morale 95 with a pet gain of 10 and hunger of 25 ends at 100 - 25 = 75, not 80.
    params.morale = std::max(0.0f, params.morale - values.hunger_morale);
    // Must follow the hunger test, because it clears ate_today, and precede new_day, so that the
    // subscription is noted as it stood in the evening.
    clear_day_flags();
    dispatch_plain("new_day");

    if (town) {
        // Open screens are asked to close before the sleep screen is attached; on_action answers
        // this same action for the stat screen.
        NamedProperties close("close_screen");
        close.set_value("action_delay", -1.0f);
        dispatch_custom_actions(ActionVector{boost::make_shared<NamedProperties>(close)}, town);
        sleep_screen = layer_control_makers().make_sleep_screen(*town, values);
        if (sleep_screen)
            dispatch_attach(sleep_screen.get());
    }
}

void HeroSceneObject::clear_day_flags()
{
    params.ate_today = false;
    const Scene* town = hero_town_of(*this);
    // Kept for the morning, which compares it with the subscription at that time to tell one that
    // ended overnight from one that was not there.
    news_was_subscribed = town && town->discounts && town->discounts->is_subscribed();
    // A nonzero saved speed means a bonus is running. bonus_speed has to be cleared as well, or
    // the next activate would raise the speed again.
    if (speed_before_bonus != 0) {
        walker.set_speed(speed_before_bonus);
        speed_before_bonus = 0;
        bonus_speed = 0;
    }
}

void HeroSceneObject::put_away_news()
{
    if (news_control && news_control->parent())
        news_control->detach();
    news_control.reset();
}

// Runs when the sleep screen has finished. Releasing that screen stops on_update from calling this
// again and allows the next day end. A subscriber gets the newspaper page, a hero whose
// subscription has just ended gets a question, and others wake directly.
void HeroSceneObject::morning()
{
    news_box.reset();
    put_away_news();
    sleep_screen.reset();
    Scene* town = hero_town_of(*this);
    DiscountsSceneObject* discounts = town ? town->discounts.get() : nullptr;
    if (discounts && discounts->enabled) {
        logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town);
        if (discounts->is_subscribed()) {
            news_control = layer_control_makers().make_news_control(
                *town, game_screen_path("news_paper") + "/news_screen",
                orvel::kiln::kCommonPropertyManagerId);
            if (news_control) {
                if (dispatcher)
                    dispatcher->dispatch(AttachControlEvent(news_control.get(), 2, 0));
                const orvel::math::Point2<int> shown = news_control->position();
                // The hidden place is straight above the shown one, just past the top edge: a page
                // 400 high shown at (100, 20) hides at (100, -400). It starts there and slides
                // down; without a mover it stays where it was attached.
                const orvel::math::Point2<int> hidden(shown.x, -news_control->dimensions().height);
                if (move_controls) {
                    move_controls->add_control("news_screen", news_control, shown, hidden);
                    news_control->set_position(hidden);
                    move_controls->show("news_screen");
                }
                play_sound("morning_news", *town, false);
            }
        } else if (news_was_subscribed) {
            const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
            news_box = create_message_box(
                "yes; no", *town, "cant_continue",
                skin ? skin->text("root/messages/@news_not_subscribed") : std::wstring(), {});
            if (news_box) {
                centre_message_box(*news_box);
                if (dispatcher)
                    dispatcher->dispatch(AttachControlEvent(news_box.get(), 2, 0));
            }
        }
    }
    on_morning();
    // With a page up, waked_up has to wait: news_step sends it after the page has slid away.
    if (!news_control && !news_box)
        dispatch_plain("waked_up");
}

// Replaces the stat screen held so far. With a mover it slides in from above like the newspaper
// page, and on_update releases it once it is hidden again.
void HeroSceneObject::open_stat_screen()
{
    logic::BaseScene* town = scene();
    if (!town)
        return;
    stat_screen = layer_control_makers().make_stat_screen(*town);
    if (!stat_screen)
        return;
    dispatch_attach(stat_screen.get());
    const orvel::math::Point2<int> shown = stat_screen->position();
    const orvel::math::Point2<int> hidden(shown.x, -stat_screen->dimensions().height);
    if (move_controls) {
        move_controls->add_control("stat_screen", stat_screen, shown, hidden);
        stat_screen->set_position(hidden);
        move_controls->show("stat_screen");
    }
}

void HeroSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == hero_custom_action_id) {
        // The cast is unchecked and relies on the custom_action id being sent only with
        // CustomAction objects.
        const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
        std::string text;
        if (custom.name == "open_screen") {
            if (custom.get_value("name", text) && text == "stat")
                open_stat_screen();
        } else if (custom.name == "close_screen") {
            // With a mover this only starts the slide; the pointer must live on until on_update
            // sees the screen hidden.
            if (stat_screen && move_controls)
                move_controls->hide("stat_screen");
            else
                stat_screen.reset();
        } else if (custom.name == "change_skills") {
            std::string names;
            float value = 0;
            float max_value = 0;
            // All three entries must be present, or no skill changes. The two numbers are
            // differences, not new values, and apply to every skill in the list.
            if (custom.get_value("name", names) && custom.get_value("value", value) &&
                custom.get_value("max_value", max_value)) {
                std::vector<std::string> listed;
                orvel::split_list(listed, names);
                for (const std::string& skill : listed)
                    change_param(skill, value, max_value);
            }
        }
    } else if (action.id == hero_begin_moving_action_id) {
        // A count of zero makes the first step after the alarm is switched on ask about hunger at
        // once, without waiting for a full time unit.
        walk_alarm_countdown = 0;
        walk_alarm_active = false;
    } else if (action.id == hero_character_modified_id) {
        if (auto* figure = dynamic_cast<SubjectRenderable*>(renderable.get()))
            figure->image.reset();
    } else if (action.id == hero_increase_speed_id) {
        // Doubling here and halving below cancel out: 40 becomes 80 and then 40 again, provided
        // the two actions come in pairs.
        walker.set_speed(walker.speed() * 2.0f);
    } else if (action.id == hero_decrease_speed_id) {
        walker.set_speed(walker.speed() / 2.0f);
    } else if (action.id == hero_cheat_add_gold_id) {
        // Hands over the new total, not the increment alone: with 300 held and an increment of 100
        // the argument is 400.
        params.accumulate_increase(params.money + orvel::kiln::startup_config::cheat_money_increment.get());
    }
}

} // namespace orvel::kiln_game::sun_vale
