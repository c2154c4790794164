/*
 * Builds the button bar and runs the three mini windows that slide out beside it. The constructor
 * wires each button to an action of the interface and hands the windows to the HUD and to
 * windows_mover. Afterwards handle turns cursor and release events into want_window or
 * hide_windows, and on_update lets the mover carry those requests out over time. update refreshes
 * the news icon and the hero's name only when they differ from the values last used. The windows
 * hang on the HUD rather than on the bar, so the destructor has to detach them itself.
 */
#include "sun_vale/hud/InterfaceMenuAndButtonsControl.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceMiniWindows.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskScreensView.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const menu_manager = "common_property_manager_id";
// A reference to the shared array, so the names used here are the very ones add_mini_windows
// registers on the mover. The index order stat, tasks, task progress is relied on by want_window
// and handle.
const char* const (&menu_window_names)[3] = mini_window_names;

std::wstring menu_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : std::wstring();
}

} // namespace

const char* const mini_window_names[3] = {"stat_mini_window", "tasks_mini_window", "task_progress_mini_window"};

// The windows must already have their final position and size, because both end points are
// computed here once. A window standing at x 10 with width 200 gets the hidden position x -190 at
// the same height.
void add_mini_windows(orvel::kiln::Control& parent, MoveControlsController& mover, const MiniWindows& windows)
{
    for (std::size_t i = 0; i < 3; ++i) {
        parent.attach(windows[i].get());
        const orvel::math::Point2<int> shown = windows[i]->position();
        const orvel::math::Point2<int> hidden(shown.x - windows[i]->dimensions().width, shown.y);
        mover.add_control(mini_window_names[i], windows[i], shown, hidden);
        windows[i]->set_position(hidden);
    }
    // For each window the other two names are entered as the ones that must be hidden first, which
    // keeps two windows from being out together.
    for (const char* name : mini_window_names)
        for (const char* other : mini_window_names)
            if (std::string(name) != other)
                mover.show_after_hidden[name].insert(other);
}

void detach_mini_windows(const MiniWindows& windows)
{
    // Empty slots and windows that no longer have a parent are skipped, so it can be called
    // whatever state the windows are in.
    for (const auto& window : windows)
        if (window && window->parent())
            window->detach();
}

// Stops at the first learned spell and passes over null entries; an empty group gives false. It
// runs from on_update, so the scan is repeated on each update in which the other conditions for
// the button hold.
bool have_any_global_spell(const SpellsSceneObject& spells)
{
    orvel::ProfileScope profile("have_any_global_spell");
    const unsigned count = spells.group_item_count("global");
    for (unsigned i = 0; i < count; ++i) {
        const SpellsSceneObject::SpellPtr spell = spells.item_at("global", i);
        if (spell && spells.is_learned("global", spell->name))
            return true;
    }
    return false;
}

