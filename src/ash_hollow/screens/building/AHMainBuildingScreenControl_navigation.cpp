// The building screen's actions, tab switching, tab selector, go-to-sleep
// button, ways out and activity animations.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl_impl.h"

#include "ash_hollow/hud/panels/DelayAnimationControl.h"
#include "ash_hollow/screens/RequirementsControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/building/BuildingScreenMakers.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/BaseAction.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "properties/KilnPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/NightSleep.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/kinds/EatFoodTaskSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId navigation_custom_action_id("custom_action");
const logic::ActionId navigation_make_app_window_id("make_app_window");
const logic::ActionId navigation_hide_city_id("hide_city");
const logic::ActionId navigation_set_cursor_id("set_cursor");

// The tabs on which the go-to-sleep button may stand; on_tab_selected hides it on the others.
bool shows_go_sleep_button(const std::string& tab)
{
    return tab == "do_work" || tab == "skill_courses" || tab == "skill_courses1" || tab == "spells";
}

// Without a scene or a dispatcher the action is dropped silently.
void navigation_dispatch(sun_vale::Scene* scene, const logic::BaseAction& action)
{
    if (scene)
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene))
            dispatcher->dispatch(action);
}

// The hero walks there and the building's arrival actions run.
void move_hero_to_building(sun_vale::Scene* scene, const std::string& building)
{
    auto move = boost::make_shared<NamedProperties>("move_hero_to_building");
    move->set_value("action_delay", -1.0f);
    move->set_value("building_name", building);
    move->set_value("instantly", "false");
    move->set_value("call_on_arrive", "true");
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{move}, scene);
}

} // namespace

// The one shared maker, built on the first call and handed out by reference so that it can be
// assigned from outside. Until then on_tab_selected finds it empty and opens no home screen.
BuildingHomeScreenMaker& building_home_screen_maker()
{
    static BuildingHomeScreenMaker maker;
    return maker;
}

// Sorts actions by id, and each static_cast below relies on that id having been checked first.
// Custom actions are told apart by name, and an unknown id or name does nothing.
void AHMainBuildingScreenControl::on_action(const logic::BaseAction& action)
{
    Impl& d = *impl_;
    if (action.id == navigation_make_app_window_id) {
        const std::string scroll_path = sun_vale::wide_resource_name("root/gui/game_screens/main_scroll");
        // The wide or narrow resource name is worked out again here, because the window shape may
        // have changed since the last holder was made.
        d.scroll_holder = std::make_unique<orvel::kiln::PropertyControlHolder>(
            d.scroll.get(), scroll_path, orvel::math::Point2<int>(0, 0),
            orvel::math::Dimensions2<int>(100, 768), "common_property_manager_id");
        // The other window shape has its own design node: a new holder
        // places the button by it.
        d.go_sleep_button->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
            d.go_sleep_button.get(), sun_vale::wide_resource_name("root/gui/game_screens/go_sleep"),
            d.go_sleep_button->position(), d.go_sleep_button->dimensions(), "common_property_manager_id"));
        // Camera names contain the window width, so a new width needs a new choice. In a room with
        // an entering camera this plays the entrance again.
        choose_camera();
        return;
    }
    if (action.id == navigation_hide_city_id) {
        // Only the hiding half of the action counts; the same id with hide unset is ignored.
        if (static_cast<const sun_vale::HideCityAction&>(action).hide && d.characters)
            d.characters->click_single_character();
        return;
    }
    if (action.id != navigation_custom_action_id)
        return;
    const NamedProperties& custom = static_cast<const sun_vale::CustomAction&>(action).properties;
    if (custom.name == "activate_character") {
        if (d.characters)
            d.characters->activate_character(custom);
    } else if (custom.name == "enable_character_input") {
        if (d.characters)
            d.characters->enable_character_input(custom);
    } else if (custom.name == "show_make_character_screen") {
        if (d.make_character)
            d.make_character->show(building_screen_size());
    } else if (custom.name == "show_tab_selector") {
        // The selector is offered only when there is a choice to make and the scroll is not out
        // already. With one tab, or with the scroll already shown, the scroll itself is brought up
        // instead.
        if (d.scroll->tabs().size() > 1 && !d.interior_scroll_mover.is_shown("scroll_control")) {
            show_tab_selector();
        } else {
            d.scroll->set_visible(true);
            d.interior_scroll_mover.show("scroll_control");
        }
    } else if (custom.name == "start_mini_game") {
        std::string name;
        // An action without a "name" value starts no game.
        if (custom.get_value("name", name))
            d.mini_game.start(d.scene, name, *this);
    } else if (custom.name == "interface_exit") {
        // With the home screen open, leaving has to put that away and change the tab as well,
        // which leave_home does before it closes the building.
        if (d.home_screen)
            leave_home();
        else
            close_building_screen();
    }
}

