// The building screen's construction, life cycle, drawing and the services
// its scroll pages ask for.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl_impl.h"
#include "ash_hollow/screens/hidden/GatherItemsControl2.h"
#include "ash_hollow/screens/hidden/HOSPanelControl.h"
#include "ash_hollow/screens/clothing/ClothingViewControl.h"

#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/SceneLookups.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/MathUtils.h"
#include "orvel/Profiler.h"
#include "ash_hollow/screens/building/BuildingGroupScope.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const building_manager = "common_property_manager_id";
const char* const building_screens_path = "root/gui/game_screens";
const float tooltip_zone_limit = 1.0e6f;
// One id serves both dispatches: reveal_ sends it with true and cover_on_leaving_ with false.
const logic::ActionId building_hide_city_id("hide_city");

void building_tutorial_action(sun_vale::Scene* scene, const std::string& name)
{
    // A scene without a tutorial object ignores the action.
    if (const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(scene))
        tutorial->add_action(name);
}

} // namespace

orvel::math::Dimensions2<int> building_screen_size()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    // Without a running application the size falls back to 1024x768, so the layout below still has
    // dimensions to work with.
    return app ? orvel::math::Dimensions2<int>(app->EffectiveWidth(), app->EffectiveHeight())
               : orvel::math::Dimensions2<int>(1024, 768);
}