// path_ is the last member declared and so the last initialised, which is why properties and
// windows_mover are given literal paths instead of using it.
InterfaceControl::MenuAndButtonsControl::MenuAndButtonsControl(SVInterfaceControl* owner)
    : interface(owner), properties(this, "root/gui/interface/menu_and_buttons", menu_manager),
      windows_mover("root/common/arrive_controllers/interface_mini_window", menu_manager),
      path_("root/gui/interface/menu_and_buttons")
{
    interface->attach(this);
    Scene* town = interface->scene();
    const boost::shared_ptr<SceneResourcesObject> resources =
        town ? town->scene_resources : boost::shared_ptr<SceneResourcesObject>();
    background = resources ? wide_picture(*resources, "gui/interface/menu_and_buttons_back") : nullptr;
    const bool design = orvel::kiln::startup_config::design_mode.get();
    if (design && background)
        set_dimensions({background->GetWidth(), background->GetHeight()});
    const auto images = make_scene_resources_image_loader(resources);
    const auto fonts =
        gui::make_game_resources_font_loader(town ? game_resources(*town) : boost::shared_ptr<GameResources>());

    struct ButtonEntry
    {
        gui::ButtonWithSpots* button;
        const char* key;
        void (SVInterfaceControl::*action)();
        const char* tooltip;
    };
    // A null tooltip means that none is set. The stat, tasks and task-progress buttons bring out a
    // mini window instead.
    const ButtonEntry buttons[] = {
        {&stat_button, "stat", &SVInterfaceControl::open_stat_screen, nullptr},
        {&spells_button, "spells", &SVInterfaceControl::open_use_spell_screen, "root/interface/tooltips/@spells"},
        {&tasks_button, "tasks", &SVInterfaceControl::open_tasks_screen, nullptr},
        {&news_button, "read_news", &SVInterfaceControl::open_news_paper, "root/interface/tooltips/@read_news"},
        {&task_progress_button, "task_progress", &SVInterfaceControl::open_task_progress_screen, nullptr},
        {&inventory_button, "inventory", &SVInterfaceControl::open_inventory_screen, nullptr},
        {&menu_button, "menu", &SVInterfaceControl::request_game_menu, nullptr},
    };
    for (const ButtonEntry& entry : buttons) {
        // A skipped inventory button is never attached and keeps no parent, which is what
        // is_over_buttons tests for.
        if (entry.button == &inventory_button && !(town && town->inventory))
            continue;
        const std::string path = path_ + "/" + entry.key;
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(entry.button, path, menu_manager);
        // The local pointer ends with this iteration, so the button is given the property holder
        // to keep.
        entry.button->set_keep_alive(holder);
        entry.button->add_spot(gui::make_image_button_spot(path + "/back", menu_manager, images), 0);
        // Only the back picture has been added at this point, so in design mode the button takes
        // its size from the back and not from the icon or text.
        if (design) {
            const orvel::math::Point2<int> corner = entry.button->spots_bottom_right();
            entry.button->set_dimensions({corner.x, corner.y});
        }
        if (entry.button == &menu_button)
            entry.button->add_spot(
                gui::make_text_button_spot(menu_text("root/interface/@menu"), path + "/text", menu_manager, fonts), 0);
        else if (entry.button != &news_button)
            entry.button->add_spot(gui::make_image_button_spot(path + "/icon", menu_manager, images), 0);
        // The callback binds the plain interface pointer, so the interface must outlive any press
        // of these buttons.
        entry.button->set_callback(boost::bind(entry.action, interface));
        if (entry.tooltip && town)
            entry.button->set_tooltip(create_tooltip(menu_text(entry.tooltip), 1024, *town));
        attach(entry.button);
        // The loop adds no icon for this button, since the picture depends on the subscription.
        // set_news_icon drops the back added above and builds both spots anew; the state is stored
        // first so that update has the right value to compare with.
        if (entry.button == &news_button) {
            news_subscribed = interface->news_subscribed();
            set_news_icon(news_subscribed);
        }
    }

    stat_window = boost::make_shared<StatMiniWindowControl>(town, path_ + "/stat_mini_window");
    tasks_window = boost::make_shared<TasksMiniWindowControl>(town, path_ + "/tasks_mini_window");
    task_progress_window =
        boost::make_shared<TaskProgressMiniWindowControl>(town, path_ + "/task_progress_mini_window");
    // The parent is the interface, not this bar, so window positions are relative to the HUD.
    add_mini_windows(*interface, windows_mover, {stat_window, tasks_window, task_progress_window});
}

InterfaceControl::MenuAndButtonsControl::~MenuAndButtonsControl()
{
    // The windows were attached as plain pointers while this bar holds shared ones, so they leave
    // the HUD's tree before those members are released.
    detach_mini_windows({stat_window, tasks_window, task_progress_window});
}

void InterfaceControl::MenuAndButtonsControl::set_news_icon(bool subscribed)
{
    Scene* town = interface->scene();
    const auto images = make_scene_resources_image_loader(town ? town->scene_resources
                                                               : boost::shared_ptr<SceneResourcesObject>());
    const std::string path = path_ + "/read_news";
    // Spots cannot be swapped singly here, so all are removed and the back is added again along
    // with the new icon.
    news_button.remove_spots();
    news_button.add_spot(gui::make_image_button_spot(path + "/back", menu_manager, images), 0);
    news_button.add_spot(gui::make_image_button_spot(path + (subscribed ? "/icon_subscribed" : "/icon_not_subscribed"),
                                                     menu_manager, images),
                         0);
}

void InterfaceControl::MenuAndButtonsControl::update()
{
    orvel::ProfileScope profile("InterfaceControl::MenuAndButtonsControl::update");
    // Both values are boolean, so once they differ, flipping the stored one makes it equal to the
    // interface's.
    if (interface->news_subscribed() != news_subscribed) {
        news_subscribed = !news_subscribed;
        set_news_icon(news_subscribed);
    }
    HeroSceneObject* hero = interface->hero();
    // Comparing names avoids rebuilding the text on every call. While there is no hero, the last
    // name stays on the panel.
    if (hero && hero->name != hero_name) {
        hero_name = hero->name;
        name_panel.clear();
        Scene* town = interface->scene();
        name_panel.add_spot(gui::make_spots_panel_text_spot(
            hero_name, path_ + "/hero_name/text", menu_manager,
            gui::make_game_resources_font_loader(town ? game_resources(*town) : boost::shared_ptr<GameResources>())));
    }
}

