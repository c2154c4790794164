/*
 * Builds the home panel's buttons and sliding windows from screen properties, then reacts to
 * clicks, hovering and frame updates. The constructor wires each button to a member function and
 * registers two positions per control with the slide controller; opening a window and going back
 * then only ask that controller to show or hide slides by name. Resting changes the hero's
 * parameters directly and reports it through actions sent to the scene's dispatcher, while the
 * hover preview reuses the same gain functions. The trophy popup and the tooltip are held here and
 * released from the update and event code.
 */
#include "sun_vale/screens/HomeScreenControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/NightSleep.h"
#include "sun_vale/home/HomeSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/HomeKitchenControl.h"
#include "sun_vale/screens/HomeRepairControl.h"
#include "sun_vale/screens/TrophyRoomView.h"
#include "sun_vale/screens/HomeUpgradeControl.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/kinds/RelaxTaskSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const home_manager = "common_property_manager_id";
const char* const home_common_slides = "root/common/arrive_controllers/common";
const char* const home_exit_slides = "root/common/arrive_controllers/exit_button";
const logic::ActionId home_not_eat_alarm_id("not_eat_alarm");
const logic::ActionId home_spend_effect_id("spend_stat_param_effect");
const logic::ActionId home_get_effect_id("get_stat_param_effect");
const logic::ActionId home_relaxed_id("relaxed");
const logic::ActionId home_push_modal_state_id("push_modal_state");
// These are slide names, not button names: the constructor registers the button found as "upgrade"
// under the slide "upgrade_button". Hiding or showing a slide must use this spelling, and a new
// action button needs an entry here as well as in the constructor's slide table.
const char* const home_action_buttons[] = {"sleep", "relax", "upgrade_button", "kitchen_button", "repair_button",
                                           "trophy_button"};
// Slide names of the windows that back() hides together, without tracking which one is open. A new
// window has to be added here or it will stay on screen after back().
const char* const home_windows[] = {"upgrade_control", "kitchen_control", "repair_control"};

// Sends an action if there is a scene with a dispatcher and otherwise drops it silently, so
// callers can report events without checking first.
void home_dispatch(Scene* scene, const logic::BaseAction& action)
{
    if (scene)
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
            dispatcher->dispatch(action);
}

// Gives null both for a missing scene and for an upgrade object of another type, so one null test
// covers every case.
SVHomeUpgradeSceneObject* home_upgrades(Scene* scene)
{
    return scene ? dynamic_cast<SVHomeUpgradeSceneObject*>(scene->home_upgrade.get()) : nullptr;
}

// Reads the property as text and parses its leading number. "12.5 units" gives 12.5, while text
// that does not start with a number gives the fallback.
float home_float(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, float fallback)
{
    const std::string text = holder.value(key, std::to_string(fallback));
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    return end != text.c_str() ? value : fallback;
}

} // namespace

// Defined here so that the header needs only a forward declaration of the button type. Keys are
// the short names from the constructor's table, such as "relax" or "back".
struct HomeScreenControl::Buttons
{
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> by_name;
};