// Builds everything but the tabs, which arrive later through add_tab. The order matters: the
// settings are read before the helps are placed, the people are chosen before the interior is
// loaded, and the scroll exists before the mover and the buy buttons that use it. The scroll and
// the hero drawing start hidden and wait for reveal_.
AHMainBuildingScreenControl::AHMainBuildingScreenControl(sun_vale::Scene* scene,
                                                         const std::string& building_name)
    : impl_(std::make_unique<Impl>(scene, building_name))
{
    Impl& d = *impl_;
    BuildingGroupScope context(building_name);
    // The ambient settings are registered before the player is made with the same manager id. For
    // "cityhall" the file is "xml/ambient/building-cityhall.xml" and the sound path is
    // "root/ambient-sounds/cityhall/ambient".
    if (kiln::PropertyManagerSelecter* selecter = kiln::PropertyManagerSelecter::instance())
        selecter->register_property_manager(d.ambient_manager_id,
                                            "xml/ambient/building-" + building_name + ".xml");
    d.ambient_player = std::make_unique<AmbientAudioPlayer>(
        "root/ambient-sounds/" + building_name + "/ambient", d.ambient_manager_id);
    d.ambient_player->start();

    const orvel::math::Dimensions2<int> size = building_screen_size();
    set_dimensions(size);
    orvel::kiln::KilnPropertyHolder holder(building_screens_path, building_manager);
    const orvel::math::Point2<int> offset = orvel::kiln::app_game_area_offset();
    // The card opens left of the shop list and below the tutorial's balloons
    // and the quests' questions, the list standing further left in the narrow
    // area than in the wide one: the wide
    // area reads its own values (the key with "_wide"), the plain ones where
    // the design lacks them.
    d.tooltip_info_rt_pos = holder.value("tooltip_info_rt_pos", d.tooltip_info_rt_pos);
    d.tooltip_info_rt_pos = holder.value(sun_vale::wide_resource_name("tooltip_info_rt_pos"), d.tooltip_info_rt_pos);
    // The offset is taken off after both lookups, so whichever value won is shifted exactly once:
    // x = 700 with an offset of 100 becomes 600.
    d.tooltip_info_rt_pos = {d.tooltip_info_rt_pos.x - offset.x, d.tooltip_info_rt_pos.y - offset.y};
    // A design may hold any float: NaN takes the default and the rest stays far
    // enough inside the int range that placing a tooltip against it cannot overflow.
    const auto zone_y = [&holder](const char* key, float fallback) {
        // The plain value serves as the default for the wide one. For the minimum, a design with
        // neither key gives 90, one with only the plain key gives that value, and a wide value of
        // 5000000 is cut to 1000000.
        const float plain = holder.float_value(key, fallback);
        return static_cast<int>(orvel::math::clamp_number(
            holder.float_value(sun_vale::wide_resource_name(key), plain), -tooltip_zone_limit, tooltip_zone_limit,
            fallback));
    };
    d.tooltip_zone_min_y = zone_y("tooltip_zone_min_y", 90.0f);
    d.tooltip_zone_max_y = zone_y("tooltip_zone_max_y", 570.0f);
    d.camera_amp = holder.float_value("camera_amp", 100.0f);

    // The room defaults to the building's own name; a quest's people may replace it below, so
    // load_interior has to wait until this choice is made.
    std::string interior_name = building_name;
    if (scene) {
        d.make_character = std::make_unique<MakeCharacterRun>(*scene);
        // The scroll does not exist yet. The callback looks it up through impl_ when called, so it
        // must not run before the scroll is made further down.
        d.make_character->set_scroll_enabled = [this](bool enabled) { impl_->scroll->set_enabled(enabled); };
        d.characters = std::make_unique<BuildingCharacters>(*scene, building_name);
        // With no current tasks the visit is in quests mode and quest people are added; otherwise
        // the tasks are collected. The flag later goes to update_fades on every update.
        if (!scene->tasks || scene->tasks->current_tasks().empty()) {
            d.quests_mode = true;
            const std::string quest_interior = d.characters->add_quest_characters();
            if (!quest_interior.empty())
                interior_name = quest_interior;
        } else {
            collect_tasks_(interior_name);
        }
        d.characters->add_activated_characters();
    }
    load_interior(interior_name);
    show_gather_task_();

    d.interface_layer = boost::make_shared<orvel::kiln::Control>();
    d.tooltip_layer = boost::make_shared<orvel::kiln::Control>();
    // Both layers cover the whole screen. attach gets a plain pointer, while the shared pointers
    // in impl_ keep the layers alive.
    for (const auto& layer : {d.interface_layer, d.tooltip_layer}) {
        layer->set_dimensions(size);
        attach(layer.get());
    }
    d.helps = std::make_unique<BuildingHelpTooltips>(scene, d.tooltip_layer);
    d.helps->set_placement({d.tooltip_info_rt_pos, d.tooltip_zone_min_y, d.tooltip_zone_max_y});
    // This callback and the next capture a plain this, so they are valid only while the screen
    // lives.
    d.helps->set_go_to_requirement(
        [this](const sun_vale::RequirementData& requirement) { go_to_requirement(requirement); });
    d.helps->set_go_to_job_building([this] { go_to_job_building(); });
    // Read at every showing, so that both helps follow the designer's moves.
    d.helps->set_requirements_position([] {
        return orvel::kiln::KilnPropertyHolder(building_screens_path, building_manager)
            .value("requirements_position", orvel::math::Point2<int>(0, 0));
    });

    d.scroll =
        boost::make_shared<ScrollControl>(this, scene ? sun_vale::scene_resources(*scene)
                                                      : boost::shared_ptr<sun_vale::SceneResourcesObject>());
    // The holder and init get the same path and manager, so the scroll's placement and its
    // contents come from one design.
    const std::string scroll_path =
        sun_vale::wide_resource_name(std::string(building_screens_path) + "/main_scroll");
    d.scroll_holder = std::make_unique<orvel::kiln::PropertyControlHolder>(
        d.scroll.get(), scroll_path, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(100, 768),
        building_manager);
    d.scroll->init(scroll_path, building_manager);
    d.scroll->exit_callback = [this] { close_building_screen(); };
    attach(d.scroll.get());
    d.scroll->set_visible(false);
    // The position is read once the holder exists and becomes the shown place; the hidden place is
    // the same height at the right edge. On a 1024-wide screen, a scroll at (700, 0) slides out to
    // (1024, 0).
    const orvel::math::Point2<int> shown = d.scroll->position();
    d.interior_scroll_mover.add_control("scroll_control", d.scroll, shown, {size.width, shown.y});
    make_hos_panel_();
    // A scene of another type gives null here, and the buy buttons are still made with it.
    auto* layer_scene = dynamic_cast<AHScene*>(scene);
    d.buy_buttons = std::make_unique<BuildingBuyButtons>(layer_scene, d.scroll.get());
    d.buy_buttons->set_show_message([this](const std::wstring& text) { show_message(text); });

    // The fader is attached after the layers and the scroll and has the size of the whole screen.
    d.fader = boost::make_shared<FaderControl>(*this);
    d.fader->set_dimensions(size);
    attach(d.fader.get());

    if (scene) {
        // The registrator exists only with a scene. One handler serves all three actions and
        // captures this, which is why the destructor drops the registrator early.
        d.action_registrator = std::make_unique<logic::PacketActionRegistrator>(scene->action_dispatcher());
        const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
        for (const char* id : {"custom_action", "make_app_window", "hide_city"})
            d.action_registrator->register_action(logic::ActionId(id), handler);
    }
    make_go_sleep_button_();

    d.hero_drawing_control.set_position({0, 0});
    d.hero_drawing_control.set_dimensions(size);
    // The people are looked up at each draw, so a screen made without a scene, which has none,
    // draws nothing here.
    d.hero_drawing_control.set_draw_function([this](Kiln::Graphics* graphics) {
        if (graphics && impl_->characters)
            impl_->characters->draw(*graphics);
    });
    d.hero_drawing_control.set_visible(false);
    // The control is a plain member attached by address, so the destructor has to detach it before
    // the member goes away.
    d.interface_layer->attach(&d.hero_drawing_control);
}

