// A building's visit: sending the hero there, the arrival, loading, the
// screen's opening and closing, the discount visit bonus and the travel
// forecast on the HUD.
#include "sun_vale/hero/BuildingSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/ways/CreateSubjectWay.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/logic/ActionLanguage.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/WayWalkController.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "resources/GroupResourceManager.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/WalkForecast.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/LoadingControl.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"
#include "sun_vale/screens/BuildingScreensFactory.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId visit_begin_moving_id("hero_begin_moving_to_building");
const logic::ActionId visit_screen_opening_id("building_screen_opening");
const logic::ActionId visit_screen_opened_id("building_screen_opened");
const logic::ActionId visit_screen_closing_id("building_screen_closing");
const logic::ActionId visit_screen_closed_id("building_screen_closed");
const logic::ActionId visit_get_stat_effect_id("get_stat_param_effect");

// A missing key returns false and leaves `value` as it was. A key that is there always succeeds,
// but only the exact text "true" gives true, so "True" or "1" reads as false.
bool visit_bool_parameter(const NamedProperties& action, const std::string& key, bool& value)
{
    std::string text;
    if (!action.get_value(key, text))
        return false;
    value = text == "true";
    return true;
}

// Pops the resource context pushed for the opening.
class VisitGroupScope
{
public:
    // The manager is looked up once and kept, so the pop goes to the same manager that took the
    // push. Without a manager both ends do nothing.
    explicit VisitGroupScope(const std::string& name) : manager_(orvel::kiln::app_resource_manager())
    {
        if (manager_)
            manager_->push_group(name);
    }
    ~VisitGroupScope()
    {
        if (manager_)
            manager_->pop_group();
    }
    // A copy would pop the group a second time.
    VisitGroupScope(const VisitGroupScope&) = delete;
    VisitGroupScope& operator=(const VisitGroupScope&) = delete;

private:
    orvel::resources::GroupResourceManager* manager_;
};

} // namespace

// Sends the hero to the building named in the action. All three parameters are required, and
// without one of them nothing changes. An object with another name only helps with the resource
// request and drops its own pending arrival. The named one starts the walk, notes whether the
// arrival is to be reported and shows the forecast; screen_steps does the rest once the hero is
// there.
void BuildingSceneObject::move_hero_to_building(const NamedProperties& action)
{
    std::string building;
    bool instantly = false;
    bool call_on_arrive = false;
    if (!action.get_value("building_name", building) ||
        !visit_bool_parameter(action, "instantly", instantly) ||
        !visit_bool_parameter(action, "call_on_arrive", call_on_arrive))
        return;
    // This comes before the name check, so a building that is not the destination may make the
    // request too. The remembered name keeps a repeated action for the same building from
    // requesting again.
    std::string& last = last_requested_group();
    if (building != last) {
        if (orvel::resources::GroupResourceManager* manager = orvel::kiln::app_resource_manager()) {
            manager->request(building, 2);
            if (!last.empty())
                manager->request(last, 0);
        }
        last = building;
    }
    // The hero now has another destination, so an arrival this building still waited for must not
    // fire if the hero merely passes its point.
    if (building != name()) {
        arrive_pending = false;
        return;
    }
    // A remote visit skips the walk, and with it the begin-moving action at the end of this
    // method.
    if (remote_visit)
        instantly = true;
    // `hero` is null whenever `town` is, so the one test on `hero` covers both and `town` can be
    // used freely below it.
    auto* town = dynamic_cast<Scene*>(scene());
    HeroSceneObject* hero = town ? town->hero.get() : nullptr;
    if (!hero)
        return;
    gui::WayWalkController& walker = hero->subject_walker();
    walker.go_to_point(subject_point, instantly);
    // Assigned rather than combined with the old value: a second request without call_on_arrive
    // cancels an arrival asked for by the first.
    arrive_pending = call_on_arrive;
    // The preview from travel_preview gives way to the pending forecast of the walk now under way.
    // screen_steps hides the pending one when the walker stops.
    if (town->interface) {
        town->interface->hide_stat_preview("time_units");
        town->interface->hide_stat_preview("morale");
        const WalkForecast forecast = walk_forecast(*hero, walk_length(walker, subject_point));
        town->interface->show_stat_pending("time_units", forecast.time_units);
        town->interface->show_stat_pending("morale", forecast.morale);
    }
    if (!instantly)
        if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
            dispatcher->dispatch(NameAction(visit_begin_moving_id, name()));
}

// While the last screen is still closing, no new one is started. The request is then kept only if
// the requirements helper has an active target, and screen_steps starts it after the close;
// otherwise it is dropped.
void BuildingSceneObject::visit_building(const NamedProperties& action)
{
    std::string building;
    if (!action.get_value("building_name", building) || building != name())
        return;
    if (closing_screen) {
        const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
        if (table && table->requirements_helper && table->requirements_helper->target().active)
            deferred_visit = building;
        return;
    }
    start_visit(building);
}