// Without a scene the constructor stops after reading the settings: the button map stays empty and
// the three windows stay null, so code using them has to allow for that.
HomeScreenControl::HomeScreenControl(Scene* scene)
    : scene_(scene), path_(game_screen_path("home")), buttons_(std::make_unique<Buttons>())
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path_, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(window_width(), window_height()),
        home_manager);
    controller_ = std::make_unique<MoveControlsController>(home_common_slides, home_manager);
    settings_.read(*holder_);
    interior_pos_ = holder_->value("interior_pos", orvel::math::Point2<int>(0, 0));
    relax_time_units_ = home_float(*holder_, "relax_time_units", 20.0f);
    relax_value_ = home_float(*holder_, "relax_value", 20.0f);
    if (!scene_)
        return;

    // One row per button. A null function marks a button that needs no unlocking; otherwise it is
    // the key looked up in the upgrade object's enabled functions.
    struct ButtonEntry
    {
        const char* name;
        const char* caption;
        const char* function;
        void (HomeScreenControl::*handler)();
    };
    const ButtonEntry entries[] = {
        {"sleep", "root/buttons/@sleep", nullptr, &HomeScreenControl::sleep},
        {"relax", "root/buttons/@relax", nullptr, &HomeScreenControl::relax},
        {"upgrade", "root/buttons/@home_upgrade", "upgrade", &HomeScreenControl::show_upgrade},
        {"kitchen", "root/buttons/@home_kitchen", "kitchen", &HomeScreenControl::show_kitchen},
        {"repair", "root/buttons/@home_repair", "repair", &HomeScreenControl::show_repair},
        {"trophy", "root/buttons/@home_trophy", nullptr, &HomeScreenControl::show_trophy_room},
        {"back", "root/common/@back", nullptr, &HomeScreenControl::back},
    };
    const SVHomeUpgradeSceneObject* upgrades = home_upgrades(scene_);
    for (const ButtonEntry& entry : entries) {
        const std::string name = entry.name;
        auto button = make_spots_button(*this, path_ + "/" + name, home_manager, screen_text(entry.caption),
                                        name != "back", *scene_);
        // The handler is copied out of the table row because the callback outlives this loop and
        // the local table. Capturing this is enough for the rest, as the buttons belong to this
        // screen.
        if (entry.handler) {
            const auto handler = entry.handler;
            button->set_callback([this, handler] { (this->*handler)(); });
        }
        // A missing upgrade object counts as nothing unlocked, so upgrade, kitchen and repair are
        // then all disabled. The test runs once, while the screen is built. handle() later relies
        // on the disabled state to choose which buttons get an explaining tooltip.
        if (entry.function && (!upgrades || upgrades->enabled_functions.count(entry.function) == 0))
            button->set_enabled(false);
        buttons_->by_name[name] = button;
    }

    // The windows get a plain pointer back to this screen. They must exist and have their layout
    // before the slides below are registered, because those read each window's position and width
    // at that moment.
    upgrade_ = boost::make_shared<HomeUpgradeControl>(this, path_ + "/upgrade/window");
    upgrade_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(upgrade_.get(), path_ + "/upgrade/window",
                                                                           home_manager);
    kitchen_ = boost::make_shared<HomeKitchenControl>(this);
    repair_ = boost::make_shared<HomeRepairControl>(this);
    attach(upgrade_.get());
    attach(kitchen_.get());
    attach(repair_.get());

    const int width = window_width();
    const int height = window_height();
    const std::pair<const char*, const char*> slides[] = {{"sleep", "sleep"},
                                                          {"relax", "relax"},
                                                          {"upgrade_button", "upgrade"},
                                                          {"kitchen_button", "kitchen"},
                                                          {"repair_button", "repair"},
                                                          {"trophy_button", "trophy"}};
    // A button's present place becomes its shown position, and the hidden one lies a full window
    // width further right. In a window 1024 wide, a button at x 700 hides at x 1724. The buttons
    // are not moved here, so they start out visible.
    for (const auto& [slide, name] : slides) {
        const auto& control = button(name);
        const orvel::math::Point2<int> at = control->position();
        controller_->add_control(slide, control, at, {at.x + width, at.y});
    }
    const auto& back_button = button("back");
    const orvel::math::Point2<int> back_at = back_button->position();
    // The back button travels vertically instead, hiding at y equal to the window height, just
    // past the bottom edge. Its shown position is read before the button is moved, as reading it
    // afterwards would make both ends of the slide the same.
    controller_->add_control(home_exit_slides, "back", back_button, back_at, {back_at.x, height}, home_manager);
    back_button->set_position({back_at.x, height});
    const std::pair<const char*, boost::shared_ptr<orvel::kiln::Control>> windows[] = {
        {"upgrade_control", upgrade_}, {"kitchen_control", kitchen_}, {"repair_control", repair_}};
    // Each window hides to the left by its own width: one 600 wide waits at x -600 with its right
    // edge at 0. It is placed there at once, so the panel opens with only the action buttons
    // showing.
    for (const auto& [slide, control] : windows) {
        const orvel::math::Point2<int> at = control->position();
        const orvel::math::Point2<int> hidden(-control->dimensions().width, at.y);
        controller_->add_control(slide, control, at, hidden);
        control->set_position(hidden);
    }
}