AHMainBuildingScreenControl::~AHMainBuildingScreenControl()
{
    // The interior is made again on the next visit from the same animation:
    // every object this visit hid is shown again first.
    impl_->hidden_objects.restore_all();
    // The handlers hold a plain this; dropping the registrator here keeps actions from reaching a
    // half-destroyed screen.
    impl_->action_registrator.reset();
    // The player goes before its property manager is unregistered, the reverse of the order in the
    // constructor.
    impl_->ambient_player.reset();
    if (kiln::PropertyManagerSelecter* selecter = kiln::PropertyManagerSelecter::instance())
        selecter->unregister_property_manager(impl_->ambient_manager_id);
    // The scroll is shared and could outlive the screen through another holder, so the callback
    // that captures this is cleared. The same holds for the panel below.
    if (impl_->scroll)
        impl_->scroll->exit_callback.clear();
    if (impl_->hos_panel)
        impl_->hos_panel->exit_callback.clear();
    impl_->hero_drawing_control.detach();
}

void AHMainBuildingScreenControl::close()
{
    // Only the state changes here and on_update does the fading. The cover starts from the present
    // alpha: closing at 0.4 during the opening leaves 0.6 to go.
    impl_->state = cover_out;
}
bool AHMainBuildingScreenControl::is_closing() const
{
    // Turns false again once the state reaches closed; callers waiting for the end need is_closed.
    return impl_->state == cover_out || impl_->state == uncover_out;
}
bool AHMainBuildingScreenControl::is_closed() const
{
    return impl_->state == closed;
}
bool AHMainBuildingScreenControl::is_opened() const
{
    return impl_->state == open;
}

void AHMainBuildingScreenControl::set_read_only(bool read_only)
{
    impl_->read_only = read_only;
    // The scroll's tabs learn of the change at once, while the buy buttons get the flag at the
    // next on_update.
    if (impl_->scroll)
        impl_->scroll->set_tabs_read_only(read_only);
}

void AHMainBuildingScreenControl::add_tab(const std::string& name,
                                          const boost::shared_ptr<ScrollTabControl>& tab, bool select)
{
    // A null tab or a name already in use is ignored together with its select flag, so the first
    // tab under a name stays.
    if (!tab || impl_->scroll->find_tab(name))
        return;
    impl_->scroll->add_tab(name, tab);
    if (select)
        impl_->scroll->select_tab(name);
}

// Runs from on_update at the moment the fade is fully opaque, so the room's controls change while
// covered. The later steps may hide the scroll that an earlier one showed, so their order decides
// what the player sees.
void AHMainBuildingScreenControl::reveal_()
{
    Impl& d = *impl_;
    if (d.gather_control)
        d.gather_control->set_visible(static_cast<bool>(d.gather_task));
    d.hero_drawing_control.set_visible(true);
    if (d.clothing_view)
        d.clothing_view->set_visible(true);
    // A task of this kind shows its own controls through reveal_tasks_; otherwise a scroll with at
    // least one tab is shown.
    if (d.hos_task)
        reveal_tasks_();
    else if (d.scroll->tabs().size() >= 1)
        d.scroll->set_visible(true);
    // A home whose tab list gave no page of its own would show an empty
    // scroll: it opens on its home tab, here rather than in the factory, so
    // that the home screen is attached over this screen, not under it.
    if (d.scroll->current_tab().empty() && d.scroll->find_tab("home"))
        d.scroll->select_tab("home");
    const bool characters = d.characters && (!d.characters->quest_characters().empty() ||
                                             !d.characters->simple_characters().empty());
    // People in the room take precedence over the shop list: the scroll shown above is hidden
    // again and the mover is told to take it to its hidden place.
    if (characters) {
        d.scroll->set_visible(false);
        d.interior_scroll_mover.hide("scroll_control");
    }
    const sun_vale::RequirementsHelperSceneObject* helper =
        d.scene ? d.scene->requirements_helper.get() : nullptr;
    const bool requirement_followed = helper && !helper->target_building().empty();
    // A followed requirement already has its tab, so the choice between tabs is skipped. Without
    // people or a task, three tabs and no requirement open the tab selector, the same three with a
    // requirement leave the scroll open, and so does a single tab.
    if (!requirement_followed && d.scroll->tabs().size() >= 2) {
        d.scroll->set_visible(false);
        d.interior_scroll_mover.hide("scroll_control");
        if (!characters && !d.hos_task)
            show_tab_selector();
    }
    if (d.building_name == "cityhall")
        building_tutorial_action(d.scene, "building-activated-cityhall");
    // The city is hidden only once the screen covers it; cover_on_leaving_ sends the matching
    // false. Without a scene or a dispatcher nothing is sent.
    if (d.scene)
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*d.scene))
            dispatcher->dispatch(sun_vale::HideCityAction(building_hide_city_id, true));
}