void InterfaceControl::MenuAndButtonsControl::on_update(float seconds)
{
    orvel::ProfileScope profile("InterfaceControl::MenuAndButtonsControl::on_update");
    windows_mover.on_update(seconds);
    update_spells_button();
}

void InterfaceControl::MenuAndButtonsControl::update_spells_button()
{
    Scene* town = interface->scene();
    SVInterfaceSceneObject* owner = interface->owner_object();
    // The cheap tests come first: they guard the pointers dereferenced later and spare the spell
    // scan when the owner does not want the button.
    const bool allowed = owner && owner->global_spells_button_visible() && town && town->spells &&
                         have_any_global_spell(*town->spells);
    if (allowed) {
        // An open building only blocks showing. A button that is already visible stays so, and one
        // that is no longer allowed is hidden at once, building or not.
        if (!spells_button.visible() && town->current_building.empty())
            spells_button.set_visible(true);
    } else if (spells_button.visible()) {
        spells_button.set_visible(false);
    }
}

void InterfaceControl::MenuAndButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (background)
        graphics->DrawImage(background.get(), 0, 0);
    name_panel.draw(graphics);
}

bool InterfaceControl::MenuAndButtonsControl::is_over_buttons(const orvel::math::Point2<int>& point)
{
    for (gui::ButtonWithSpots* button : {&stat_button, &spells_button, &tasks_button, &task_progress_button,
                                         &inventory_button, &news_button, &menu_button})
        if (button->parent() && button->inside(point))
            return true;
    return false;
}

bool InterfaceControl::MenuAndButtonsControl::screen_open() const
{
    Scene* town = interface->scene();
    if (!town)
        return false;
    // The cast gives null both for missing tasks and for a tasks object without task screens;
    // either way the check moves on to the hero and the spells.
    if (const auto* tasks = dynamic_cast<const TaskScreensView*>(town->tasks.get()); tasks && tasks->task_screen_open())
        return true;
    if (const HeroSceneObject* hero = town->hero.get(); hero && (hero->stat_screen || hero->news_control || hero->news_box))
        return true;
    return town->spells && town->spells->screen_control();
}

void InterfaceControl::MenuAndButtonsControl::hide_windows()
{
    for (const char* name : menu_window_names)
        windows_mover.hide(name);
}

// Expects one of the three mini window names; anything that is not the first or second is treated
// as task progress.
void InterfaceControl::MenuAndButtonsControl::want_window(const std::string& name)
{
    // Cursor events keep arriving while the pointer rests on a button, so a window that is out or
    // on its way is left alone and not refilled.
    if (windows_mover.is_shown(name) || windows_mover.is_showing(name))
        return;
    if (name == menu_window_names[0])
        stat_window->fill();
    else if (name == menu_window_names[1])
        tasks_window->fill();
    else
        task_progress_window->fill();
    // The show request waits for the other two windows, as registered in add_mini_windows, and the
    // hide calls below are what let it go ahead.
    windows_mover.show(name);
    for (const char* other : menu_window_names)
        if (name != other)
            windows_mover.hide(other);
}

orvel::kiln::AcceptResult InterfaceControl::MenuAndButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) ||
                                           dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event));
}

orvel::kiln::HandleResult InterfaceControl::MenuAndButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    // The id names the control that has already handled the event, which is how the bar learns
    // which button the cursor is on. Zero is excluded so that it can never match a button.
    const orvel::kiln::ControlId by = event.handled();
    const char* wanted = nullptr;
    if (by != 0 && by == orvel::kiln::control_id(&stat_button))
        wanted = menu_window_names[0];
    else if (by != 0 && by == orvel::kiln::control_id(&tasks_button))
        wanted = menu_window_names[1];
    else if (by != 0 && by == orvel::kiln::control_id(&task_progress_button))
        wanted = menu_window_names[2];
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        orvel::ProfileScope profile("InterfaceControl::MenuAndButtonsControl::handle::PositionEvent");
        // An open screen wins over the button under the cursor, and a cursor anywhere but on the
        // three buttons also sends the windows back.
        if (screen_open() || !wanted)
            hide_windows();
        else
            want_window(wanted);
    } else if (dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event) && wanted) {
        hide_windows();
    }
    return false;
}

} // namespace orvel::kiln_game::sun_vale