// Releases the popup, the tooltip and the windows while the other members still exist, since the
// windows point back to this screen. The upgrade window's property holder goes before the window
// because it was given a plain pointer to it.
HomeScreenControl::~HomeScreenControl()
{
    popup_.reset();
    tooltip_.reset();
    repair_.reset();
    kitchen_.reset();
    upgrade_holder_.reset();
    upgrade_.reset();
}

const std::string& HomeScreenControl::building_name() const
{
    static const std::string name = "dom";
    return name;
}

// Returns a reference to a lasting null pointer for an unknown name, so callers can test the
// result and no reference to a temporary escapes.
const boost::shared_ptr<gui::ButtonWithSpots>& HomeScreenControl::button(const std::string& name) const
{
    static const boost::shared_ptr<gui::ButtonWithSpots> none;
    const auto found = buttons_->by_name.find(name);
    return found == buttons_->by_name.end() ? none : found->second;
}

// Negative furniture morale counts too: a value of 20 with pieces of 5 and -2 gives 23. The result
// can therefore be zero or below, which relax() has to take into account.
float HomeScreenControl::relax_morale_gain(const Scene& scene, float value)
{
    float gain = value;
    if (scene.furnitures)
        for (const FurnituresSceneObject::FurniturePtr& piece : scene.furnitures->owned_records())
            gain += piece->morale;
    return gain;
}

// Unlike morale, pieces with negative magic are skipped, so the sum is never below zero: 3, -1 and
// 2 give 5.
float HomeScreenControl::relax_magic_gain(const Scene& scene)
{
    float gain = 0;
    if (scene.furnitures)
        for (const FurnituresSceneObject::FurniturePtr& piece : scene.furnitures->owned_records())
            if (piece->magic > 0)
                gain += piece->magic;
    return gain;
}

// Swaps the action buttons for one window and the sliding back button, and turns off the panel's
// own back button meanwhile. back() undoes each of these steps, so the two must be changed
// together.
void HomeScreenControl::open_window(const char* window)
{
    show_message(L"");
    for (const char* name : home_action_buttons)
        controller_->hide(name);
    controller_->show("back");
    controller_->show(window);
    show_back_button(false);
}

// An empty item list means there is nothing left to buy, so a message appears and the buttons stay
// where they are.
void HomeScreenControl::show_upgrade()
{
    SVHomeUpgradeSceneObject* upgrades = home_upgrades(scene_);
    if (!upgrades || upgrades->item_names.empty()) {
        show_message(screen_text("root/common/@all_upgrades_maked"));
        return;
    }
    open_window("upgrade_control");
}

// The flag makes draw_background() paint the kitchen picture until back() clears it.
void HomeScreenControl::show_kitchen()
{
    kitchen_open_ = true;
    open_window("kitchen_control");
}

void HomeScreenControl::show_repair()
{
    open_window("repair_control");
}

// Does nothing while a popup is already held, so a second click cannot replace an open trophy
// room.
void HomeScreenControl::show_trophy_room()
{
    if (!scene_ || popup_ || !trophy_room_maker())
        return;
    popup_ = trophy_room_maker()(*scene_);
    if (!popup_)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    if (!dispatcher)
        return;
    dispatcher->dispatch(AttachControlEvent(popup_.get(), 2, 0));
    // The pop on closing balances the push sent just below. The callback keeps a plain pointer to
    // the dispatcher, which therefore has to live at least as long as the popup can be closed.
    popup_->set_close_callback([dispatcher] { dispatch_pop_modal_state(*dispatcher); });
    dispatcher->dispatch(logic::BaseAction(home_push_modal_state_id));
}

void HomeScreenControl::back()
{
    show_message(L"");
    kitchen_open_ = false;
    for (const char* name : home_action_buttons)
        controller_->show(name);
    controller_->hide("back");
    for (const char* name : home_windows)
        controller_->hide(name);
    show_back_button(true);
}