// The counterpart of reveal_: it runs when the closing fade is fully opaque, so the room
// disappears and the city returns behind the cover.
void AHMainBuildingScreenControl::cover_on_leaving_()
{
    Impl& d = *impl_;
    d.scroll->set_visible(false);
    d.hero_drawing_control.set_visible(false);
    hide_tasks_on_leaving_();
    if (d.clothing_view)
        d.clothing_view->set_visible(false);
    if (d.scene)
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*d.scene))
            dispatcher->dispatch(sun_vale::HideCityAction(building_hide_city_id, false));
    // The hero's move was put off until now so that it happens under the cover; the flag is then
    // cleared so that it runs once for each request.
    if (d.move_hero_pending) {
        move_hero_to_requirement_();
        d.move_hero_pending = false;
    }
}

void AHMainBuildingScreenControl::on_update(float seconds)
{
    orvel::ProfileScope profile("AHMainBuildingScreenControl::on_update");
    Impl& d = *impl_;
    // Updates run later than construction, so the building's resource group has to be set again
    // for the work below.
    BuildingGroupScope context(d.building_name);
    const float step = fade_speed * seconds;
    // At most one stage changes per call, and time left over is dropped. Alpha 0.95 with a step of
    // 0.1 stops at 1, and uncovering begins at the next update. Even a very long frame therefore
    // cannot skip reveal_ or cover_on_leaving_, and alpha stays within 0 to 1.
    switch (d.state) {
    case cover_in:
        d.fade_alpha += step;
        if (d.fade_alpha >= 1) {
            d.fade_alpha = 1;
            d.state = uncover_in;
            reveal_();
        }
        break;
    case uncover_in:
        d.fade_alpha -= step;
        if (d.fade_alpha <= 0) {
            d.fade_alpha = 0;
            d.state = open;
        }
        break;
    case cover_out:
        d.fade_alpha += step;
        if (d.fade_alpha >= 1) {
            d.fade_alpha = 1;
            d.state = uncover_out;
            cover_on_leaving_();
        }
        break;
    case uncover_out:
        d.fade_alpha -= step;
        if (d.fade_alpha <= 0) {
            d.fade_alpha = 0;
            d.state = closed;
        }
        break;
    case open:
    case closed:
        break;
    }
    // From here on the steps run in every state, during the fades and after closing too, as long
    // as the screen is updated.
    update_camera_(seconds);
    track_tasks_();
    d.interior_scroll_mover.on_update(seconds);
    d.helps->on_update(seconds);
    d.tab_selector_mover.on_update(seconds);
    // The info tooltip tells of an item of the scroll's page: it goes with
    // the scroll (hidden, or sliding out for the room's people or the tab
    // selector) rather than stay over the room with nothing it belongs to,
    // and a dialog opened over the screen takes it at once: the dialog takes
    // the cursor, so no move would tell the page that it left.
    if (d.helps->info_tooltip() &&
        (!d.scroll->visible() || d.interior_scroll_mover.is_hiding("scroll_control") ||
         d.interior_scroll_mover.is_hidden("scroll_control") || (d.scene && d.scene->dialogs().has_dialog())))
        d.helps->set_tooltip_info(nullptr, {0, 0});
    // The last argument is true only while the task is active and not yet complete.
    if (d.characters)
        d.characters->update_fades(seconds, d.quests_mode,
                                   d.hos_task && d.hos_task->is_active() && !d.hos_task->is_complete());
    // Passing the flag at every update means the buttons follow set_read_only without being told
    // separately.
    d.buy_buttons->refresh(d.read_only);
    update_helpers_(seconds);
    if (d.ambient_player)
        d.ambient_player->update(seconds);
    // The request waits for the end of the update, so none of the steps above loses the helps
    // midway; clearing the flag makes it a single drop.
    if (d.drop_helps_pending) {
        d.helps->drop_all();
        d.drop_helps_pending = false;
    }
}

