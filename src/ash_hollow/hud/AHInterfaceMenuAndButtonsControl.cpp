/*
 * Builds the button bar from properties and scene resources in the constructor, then runs it from
 * two time steps and two kinds of cursor event. update advances the hint recharge, the highlight
 * and the auto-show timer, while on_update moves the mini windows and enables or disables the
 * three icon buttons. handle slides the tasks window in and out but stands back while
 * auto_show_armed is set, so timer and cursor share that flag. Clicks go to the parent HUD, with
 * local work first for the inventory and hint buttons. The scene is reached through the parent and
 * may be null.
 */
#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"

#include "ash_hollow/hud/AHInterfaceMiniWindows.h"
#include "ash_hollow/hud/GameResourcesAnimationLoader.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Animation3dLoader.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceMenuAndButtonsControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/TaskScreensView.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const menu_manager = "common_property_manager_id";
// Bound to the whole array, so its length is checked when compiling and the loop in hide_windows
// covers every name. Index 1 is the tasks window; 0 and 2 are the windows that must give way to
// it.
const char* const (&menu_window_names)[3] = sun_vale::mini_window_names;

// Gives an empty string when there is no skin, so the buttons and tooltips are still built.
std::wstring menu_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : std::wstring();
}

// Without an application the offset is 0 and positions stay unshifted.
int game_area_x()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GameAreaOffset().x : 0;
}

} // namespace