// First step of an opening: the loading control goes up, and its callback leads through
// open_after_loading to do_open_building. If no control can be made, the visit ends here and no
// screen opens.
void BuildingSceneObject::start_visit(const std::string& building)
{
    logic::BaseScene* town = scene();
    if (!town)
        return;
    loading_control = layer_control_makers().make_loading_control(*town, building);
    if (!loading_control)
        return;
    // The name is captured by value because the caller's string may be gone when loading ends.
    // `this` is a bare pointer, so the building must outlive any call of the callback. It is set
    // before the control is attached, so it is in place once the layer has the control.
    loading_control->set_callback([this, building] { open_after_loading(building); });
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
        dispatcher->dispatch(AttachControlEvent(loading_control.get(), 2, 0));
}

void BuildingSceneObject::open_after_loading(const std::string& building)
{
    loading_done = true;
    do_open_building(building);
}

// Puts the hero at the building, makes the screen and hands it to the layer. The screen waits in
// `opening_screen` until screen_steps finds it opened; until then `open_screen` is empty.
void BuildingSceneObject::do_open_building(const std::string& building)
{
    orvel::ProfileScope profile("BuildingSceneObject::do_open_building");
    // Must stay alive over the screen's creation below. Being a scope object, it pops the group on
    // the early return as well.
    VisitGroupScope group(building);
    auto* town = dynamic_cast<Scene*>(scene());
    if (!town)
        return;
    if (HeroSceneObject* hero = town->hero.get()) {
        gui::WayWalkController& walker = hero->subject_walker();
        // A hero still walking or standing elsewhere is put at the building's point at once. A
        // remote visit leaves the hero where he is.
        if ((!walker.is_stopped() || walker.current_point() != subject_point) && !remote_visit)
            walker.go_to_point(subject_point, true);
    }
    open_screen.reset();
    if (const boost::shared_ptr<BuildingScreensFactory>& factory = town->building_screens_factory())
        open_screen = factory->create_tab_screen(screen_name, screen_group, *town, *this);
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town);
    if (open_screen) {
        open_screen->set_building_flag(remote_view);
        if (dispatcher) {
            // The opening action is sent before the screen is attached, so its handlers run while
            // the screen is not yet handed to the layer.
            dispatcher->dispatch(
                BuildingScreenAction(visit_screen_opening_id, screen_name, screen_group, open_screen));
            dispatcher->dispatch(AttachControlEvent(open_screen.get(), 0, 4));
        }
        // Set already while the screen opens. From here until the screen has closed,
        // HeroSceneObject::time_units_exhausted answers false.
        town->current_building = name();
        opening_screen = open_screen;
        open_screen.reset();
    }
    // Outside the test on the screen: the bonus is granted even when the factory gave none.
    grant_visit_bonus();
}

// Gives the day's bonus if this building is the day's place and the bonus is still unused. Only
// one kind is given, the first positive one in the order morale, time units, magic units, speed.
void BuildingSceneObject::grant_visit_bonus()
{
    auto* town = dynamic_cast<Scene*>(scene());
    DiscountsSceneObject* discounts = town ? town->discounts.get() : nullptr;
    HeroSceneObject* hero = town ? town->hero.get() : nullptr;
    if (!discounts || !hero)
        return;
    // The day's draw comes first: a new day's draw clears yesterday's flag.
    const DiscountsSceneObject::DiscountData* today = discounts->todays_discounts();
    if (discounts->bonus_used || today->place != name())
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town);
    // Called before the value changes in each branch, so handlers of the effect still find the old
    // value in the hero.
    auto effect = [dispatcher](const char* param) {
        if (dispatcher)
            dispatcher->dispatch(GetStatParamEffectEvent(visit_get_stat_effect_id, param));
    };
    // A bonus never lowers a value that is above its base maximum: the
    // effective maximum caps it, and a value already above keeps itself.
    auto raised = [](float value, float bonus, float top) {
        // With a maximum of 100, value 90 and bonus 20 give min(100, 110) = 100. Value 105 with
        // the same bonus gives max(105, 100) = 105.
        return std::max(value, std::min(top, value + bonus));
    };
    std::string text;
    if (today->visit_morale_bonus > 0) {
        effect("morale");
        hero->params.morale =
            raised(hero->params.morale, today->visit_morale_bonus, hero->effective_max_morale());
        // The morale text is looked up per building, so each place that can give this bonus needs
        // its own entry; the other three texts are shared.
        text = "root/messages/@discounts_building_visit_morale_bonus_" + name();
    } else if (today->time_units_bonus > 0) {
        effect("time_units");
        hero->params.time_units =
            raised(hero->params.time_units, today->time_units_bonus, hero->params.max_time_units);
        text = "root/messages/@discounts_building_visit_time_units_bonus";
    } else if (today->magic_units_bonus > 0) {
        effect("magic_units");
        hero->params.magic_units =
            raised(hero->params.magic_units, today->magic_units_bonus, hero->effective_max_magic_units());
        text = "root/messages/@discounts_building_visit_magic_units_bonus";
    } else if (today->dayly_speed_k > 0) {
        gui::WayWalkController& walker = hero->subject_walker();
        const float speed = walker.speed();
        // The speed from before the bonus is kept beside the new one, and both go into the hero's
        // saved block. The factor multiplies: speed 80 with 1.5 becomes 120.
        hero->speed_before_bonus = speed;
        hero->bonus_speed = speed * today->dayly_speed_k;
        walker.set_speed(speed * today->dayly_speed_k);
        text = "root/messages/@discounts_building_visit_dayly_speed_k_bonus";
    } else {
        // No positive bonus in today's record: the flag stays unset and no box appears.
        return;
    }
    // Granted once a day even when no message box can be shown.
    discounts->bonus_used = true;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    bonus_box = create_message_box("ok", *town, "discounts_building_visit_bonus",
                                   skin ? skin->text(text) : std::wstring(), {});
    if (!bonus_box)
        return;
    centre_message_box(*bonus_box);
    if (dispatcher)
        dispatcher->dispatch(AttachControlEvent(bonus_box.get(), 2, 0));
}