void AHMainBuildingScreenControl::show_message(const std::wstring& text)
{
    // The text is dropped when the scene is of another type or has no messages object.
    if (auto* scene = dynamic_cast<AHScene*>(impl_->scene))
        if (const boost::shared_ptr<AHMessagesSceneObject> messages = scene->messages())
            messages->show_text(text);
}

void AHMainBuildingScreenControl::show_message_path(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the message is shown with empty text, and the money check below still runs.
    show_message(skin ? skin->text(path) : std::wstring());
    // Only this exact path makes the money display blink; any other path ends after the message.
    if (path != "root/common/@not_enough_money" || !impl_->scene)
        return;
    if (auto* interface = dynamic_cast<AHInterfaceSceneObject*>(impl_->scene->interface.get()))
        interface->blink_money();
}

AHMainBuildingScreenControl::State AHMainBuildingScreenControl::state() const
{
    return impl_->state;
}
float AHMainBuildingScreenControl::fade_alpha() const
{
    return impl_->fade_alpha;
}
bool AHMainBuildingScreenControl::read_only() const
{
    return impl_->read_only;
}
const std::string& AHMainBuildingScreenControl::building_name() const
{
    return impl_->building_name;
}
const std::string& AHMainBuildingScreenControl::ambient_manager_id() const
{
    return impl_->ambient_manager_id;
}
ScrollControl& AHMainBuildingScreenControl::scroll() const
{
    // The scroll is made in the constructor with or without a scene, so a reference can be
    // returned. It is valid only while the screen or another holder keeps the scroll.
    return *impl_->scroll;
}
AHMainBuildingScreenControl::FaderControl& AHMainBuildingScreenControl::fader() const
{
    return *impl_->fader;
}
gui::ButtonWithSpots& AHMainBuildingScreenControl::go_sleep_button() const
{
    return *impl_->go_sleep_button;
}
const boost::shared_ptr<TabSelectorControl>& AHMainBuildingScreenControl::tab_selector() const
{
    return impl_->tab_selector;
}
const boost::shared_ptr<orvel::kiln::Control>& AHMainBuildingScreenControl::home_screen() const
{
    return impl_->home_screen;
}
const boost::shared_ptr<orvel::kiln::Control>& AHMainBuildingScreenControl::activity_animation() const
{
    return impl_->activity_animation;
}
MiniGameHost& AHMainBuildingScreenControl::mini_game() const
{
    return impl_->mini_game;
}
MakeCharacterRun* AHMainBuildingScreenControl::make_character() const
{
    // Null when the screen was made without a scene, so callers have to check it; characters()
    // follows the same rule.
    return impl_->make_character.get();
}
const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& AHMainBuildingScreenControl::interior() const
{
    return impl_->interior;
}
ObjectVisibilityRegistry& AHMainBuildingScreenControl::hidden_objects() const
{
    return impl_->hidden_objects;
}
sun_vale::MoveControlsController& AHMainBuildingScreenControl::interior_scroll_mover() const
{
    return impl_->interior_scroll_mover;
}
sun_vale::MoveControlsController& AHMainBuildingScreenControl::tab_selector_mover() const
{
    return impl_->tab_selector_mover;
}
const AmbientAudioPlayer* AHMainBuildingScreenControl::ambient_player() const
{
    return impl_->ambient_player.get();
}
BuildingHelpTooltips& AHMainBuildingScreenControl::helps() const
{
    // The helps are made even without a scene, which is why this gives a reference where
    // characters() gives a pointer.
    return *impl_->helps;
}
BuildingBuyButtons& AHMainBuildingScreenControl::buy_buttons() const
{
    return *impl_->buy_buttons;
}
BuildingCharacters* AHMainBuildingScreenControl::characters() const
{
    return impl_->characters.get();
}
orvel::kiln::Control& AHMainBuildingScreenControl::hero_drawing_control() const
{
    // The control belongs to the screen itself, so the reference must not be kept after the screen
    // is destroyed.
    return impl_->hero_drawing_control;
}
bool AHMainBuildingScreenControl::camera_switch_pending() const
{
    return impl_->camera_switch_pending;
}
float AHMainBuildingScreenControl::camera_center_x() const
{
    return impl_->camera_center_x;
}
bool AHMainBuildingScreenControl::parallax_enabled() const
{
    return impl_->parallax_enabled;
}

} // namespace orvel::kiln_game::ash_hollow