// Members are initialised in the order the class declares them, and path_ comes last there. That
// is why properties and highlight_holder build the resource name again instead of using path_,
// which would not be constructed yet.
AHInterfaceControl::MenuAndButtonsControl::MenuAndButtonsControl(AHInterfaceControl* parent)
    : parent_interface(parent),
      properties(this, sun_vale::wide_resource_name("root/gui/interface/menu_and_buttons"), menu_manager),
      windows_mover("root/common/arrive_controllers/interface_mini_window", menu_manager),
      highlight_holder(sun_vale::wide_resource_name("root/gui/interface/menu_and_buttons") +
                           "/inventory_animation",
                       menu_manager),
      path_(sun_vale::wide_resource_name("root/gui/interface/menu_and_buttons"))
{
    // Everything taken from the scene is guarded here: without one, the loaders are made from null
    // resources and the tooltips are left out further down.
    sun_vale::Scene* town = parent_interface->scene();
    const auto resources = town ? town->scene_resources : boost::shared_ptr<sun_vale::SceneResourcesObject>();
    const auto game = town ? sun_vale::game_resources(*town) : boost::shared_ptr<GameResources>();
    const auto images = sun_vale::make_scene_resources_image_loader(resources);
    const auto fonts = gui::make_game_resources_font_loader(game);
    const bool design = orvel::kiln::startup_config::design_mode.get();
    hint_sound_time = properties.float_value("hint_recharged_sound_time", hint_sound_time);

    // Shared by the icon and text buttons. In design mode the size is taken while "back" is the
    // one spot added, so spots added by the caller afterwards do not enlarge the button.
    const auto button_holder = [&](gui::ButtonWithSpots& button, const std::string& path) {
        button.set_keep_alive(
            boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, menu_manager));
        button.add_spot(gui::make_image_button_spot(path + "/back", menu_manager, images), 0);
        if (design) {
            const orvel::math::Point2<int> corner = button.spots_bottom_right();
            button.set_dimensions({corner.x, corner.y});
        }
    };

    struct IconButton
    {
        gui::ButtonWithSpots* button;
        const char* key;
        const char* tooltip;
    };
    // The key serves both as the property path's last part and as the parent path of the button's
    // spots: "/tasks" leads to "/tasks/back", "/tasks/icon" and "/tasks/icon_checked".
    const IconButton icon_buttons[] = {
        {&spells_button, "/spells", "root/interface/tooltips/@spells"},
        {&tasks_button, "/tasks", "root/interface/tooltips/@tasks"},
        {&inventory_button, "/inventory", "root/interface/tooltips/@inventory"}};
    for (const IconButton& entry : icon_buttons) {
        const std::string path = path_ + entry.key;
        button_holder(*entry.button, path);
        entry.button->add_spot(gui::make_image_button_spot(path + "/icon", menu_manager, images), 0);
        entry.button->add_spot(gui::make_image_button_spot(path + "/icon_checked", menu_manager, images), 1);
        if (town) {
            const boost::shared_ptr<orvel::kiln::Tooltip> tooltip =
                sun_vale::create_tooltip(menu_text(entry.tooltip), 1024, *town);
            tooltip->set_offset(orvel::kiln::KilnPropertyHolder(path, menu_manager)
                                    .value("tooltip_offset", orvel::math::Vector2<int>(0, 0)));
            entry.button->set_tooltip(tooltip);
        }
        attach(entry.button);
    }
    spells_button.set_callback(boost::bind(&AHInterfaceControl::on_spells, parent_interface));
    tasks_button.set_callback(boost::bind(&AHInterfaceControl::on_tasks, parent_interface));
    // Goes through this class rather than straight to the parent, because the click must also put
    // out the highlight.
    inventory_button.set_callback(boost::bind(&MenuAndButtonsControl::on_inventory_button, this));

    highlight_animation.set_animation(
        resources ? resources->animation(highlight_holder.value("path", std::string()))
                  : boost::shared_ptr<orvel::kiln::a3d::Animation>());
    // The starting offset and later changes of the property take the same route through
    // set_highlight_offset.
    set_highlight_offset(highlight_holder.value(
        "offset", orvel::math::Vector2<int>(0, 0),
        orvel::properties::make_property_value_updater<orvel::math::Vector2<int>>(
            [this](const orvel::math::Vector2<int>& offset) { set_highlight_offset(offset); })));
    attach(&highlight_drawer);
    // Copied from the inventory button, so this has to come after the loop that sets that button
    // up. The copy is made once here and does not follow a later move of the button.
    highlight_drawer.set_position(inventory_button.position());
    highlight_drawer.set_dimensions(inventory_button.dimensions());
    highlight_drawer.set_draw_function(
        boost::bind(&MenuAndButtonsControl::draw_inventory_highlight, this, boost::placeholders::_1));

    struct TextButton
    {
        gui::ButtonWithSpots* button;
        const char* key;
        const char* text;
        void (AHInterfaceControl::*action)();
    };
    const TextButton text_buttons[] = {
        {&menu_button, "/menu", "root/interface/@menu", &AHInterfaceControl::on_game_menu},
        {&exit_button, "/exit", "root/interface/@exit", &AHInterfaceControl::on_exit_button}};
    for (const TextButton& entry : text_buttons) {
        const std::string path = path_ + entry.key;
        button_holder(*entry.button, path);
        entry.button->add_spot(
            gui::make_text_button_spot(menu_text(entry.text), path + "/text", menu_manager, fonts), 0);
        entry.button->set_callback(boost::bind(entry.action, parent_interface));
        // Both start hidden; update_buttons_visibility decides from the mode which of them
        // appears.
        entry.button->set_visible(false);
        attach(entry.button);
    }

    hint_button = std::make_unique<orvel::kiln::Animation3dButtonProp>(
        path_ + "/hint", boost::make_shared<GameResourcesAnimationLoader>(game), menu_manager);
    hint_button->set_callback(boost::bind(&MenuAndButtonsControl::on_hint, this));
    hint_button->set_sound(sun_vale::sound_path("hint_%state%"));
    attach(hint_button.get());
    hint_button->set_visible(false);
    // The disabled state's animation sets the length of the recharge. If there is none the time
    // stays 0, and a used hint is ready again at the next update that finds the button visible.
    if (const auto disabled = hint_button->animation(orvel::kiln::BasicButton::State::disabled))
        hint_recharge_time = disabled->play_time();

    stat_window = boost::make_shared<sun_vale::StatMiniWindowControl>(town, path_ + "/stat_mini_window");
    tasks_window = boost::make_shared<TasksMiniWindowControl>(town, path_ + "/tasks_mini_window");
    task_progress_window = boost::make_shared<sun_vale::TaskProgressMiniWindowControl>(
        town, path_ + "/task_progress_mini_window");
    // Adds the game area's horizontal offset to the designed position: with an offset of 100, a
    // window designed at x 10 stands at 110.
    tasks_window->set_position({tasks_window->position().x + game_area_x(), tasks_window->position().y});
    sun_vale::add_mini_windows(*parent_interface, windows_mover,
                               {stat_window, tasks_window, task_progress_window});
}