// Clears what the previous tab left behind (buy buttons, tooltip, requirements, no-money help),
// then sets up what the new tab needs. Clearing comes first so that nothing made for the old tab
// stays over the new one.
void AHMainBuildingScreenControl::on_tab_selected(const std::string& name)
{
    Impl& d = *impl_;
    d.buy_buttons->release();
    d.helps->set_tooltip_info(nullptr, {0, 0});
    d.helps->hide_requirements();
    d.helps->hide_no_money_help();
    WebStatistics& statistics = WebStatistics::instance();
    // Building "church" and tab "jobs" are posted as "church_jobs", once as a tab event and once
    // as a location.
    statistics.post_event("building_tab&name=" + d.building_name + "_" + name);
    statistics.post_event("location&name=" + d.building_name + "_" + name);
    // There are three outcomes: a tab outside the list hides the button, a listed tab shows it
    // once sleep has been allowed, and a listed tab before that leaves it as it was.
    if (!shows_go_sleep_button(name))
        d.go_sleep_button->set_visible(false);
    else if (d.go_sleep_allowed)
        d.go_sleep_button->set_visible(true);
    if (name == "home") {
        const BuildingHomeScreenMaker& maker = building_home_screen_maker();
        // The callback lets the home screen ask to be left. It captures this screen, so the home
        // screen must not call it after this screen is gone.
        d.home_screen = maker ? maker(d.scene, [this] { leave_home(); }) : nullptr;
        if (d.home_screen) {
            d.home_screen->set_dimensions(building_screen_size());
            // The event carries a bare pointer, so home_screen has to keep holding the control
            // while it is attached; update_helpers_ detaches it before letting go.
            navigation_dispatch(d.scene, AttachControlEvent(d.home_screen.get(), 0, 4));
        }
    } else if (d.buy_buttons->row_of(name) < d.buy_buttons->row_count()) {
        // A row below the row count means that the tab has buy buttons, and they are made anew for
        // it because the old ones were released above.
        d.buy_buttons->create(name);
    } else if (name == "do_work") {
        if (const auto tutorial = AHTutorialSceneObject::find(d.scene))
            tutorial->add_action("work-tab-activated");
    }
    // Runs for every tab, including those that none of the branches above handled.
    show_clothing_view_(name);
}

// Builds a fresh selector from the scroll's tabs and slides it in from above. With fewer than two
// tabs there is nothing to choose, so any present selector is left alone.
void AHMainBuildingScreenControl::show_tab_selector()
{
    Impl& d = *impl_;
    // Sized beforehand because tab_names writes into the array it is given.
    std::vector<std::string> names(d.scroll->tabs().size());
    if (names.size() < 2)
        return;
    d.scroll->tab_names(names.data(), static_cast<unsigned>(names.size()));
    // The previous selector must leave the screen before its pointer is overwritten, or it could
    // no longer be reached here to detach it.
    if (d.tab_selector)
        d.tab_selector->detach();
    d.tab_selector =
        boost::make_shared<TabSelectorControl>(d.scene, d.building_name, names.data(), names.size());
    d.tab_selector->set_tab_chosen([this](const std::string& tab) { select_tab_from_selector(tab); });
    attach(d.tab_selector.get());
    const orvel::math::Dimensions2<int> size = building_screen_size();
    const orvel::math::Dimensions2<int> own = d.tab_selector->dimensions();
    // Centres the selector: on a 1024 by 768 screen, a 600 by 400 selector is shown at (212, 184)
    // and hidden at (212, -400), just above the top edge.
    const orvel::math::Point2<int> shown((size.width - own.width) / 2, (size.height - own.height) / 2);
    const orvel::math::Point2<int> hidden(shown.x, -own.height);
    d.tab_selector_mover.add_control("tab_selector_control", d.tab_selector, shown, hidden);
    // Starting at the hidden place makes the first show a slide and not a jump.
    d.tab_selector->set_position(hidden);
    d.tab_selector_mover.show("tab_selector_control");
    if (d.scene && d.scene->tasks && d.scene->tasks->current_task_set() == "task1" &&
        d.building_name == "cathedral")
        if (const auto tutorial = AHTutorialSceneObject::find(d.scene))
            tutorial->add_action("cathedral-visited");
}