// Starts the closing and returns; screen_steps notices the end of it, sends the closed action and
// clears the town's current building.
void BuildingSceneObject::close_building_screen()
{
    // A screen that is still opening is closed like an open one. Since it leaves `opening_screen`,
    // screen_steps no longer sends the opened action for it.
    if (opening_screen) {
        open_screen = opening_screen;
        opening_screen.reset();
    }
    if (!open_screen)
        return;
    // Set before the closing action goes out, so a visit asked for by one of its handlers already
    // meets the closing check in visit_building.
    closing_screen = open_screen;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(BuildingScreenAction(visit_screen_closing_id, screen_name, screen_group));
    open_screen.reset();
    closing_screen->close();
}

// Polls what has no callback here: the end of a screen's closing or opening, the bonus box and the
// hero's arrival. It must be called repeatedly for a visit to advance past these points.
void BuildingSceneObject::screen_steps()
{
    auto* town = dynamic_cast<Scene*>(scene());
    logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
    if (closing_screen && closing_screen->is_closed()) {
        // Emptied before the closed action is sent, so a handler that asks for a visit gets it
        // started instead of deferred or dropped.
        closing_screen.reset();
        if (town)
            town->current_building.clear();
        if (dispatcher)
            dispatcher->dispatch(BuildingScreenAction(visit_screen_closed_id, screen_name, screen_group));
        if (!deferred_visit.empty()) {
            // Copied and cleared first, because start_visit takes a reference and would otherwise
            // see the name emptied, or a later request could be wiped.
            const std::string visit = deferred_visit;
            deferred_visit.clear();
            start_visit(visit);
        }
    }
    if (opening_screen && opening_screen->is_opened()) {
        if (town)
            town->current_building = name();
        open_screen = opening_screen;
        opening_screen.reset();
        if (dispatcher)
            dispatcher->dispatch(
                BuildingScreenAction(visit_screen_opened_id, screen_name, screen_group, open_screen));
    }
    if (bonus_box && bonus_box->is_closed())
        bonus_box.reset();
    HeroSceneObject* hero = town ? town->hero.get() : nullptr;
    if (!hero)
        return;
    gui::WayWalkController& walker = hero->subject_walker();
    // The arrival waits while the opponent dialog is active; the flag stays set and a later step
    // tries again. It is cleared before the actions run, so one that sends the hero here again can
    // set it anew.
    if (arrive_pending && walker.current_point() == subject_point && !town->opponent_dialog_active()) {
        arrive_pending = false;
        dispatch_custom_actions(arrive_actions, town);
    }
    if (walker.is_stopped() && town->interface) {
        town->interface->hide_stat_pending("time_units");
        town->interface->hide_stat_pending("morale");
    }
}

// Shows what a walk to this building would cost without starting it. It uses the same
// walk_forecast as the real move, so equal lengths give equal figures.
void BuildingSceneObject::travel_preview()
{
    auto* town = dynamic_cast<Scene*>(scene());
    HeroSceneObject* hero = town ? town->hero.get() : nullptr;
    if (!hero || !town->interface || !town->current_ways())
        return;
    gui::WayWalkController& walker = hero->subject_walker();
    // Nothing to preview during a walk, when the pending forecast is on the HUD, or when the hero
    // is already here.
    if (!walker.is_stopped() || walker.current_point() == subject_point)
        return;
    const boost::shared_ptr<gui::SubjectWay> way = gui::create_subject_way(
        town->current_ways(), walker.current_point(), subject_point, &town->task_characters);
    if (!way)
        return;
    const WalkForecast forecast = walk_forecast(*hero, way->length());
    town->interface->show_stat_preview("time_units", forecast.time_units);
    town->interface->show_stat_preview("morale", forecast.morale);
}

} // namespace orvel::kiln_game::sun_vale