// The windows were added to the parent HUD and not to this control, so they have to be taken out
// of it by hand before the bar goes away.
AHInterfaceControl::MenuAndButtonsControl::~MenuAndButtonsControl()
{
    sun_vale::detach_mini_windows({stat_window, tasks_window, task_progress_window});
}

void AHInterfaceControl::MenuAndButtonsControl::set_highlight_offset(const orvel::math::Vector2<int>& offset)
{
    highlight_animation.set_position(static_cast<float>(offset.x), static_cast<float>(offset.y));
}

void AHInterfaceControl::MenuAndButtonsControl::update(float seconds)
{
    orvel::ProfileScope profile("AHInterfaceControl::MenuAndButtonsControl::update");
    sun_vale::HeroSceneObject* hero = parent_interface->hero();
    // The name's spot is rebuilt only when the name differs from the one last shown, not every
    // frame. hero_name starts empty, so the first hero with a name passes this test.
    if (hero && hero->name != hero_name) {
        hero_name = hero->name;
        name_panel.clear();
        sun_vale::Scene* town = parent_interface->scene();
        name_panel.add_spot(gui::make_spots_panel_text_spot(
            hero_name, path_ + "/hero_name/text", menu_manager,
            gui::make_game_resources_font_loader(town ? sun_vale::game_resources(*town)
                                                      : boost::shared_ptr<GameResources>())));
    }
    if (hint_button->visible()) {
        hint_button->advance(seconds);
        if (!hint_button->enabled()) {
            // Runs only while the button is visible, so hiding the hint button pauses its recharge
            // instead of letting it finish unseen.
            hint_countdown -= seconds;
            // recharge_marker lets the sound play at most once per recharge: it turns 1 when the
            // moment passes and returns to 0 when the button is enabled again. It is set even
            // without a scene, so a sound that could not play is dropped, not postponed.
            if (hint_countdown < hint_recharge_time - hint_sound_time && recharge_marker == 0.0f) {
                if (sun_vale::Scene* town = parent_interface->scene())
                    sun_vale::play_sound("hint_recharged", *town, false);
                recharge_marker = 1.0f;
            }
            if (hint_countdown <= 0) {
                hint_button->set_enabled(true);
                recharge_marker = 0.0f;
            }
        }
    }
    // The animation stands still while the highlight is off and goes on from the same frame when
    // it returns.
    if (inventory_highlight)
        highlight_animation.update(seconds);
    if (auto_show_armed) {
        // Running out only clears the flag and does not hide the window. handle does that at the
        // next cursor event that asks for it, so a window whose time is up stays while the cursor
        // rests on the tasks button.
        auto_show_timer -= seconds;
        if (auto_show_timer <= 0)
            auto_show_armed = false;
    }
}

bool AHInterfaceControl::MenuAndButtonsControl::dialog_in_building() const
{
    const sun_vale::Scene* town = parent_interface->scene();
    return town && town->dialogs().has_dialog() && !town->current_building.empty();
}

void AHInterfaceControl::MenuAndButtonsControl::on_update(float seconds)
{
    orvel::ProfileScope profile("AHInterfaceControl::MenuAndButtonsControl::on_update");
    windows_mover.on_update(seconds);
    // Set again on each call, so an enabled state given to these three buttons elsewhere does not
    // last. The menu, exit and hint buttons are left alone.
    const bool enabled = !dialog_in_building();
    for (gui::ButtonWithSpots* button : {&tasks_button, &inventory_button, &spells_button})
        button->set_enabled(enabled);
}

void AHInterfaceControl::MenuAndButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    // The panel is not attached as a control, so it has to be drawn by hand.
    name_panel.draw(graphics);
}

void AHInterfaceControl::MenuAndButtonsControl::draw_inventory_highlight(Kiln::Graphics* graphics)
{
    // Hidden during a dialog in a building, like the buttons are disabled then, but the flag is
    // kept and the highlight comes back afterwards.
    if (inventory_highlight && !dialog_in_building())
        highlight_animation.render(*graphics);
}