// Runs inside the selector's own callback, so the selector is only told to slide away.
// update_helpers_ detaches and releases it once it is hidden; releasing it here could destroy it
// in the middle of its own call.
void AHMainBuildingScreenControl::select_tab_from_selector(const std::string& name)
{
    Impl& d = *impl_;
    WebStatistics::instance().post_event("building_tab&name=" + d.building_name + "_" + name +
                                         "&tab_selector=true");
    d.scroll->set_visible(true);
    d.interior_scroll_mover.show("scroll_control");
    d.tab_selector_mover.hide("tab_selector_control");
    d.scroll->select_tab(name);
}

// Makes the button hidden; it appears through show_go_sleep_button or on a suitable tab once sleep
// is allowed.
void AHMainBuildingScreenControl::make_go_sleep_button_()
{
    Impl& d = *impl_;
    const std::string path = sun_vale::wide_resource_name("root/gui/game_screens/go_sleep");
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the button gets an empty text.
    const std::wstring text =
        skin ? skin->text("root/building_screens/do_work/@go_sleep_button") : std::wstring();
    if (d.scene) {
        d.go_sleep_button =
            sun_vale::make_spots_button(*this, path, "common_property_manager_id", text, false, *d.scene);
    } else {
        // make_spots_button takes the scene by reference, so without a scene a plain button is
        // made and attached by hand. The other methods can then use go_sleep_button without
        // testing it.
        d.go_sleep_button = boost::make_shared<gui::ButtonWithSpots>();
        attach(d.go_sleep_button.get());
    }
    d.go_sleep_button->set_callback([this] { go_to_sleep(); });
    d.go_sleep_button->set_visible(false);
}

// Shows the button at once, whatever tab is open, and remembers the permission so that
// on_tab_selected can bring it back after a tab that hides it.
void AHMainBuildingScreenControl::show_go_sleep_button()
{
    impl_->go_sleep_button->set_visible(true);
    impl_->go_sleep_allowed = true;
}

// Closes the building before the night begins. The scene is read again after closing, so
// close_building_screen must not destroy this screen.
void AHMainBuildingScreenControl::go_to_sleep()
{
    close_building_screen();
    if (impl_->scene) {
        sun_vale::NightSleep night;
        night.add_to_leftover = true;
        night.send_sleepped = false;
        sun_vale::sleep_for_the_night(*impl_->scene, night);
    }
}

// Called from the home screen's own callback, so that screen is only hidden and flagged here;
// update_helpers_ detaches and releases it later. The scroll goes to "jobs" so that it is not left
// on the home tab.
void AHMainBuildingScreenControl::leave_home()
{
    Impl& d = *impl_;
    if (d.home_screen)
        d.home_screen->set_visible(false);
    d.drop_home_screen = true;
    d.scroll->select_tab("jobs");
    close_building_screen();
}

// Sends the hero to the building of his present job. If he has no job, or the building is unknown,
// gone or disabled, the method returns before closing, so the player stays where he is.
void AHMainBuildingScreenControl::go_to_job_building()
{
    Impl& d = *impl_;
    // The help goes whether or not there is a building to go to: its "go"
    // must never leave it standing.
    d.helps->hide_no_money_help();
    if (!d.scene || !d.scene->hero || !d.scene->jobs)
        return;
    const sun_vale::JobsSceneObject::JobPtr job = d.scene->jobs->find_job(d.scene->hero->params.job);
    if (!job)
        return;
    const auto building = d.scene->buildings.find(job->building);
    // The scene holds buildings weakly, so a listed name may still give null here.
    const boost::shared_ptr<sun_vale::BuildingSceneObject> target =
        building == d.scene->buildings.end() ? nullptr : building->second.lock();
    if (!target || !target->is_enabled())
        return;
    close_building_screen();
    move_hero_to_building(d.scene, job->building);
}

// Plays a named animation over the screen and calls done after it ends. With an empty name or no
// scene it returns without calling done, so a caller must not count on the callback.
void AHMainBuildingScreenControl::play_activity_animation(const std::string& name, bool slowdown,
                                                          const boost::function<void()>& done)
{
    Impl& d = *impl_;
    if (name.empty() || !d.scene)
        return;
    auto animation = boost::make_shared<DelayAnimationControl>(
        name, slowdown, sun_vale::scene_resources(*d.scene), d.scene->hero);
    // The finish handler runs within the animation, so it only records the callback and a flag.
    // update_helpers_ then removes the animation and calls done from outside it.
    animation->set_on_finished([this, done] {
        impl_->activity_callback = done;
        impl_->activity_animation_finished = true;
    });
    d.activity_animation = animation;
    navigation_dispatch(d.scene, AttachControlEvent(animation.get(), 2, 4));
}

void AHMainBuildingScreenControl::show_no_money_help()
{
    impl_->helps->show_no_money_help();
}