// The closing of this screen is handed over as a callback, leaving its moment to the night
// routine. Without a scene there is no night to run and the screen just closes.
void HomeScreenControl::sleep()
{
    if (!scene_) {
        request_close();
        return;
    }
    NightSleep night;
    night.close_screen = [this] { request_close(); };
    sleep_for_the_night(*scene_, night);
}

// Checks everything that could refuse the rest before changing any parameter, so an early return
// leaves the hero untouched.
void HomeScreenControl::relax()
{
    show_message(L"");
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!hero)
        return;
    HeroParams& params = hero->params;
    const float max_morale = hero->effective_max_morale();
    const float max_magic = hero->effective_max_magic_units();
    const float morale_gain = relax_morale_gain(*scene_, relax_value_);
    const float magic_gain = relax_magic_gain(*scene_);
    // Rest is pointless when each stat is either full or has nothing to gain, for instance morale
    // 100 of 100 with a magic gain of 0. Exact comparison works after an earlier rest, because the
    // std::min below stores the maximum itself.
    const bool needless = (params.morale == max_morale || morale_gain == 0) &&
                          (params.magic_units == max_magic || magic_gain == 0);
    if (needless) {
        // An unfinished relax task for this building lets the hero rest even when no stat would
        // change, since otherwise a hero with full stats could not carry it out.
        bool relax_task = false;
        if (const auto* current = dynamic_cast<const CurrentTasks*>(scene_->tasks.get()))
            for (const auto& task : current->current_tasks()) {
                const auto* relax_kind = dynamic_cast<const RelaxTaskSceneObject*>(task.get());
                if (relax_kind && !relax_kind->is_complete() && relax_kind->target_building() == "dom")
                    relax_task = true;
            }
        if (!relax_task) {
            show_message(screen_text("root/common/@no_need_to_relax"));
            return;
        }
    }
    if (scene_->not_eat_alarm.alarm(relax_time_units_)) {
        home_dispatch(scene_, logic::BaseAction(home_not_eat_alarm_id));
        return;
    }
    // Only a hero with no time at all is refused. With 10 units left and a cost of 20, rest is
    // -10, yet the hero still relaxes with the full gain and ends at 0 units.
    const float rest = params.time_units - relax_time_units_;
    if (rest < 0 && params.time_units == 0) {
        show_message(screen_text("root/common/@not_enough_time_units"));
        return;
    }
    // The effects go out before the parameters change because their conditions compare the old
    // values with the maximum. After the update, a stat that had just been filled would no longer
    // pass.
    home_dispatch(scene_, NameValueAction(home_spend_effect_id, "time_units", 0));
    if (morale_gain > 0 && params.morale < max_morale)
        home_dispatch(scene_, GetStatParamEffectEvent(home_get_effect_id, "morale"));
    if (magic_gain > 0 && params.magic_units < max_magic)
        home_dispatch(scene_, GetStatParamEffectEvent(home_get_effect_id, "magic_units"));
    params.time_units = rest > 0 ? rest : 0;
    params.morale = std::min(params.morale + morale_gain, max_morale);
    params.magic_units = std::min(params.magic_units + magic_gain, max_magic);
    // Sent after the new values are stored, so whoever reacts to it reads the hero's state after
    // the rest.
    home_dispatch(scene_, NameAction(home_relaxed_id, "dom"));
    play_sound("relax_dom", *scene_, false);
}

// Shows the values relax() would leave, using the same gain functions, without changing the hero.
// A change to the formula in one has to be repeated in the other. With no time units left the
// preview is hidden, matching the refusal in relax().
void HomeScreenControl::relax_preview(bool show)
{
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    if (!hud)
        return;
    HeroSceneObject* hero = scene_->hero.get();
    if (!show || !hero || !(hero->params.time_units > 0)) {
        for (const char* stat : {"time_units", "morale", "magic_units"})
            hud->hide_stat_preview(stat);
        return;
    }
    const HeroParams& params = hero->params;
    const float time = std::clamp(params.time_units - relax_time_units_, 0.0f, params.max_time_units);
    // std::clamp needs a lower bound no greater than the upper one, so a negative effective
    // maximum is raised to 0 first.
    const float morale = std::clamp(params.morale + relax_morale_gain(*scene_, relax_value_), 0.0f,
                                    std::max(0.0f, hero->effective_max_morale()));
    const float magic = std::clamp(params.magic_units + relax_magic_gain(*scene_), 0.0f,
                                   std::max(0.0f, hero->effective_max_magic_units()));
    hud->show_stat_preview("time_units", time);
    hud->show_stat_preview("morale", morale);
    hud->show_stat_preview("magic_units", magic);
}