void AHInterfaceControl::MenuAndButtonsControl::show_tasks_mini_window()
{
    // A window already up or sliding in keeps its list and its timer; calling again neither
    // rebuilds nor prolongs it.
    if (windows_mover.is_shown(menu_window_names[1]) || windows_mover.is_showing(menu_window_names[1]))
        return;
    tasks_window->rebuild();
    windows_mover.show(menu_window_names[1]);
    // Without the property the time is 0 and the next update disarms the flag, leaving the window
    // to the cursor at once.
    auto_show_timer = properties.float_value("task_mini_window_auto_time", 0.0f);
    auto_show_armed = true;
}

void AHInterfaceControl::MenuAndButtonsControl::update_buttons_visibility()
{
    // Mode 1 matches none of these tests, so there all three are hidden.
    hint_button->set_visible(mode == 0 && hint_allowed);
    menu_button.set_visible(mode == 0);
    exit_button.set_visible(mode == 2 || mode == 3);
}

bool AHInterfaceControl::MenuAndButtonsControl::is_over_button(const orvel::math::Point2<int>& point)
{
    for (gui::ButtonWithSpots* button : {&spells_button, &tasks_button, &inventory_button, &menu_button})
        if (button->inside(point))
            return true;
    return false;
}

void AHInterfaceControl::MenuAndButtonsControl::on_inventory_button()
{
    inventory_highlight = false;
    parent_interface->on_inventory();
}

// The recharge starts before the callback and whether or not one is set. set_enabled(false) is
// what makes update count hint_countdown down.
void AHInterfaceControl::MenuAndButtonsControl::on_hint()
{
    hint_button->set_time(0);
    hint_button->set_enabled(false);
    hint_countdown = hint_recharge_time;
    if (parent_interface->hint_callback) {
        const orvel::math::Point2<int> at = hint_button->absolute_position();
        // Only x gets the game area's offset: with an offset of 100, a button at (20, 500) reports
        // (120, 500).
        parent_interface->hint_callback(game_area_x() + at.x, at.y);
    }
}

// Tells handle that the tasks window must not slide in. Each source is tested for null on its own,
// since the scene may lack tasks, a hero or spells.
bool AHInterfaceControl::MenuAndButtonsControl::screen_open() const
{
    const sun_vale::Scene* town = parent_interface->scene();
    if (!town)
        return false;
    if (const auto* tasks = dynamic_cast<const sun_vale::TaskScreensView*>(town->tasks.get());
        tasks && tasks->task_screen_open())
        return true;
    if (const sun_vale::HeroSceneObject* hero = town->hero.get();
        hero && (hero->stat_screen || hero->news_control || hero->news_box))
        return true;
    return town->spells && town->spells->screen_control();
}

void AHInterfaceControl::MenuAndButtonsControl::hide_windows()
{
    for (const char* name : menu_window_names)
        windows_mover.hide(name);
}

orvel::kiln::AcceptResult
AHInterfaceControl::MenuAndButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) ||
                                           dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event));
}

orvel::kiln::HandleResult
AHInterfaceControl::MenuAndButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    // The id of the control that already took the event, which tells whether the cursor is on the
    // tasks button without testing its bounds here.
    const orvel::kiln::ControlId by = event.handled();
    const bool on_tasks = by != 0 && by == orvel::kiln::control_id(&tasks_button);
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        orvel::ProfileScope profile("AHInterfaceControl::MenuAndButtonsControl::handle::PositionEvent");
        // While auto_show_armed is set neither branch does anything, so moving the mouse cannot
        // close a window that opened by itself before its time is up.
        if (screen_open() || !on_tasks) {
            if (!auto_show_armed)
                hide_windows();
        } else if (!windows_mover.is_shown(menu_window_names[1]) &&
                   !windows_mover.is_showing(menu_window_names[1]) && !auto_show_armed) {
            // Rebuilt before it is shown, so that the list matches the tasks of this moment.
            // Position events keep coming while the cursor rests here, and the tests above stop
            // them from rebuilding it each time.
            tasks_window->rebuild();
            windows_mover.show(menu_window_names[1]);
            windows_mover.hide(menu_window_names[0]);
            windows_mover.hide(menu_window_names[2]);
        }
    } else if (dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event) && on_tasks && !auto_show_armed) {
        hide_windows();
    }
    // The bar only watches these events and never reports them as handled.
    return false;
}

} // namespace orvel::kiln_game::ash_hollow