orvel::math::Box2<int>
AHMainBuildingScreenControl::set_tooltip_info(const boost::shared_ptr<TooltipContentControl>& content,
                                              const orvel::math::Point2<int>& anchor)
{
    return impl_->helps->set_tooltip_info(boost::static_pointer_cast<orvel::kiln::Control>(content), anchor);
}

// The pages' help pop-up is a requirements list; anything else, or none,
// slides the current one out.
void AHMainBuildingScreenControl::show_help_popup(const boost::shared_ptr<orvel::kiln::Control>& popup)
{
    impl_->helps->show_requirements(boost::dynamic_pointer_cast<RequirementsControl>(popup));
}

// The walk does not start here: the requirement is stored and a flag raised, and
// move_hero_to_requirement_ later works from the stored value.
void AHMainBuildingScreenControl::go_to_requirement(const sun_vale::RequirementData& requirement)
{
    Impl& d = *impl_;
    close_building_screen();
    d.followed_requirement = requirement;
    d.move_hero_pending = true;
}

// Does nothing unless the requirement names a building that the scene lists and that still exists.
// The count test must precede at(), which throws for an unknown name.
void AHMainBuildingScreenControl::move_hero_to_requirement_()
{
    Impl& d = *impl_;
    const std::string building = sun_vale::get_building_by_requirement(d.followed_requirement);
    if (!d.scene || building.empty() || !d.scene->buildings.count(building) ||
        !d.scene->buildings.at(building).lock())
        return;
    // The helper learns the target before the walk is ordered, so it is already set when the
    // arrival actions run.
    if (d.scene->requirements_helper)
        d.scene->requirements_helper->set_requirement_target(d.followed_requirement);
    move_hero_to_building(d.scene, building);
}

// Finishes work that callbacks could only flag, because the controls concerned were still running
// their own code, and then reports first sights to the tutorial.
void AHMainBuildingScreenControl::update_helpers_(float)
{
    Impl& d = *impl_;
    d.mini_game.update();
    if (d.drop_home_screen) {
        if (d.home_screen)
            d.home_screen->detach();
        d.home_screen.reset();
        d.drop_home_screen = false;
    }
    if (d.make_character)
        d.make_character->update();
    if (d.activity_animation_finished) {
        // The flag and the old animation are cleared before the callback runs. The callback may
        // start another activity animation, and clearing afterwards would throw that new one away.
        d.activity_animation_finished = false;
        if (d.activity_animation)
            d.activity_animation->detach();
        d.activity_animation.reset();
        navigation_dispatch(d.scene, SetCursorEvent(navigation_set_cursor_id, "normal"));
        // Works on a copy, so the function being called stays whole even if activity_callback is
        // replaced meanwhile.
        const boost::function<void()> callback = d.activity_callback;
        if (callback)
            callback();
    }
    // The selector starts at its hidden place, so the second test keeps one that is just sliding
    // in from being removed at once.
    if (d.tab_selector && d.tab_selector_mover.is_hidden("tab_selector_control") &&
        !d.tab_selector_mover.is_showing("tab_selector_control")) {
        d.tab_selector->detach();
        d.tab_selector.reset();
    }
    const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(d.scene);
    // True only the first time a control is both visible and fully shown by its mover. The flag is
    // taken by reference and set here, so later updates with the same flag get false.
    const auto first_sight = [](bool& seen, const orvel::kiln::Control& control,
                                const sun_vale::MoveControlsController& mover, const char* name) {
        if (seen || !control.visible() || !mover.is_shown(name))
            return false;
        seen = true;
        return true;
    };
    if (d.tab_selector &&
        first_sight(d.tab_selector_seen, *d.tab_selector, d.tab_selector_mover, "tab_selector_control"))
        if (tutorial && !tutorial->is_action_complete("tab-selector-activated"))
            tutorial->add_action("tab-selector-activated");
    // The sight is tested before the tutorial, so the scroll counts as seen even when there is no
    // tutorial to tell.
    if (first_sight(d.scroll_seen, *d.scroll, d.interior_scroll_mover, "scroll_control") && tutorial) {
        if (d.building_name == "cathedral")
            tutorial->add_action("building-activated-cathedral");
        if (!tutorial->is_action_complete("first-job"))
            tutorial->add_action("first-job");
        // The eating hint belongs to the church and needs an active eat-food task among the
        // current ones.
        if (d.building_name == "church" && !tutorial->is_action_complete("need-to-eat") && d.scene->tasks)
            for (const auto& task : d.scene->tasks->current_tasks())
                if (task && dynamic_cast<const sun_vale::EatFoodTaskSceneObject*>(task.get()) &&
                    task->is_active())
                    tutorial->add_action("need-to-eat");
    }
}

} // namespace orvel::kiln_game::ash_hollow