// Takes every event, because handle() also has to see those a child control has already handled.
orvel::kiln::AcceptResult HomeScreenControl::accepts(const orvel::kiln::events::Event&)
{
    orvel::kiln::AcceptResult result;
    return result.set(true);
}

// Watches events without consuming them: each path returns false. An event already handled by a
// child removes the tooltip, and shows the relax preview only if it is a cursor event handled by
// the relax button.
orvel::kiln::HandleResult HomeScreenControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (event.handled() != 0) {
        hovered_disabled_ = nullptr;
        tooltip_.reset();
        const auto& relax_button = button("relax");
        relax_preview(cursor && relax_button && event.handled() == orvel::kiln::control_id(relax_button.get()));
        return false;
    }
    relax_preview(false);
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        if (key->key() == 27)
            request_close();
        return false;
    }
    if (!cursor || !scene_)
        return false;
    const orvel::math::Point2<int> at = cursor->position();
    gui::ButtonWithSpots* under = nullptr;
    const char* function = nullptr;
    // Looks for a disabled function button under the cursor by comparing rectangles. The right and
    // bottom edges are excluded: a button at x 50 that is 100 wide covers 50 to 149.
    for (const char* name : {"upgrade", "kitchen", "repair"}) {
        const auto& candidate = button(name);
        if (!candidate || candidate->enabled())
            continue;
        const orvel::math::Point2<int> origin = candidate->absolute_position();
        const orvel::math::Dimensions2<int> size = candidate->dimensions();
        if (at.x >= origin.x && at.y >= origin.y && at.x < origin.x + size.width && at.y < origin.y + size.height) {
            under = candidate.get();
            function = name;
            break;
        }
    }
    bool created = false;
    if (!under) {
        hovered_disabled_ = nullptr;
        tooltip_.reset();
    } else if (under != hovered_disabled_ || !tooltip_) {
        hovered_disabled_ = under;
        tooltip_ = make_disabled_function_tooltip(function, *scene_);
        created = true;
    }
    // Centres the tooltip on the cursor and puts it directly above. For a 120 by 30 tooltip and a
    // cursor at 400, 300 the corner is 340, 270. A new one is attached only after it has been
    // placed.
    if (tooltip_) {
        const orvel::math::Dimensions2<int> size = tooltip_->dimensions();
        tooltip_->set_position({at.x - size.width / 2, at.y - size.height});
        if (created)
            attach(tooltip_.get());
    }
    return false;
}

void HomeScreenControl::on_update(float seconds)
{
    controller_->on_update(seconds);
    // The closed popup is dropped here rather than in its close callback, so it is not destroyed
    // while its own code is still running.
    if (popup_ && popup_->is_closed())
        popup_.reset();
}

// The picture is fetched on each draw, so a change of the kitchen flag shows at the next one.
// offset must point to two floats, x then y, which are added to the configured position before
// rounding toward zero.
void HomeScreenControl::draw_background(Kiln::Graphics* graphics, const float* offset)
{
    SVHomeUpgradeSceneObject* upgrades = home_upgrades(scene_);
    if (!graphics || !upgrades)
        return;
    SubjectImage& picture = kitchen_open_ ? upgrades->kitchen_image : upgrades->home_image;
    const boost::shared_ptr<Kiln::Image> image = picture.create_image();
    if (!image)
        return;
    graphics->DrawImage(image.get(), static_cast<int>(static_cast<float>(interior_pos_.x) + offset[0]),
                        static_cast<int>(static_cast<float>(interior_pos_.y) + offset[1]));
}

} // namespace orvel::kiln_game::sun_vale
