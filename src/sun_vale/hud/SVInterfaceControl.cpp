/*
 * Builds the town's heads-up display from its pieces and drives them each frame from the hero's
 * parameters. The open_* methods send action records or put a message box or the newspaper on
 * layer 2; update then polls those boxes and the page, because they report their closing only
 * through is_closed. The stat methods go through stat_panel, which turns a stat name into a panel
 * or null. Town and hero are looked up through the owner at each use, so null is an ordinary
 * answer. The pieces themselves are made in the constructor and used unchecked afterwards.
 */
#include "sun_vale/hud/SVInterfaceControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceCurrentTaskControl.h"
#include "sun_vale/hud/InterfaceHeroCornerControl.h"
#include "sun_vale/hud/InterfaceMenuAndButtonsControl.h"
#include "sun_vale/hud/InterfaceMoneyControl.h"
#include "sun_vale/hud/InterfaceStatValueControl.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include "win/input.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const interface_skin_root = "root/gui/interface";
const char* const interface_manager = "common_property_manager_id";

// The size is (0, 0) while there is no application object, so controls can still be built without
// a window.
orvel::math::Dimensions2<int> interface_window_size()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? orvel::math::Dimensions2<int>(app->GetWindowWidth(), app->GetWindowHeight())
               : orvel::math::Dimensions2<int>(0, 0);
}

// Common start of the records sent from here. Values are text, numbers and flags included, and the
// delay is set on each record so that the entries of one list run together.
ActionRecord interface_action(const std::string& name)
{
    auto record = boost::make_shared<NamedProperties>(name);
    record->set_value("action_delay", "-1.00");
    return record;
}

// Without a skin the text is empty rather than an error, so a message box can still be made.
std::wstring interface_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : std::wstring();
}

} // namespace

// The pieces receive `this` before construction has finished. The initializer list has already set
// owner, so scene() works while they are being made.
SVInterfaceControl::SVInterfaceControl(SVInterfaceSceneObject* owner_object)
    : owner(owner_object),
      screens_mover("root/common/arrive_controllers/interface_screens", interface_manager)
{
    menu = boost::make_shared<MenuAndButtonsControl>(this);
    hero_corner = boost::make_shared<HeroCornerControl>(this);
    money = boost::make_shared<MoneyControl>(this);
    current_task = boost::make_shared<CurrentTaskControl>(this);
    subject_image = boost::make_shared<SubjectImageControl>(this);
    // Without a town the three panels are still created, with a null resources pointer.
    Scene* town = scene();
    const auto resources = town ? town->scene_resources : boost::shared_ptr<SceneResourcesObject>();
    time_units_panel = boost::make_shared<StatValueControl>(interface_skin_root, "time_units", resources,
                                                            interface_manager);
    magic_units_panel = boost::make_shared<StatValueControl>(interface_skin_root, "magic_units", resources,
                                                             interface_manager);
    morale_panel =
        boost::make_shared<StatValueControl>(interface_skin_root, "morale", resources, interface_manager);
    // Starting at the origin and spanning the window lets the children's positions be read as
    // window positions while this control stays there.
    set_position({0, 0});
    set_dimensions(interface_window_size());
    // The tree is given raw pointers; the shared_ptr members own the pieces and have to outlive
    // their place in it.
    attach(subject_image.get());
    attach(time_units_panel.get());
    attach(magic_units_panel.get());
    attach(morale_panel.get());
}

SVInterfaceControl::~SVInterfaceControl()
{
    // The mini windows and the newspaper are not children of their holders'
    // pieces: take them out of the tree before the pieces go.
    if (news_screen && news_screen->parent())
        news_screen->detach();
    // Members are destroyed in reverse order of declaration, which would leave the menu until
    // after the panels, the boxes and the mover. The explicit reset makes it go before them.
    menu.reset();
}

// The cast also gives null when the owner sits in a scene of another type, so callers need just
// the one null test.
Scene* SVInterfaceControl::scene() const
{
    return owner ? dynamic_cast<Scene*>(owner->scene()) : nullptr;
}

// The pointer is borrowed from the town, which keeps the hero; fetch it again rather than storing
// it.
HeroSceneObject* SVInterfaceControl::hero() const
{
    Scene* town = scene();
    return town ? town->hero.get() : nullptr;
}

// A true answer also proves that the town exists. open_news_paper relies on this when it
// dereferences the town later.
bool SVInterfaceControl::news_subscribed() const
{
    Scene* town = scene();
    return town && town->discounts && town->discounts->is_subscribed();
}

// Names are compared exactly, case included. The null for other names is what the stat methods
// below test for.
InterfaceControl::StatValueControl* SVInterfaceControl::stat_panel(const std::string& stat) const
{
    if (stat == "time_units")
        return time_units_panel.get();
    if (stat == "magic_units")
        return magic_units_panel.get();
    if (stat == "morale")
        return morale_panel.get();
    return nullptr;
}

orvel::kiln::AcceptResult SVInterfaceControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult SVInterfaceControl::handle(const orvel::kiln::events::Event&)
{
    return false;
}

// The order matters: the mover advances first, so the newspaper test below sees this frame's
// slide. The stat panels advance before they are given new values, so a value set at the bottom
// takes part in their update from the next frame on.
void SVInterfaceControl::update(float seconds)
{
    orvel::ProfileScope profile("InterfaceControl::update");
    screens_mover.on_update(seconds);
    menu->update();
    hero_corner->advance_blink(seconds);
    money->update(seconds);
    current_task->update(seconds);
    morale_panel->update(seconds);
    time_units_panel->update(seconds);
    magic_units_panel->update(seconds);
    // Worked out anew each frame, so hiding or disabling the spells button takes the magic panel
    // with it, and visibility set from elsewhere lasts only until the next update.
    magic_units_panel->set_visible(show_mana_panel && menu->spells_button.visible() &&
                                   menu->spells_button.enabled());
    // The second argument is the building the hero is sent to if the reader presses "yes".
    answer(spell_box, "ministerstvo");
    answer(news_box, "gazeta");
    // Closing spreads over several frames. On the first the page is neither hidden nor hiding, so
    // the slide out starts; while it is hiding nothing happens; once it is hidden the page leaves
    // the tree and is released. Without the is_hiding test the slide would be requested again each
    // frame.
    if (news_screen && news_screen->is_closed()) {
        if (screens_mover.is_hidden("news_screen")) {
            if (news_screen->parent())
                news_screen->detach();
            news_screen.reset();
        } else if (!screens_mover.is_hiding("news_screen")) {
            screens_mover.hide("news_screen");
        }
    }
    HeroSceneObject* hero_object = hero();
    // With no skill names the panels keep what they have and first_update stays true, so the flag
    // is saved for the first real values.
    if (hero_object && !hero_object->skills.names.empty()) {
        const HeroParams& params = hero_object->params;
        // The three calls must see the same flag, which is why it is cleared after the last. Time
        // units use the stored maximum, while magic units and morale use maxima the hero computes.
        time_units_panel->set_value(params.time_units, params.max_time_units, first_update);
        magic_units_panel->set_value(params.magic_units, hero_object->effective_max_magic_units(), first_update);
        morale_panel->set_value(params.morale, hero_object->effective_max_morale(), first_update);
        first_update = false;
    }
}

// Takes the box by reference so that it can empty the caller's member. That makes the answer count
// once: on the next frame the pointer is null and the method returns at once. A button other than
// "yes" just drops the box. For example, "yes" in news_box sends "close_screen", then
// "move_hero_to_building" with "building_name" set to "gazeta".
void SVInterfaceControl::answer(boost::shared_ptr<gui::MessageBoxControl>& box, const std::string& building)
{
    if (!box || !box->is_closed())
        return;
    if (box->pressed_button() == "yes") {
        ActionRecord move = interface_action("move_hero_to_building");
        move->set_value("building_name", building);
        move->set_value("instantly", "false");
        move->set_value("call_on_arrive", "true");
        dispatch_custom_actions(ActionVector{interface_action("close_screen"), move}, scene());
    }
    box.reset();
}

// The close stands first so that it concerns the screen already up, not the one about to open.
void SVInterfaceControl::run_screen_actions(const std::string& screen)
{
    ActionRecord open = interface_action("open_screen");
    open->set_value("name", screen);
    dispatch_custom_actions(ActionVector{interface_action("close_screen"), open}, scene());
}

// Puts up a yes/no box and hands it to the caller, who must keep it: the attach event carries only
// a raw pointer. The result is null without a town or when no box could be made, and answer skips
// a null box.
boost::shared_ptr<gui::MessageBoxControl> SVInterfaceControl::ask(const std::string& text_path)
{
    Scene* town = scene();
    if (!town)
        return {};
    boost::shared_ptr<gui::MessageBoxControl> box =
        create_message_box("yes; no", *town, "cant_continue", interface_text(text_path), {});
    if (!box)
        return {};
    // Placed before it is attached, so the box does not appear elsewhere first.
    centre_message_box(*box);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
        dispatcher->dispatch(AttachControlEvent(box.get(), 2, 0));
    return box;
}

void SVInterfaceControl::open_stat_screen()
{
    run_screen_actions("stat");
}

void SVInterfaceControl::open_task_progress_screen()
{
    run_screen_actions("task_progress");
}

void SVInterfaceControl::open_inventory_screen()
{
    run_screen_actions("inventory");
}

bool tasks_button_cheat(Scene* scene)
{
    // GetAsyncKeyState sets the top bit of its signed result while the key is down, so a negative
    // value means held and zero or more means up.
    if (!orvel::kiln::startup_config::cheat_enabled.get() || GetAsyncKeyState(VK_CONTROL) >= 0)
        return false;
    // Without a task list of this type the press is still swallowed, since the key combination was
    // recognised.
    const auto* current = scene ? dynamic_cast<const CurrentTasks*>(scene->tasks.get()) : nullptr;
    if (!current)
        return true;
    // Null and finished entries are passed over, and the break limits one press to one task: with
    // done, open, open only the second changes.
    for (const auto& task : current->current_tasks())
        if (task && !task->is_complete()) {
            task->set_complete(true);
            break;
        }
    return true;
}

void SVInterfaceControl::open_tasks_screen()
{
    if (!tasks_button_cheat(scene()))
        run_screen_actions("tasks");
}

// The screen opens only if the town's spells include a global one. Otherwise the box goes into
// spell_box, where update picks up the answer.
void SVInterfaceControl::open_use_spell_screen()
{
    Scene* town = scene();
    if (town && town->spells && have_any_global_spell(*town->spells)) {
        run_screen_actions("use_spell");
        return;
    }
    spell_box = ask("root/messages/@learn_any_spell");
}

// Either asks about a subscription or makes the page and slides it in from above. The page is
// attached first and handed to the mover afterwards; update takes it away again.
void SVInterfaceControl::open_news_paper()
{
    HeroSceneObject* hero_object = hero();
    // A newspaper, news box or sleep screen held by the hero blocks the button. Without a hero
    // this test is passed over.
    if (hero_object && (hero_object->news_control || hero_object->news_box || hero_object->sleep_screen))
        return;
    Scene* town = scene();
    if (!news_subscribed()) {
        news_box = ask("root/messages/@news_not_subscribed");
        return;
    }
    dispatch_custom_actions(ActionVector{interface_action("close_screen")}, town);
    news_screen = layer_control_makers().make_news_control(*town, game_screen_path("news_paper") + "/news_screen",
                                                           interface_manager);
    if (!news_screen)
        return;
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
        dispatcher->dispatch(AttachControlEvent(news_screen.get(), 2, 0));
    // The resting place has to be read before the page is moved. A page at (120, 40) with height
    // 600 gets the hidden place (120, -600), so its lower edge just touches the top border.
    // Setting that position before show makes the slide start out of sight.
    const orvel::math::Point2<int> shown = news_screen->position();
    const orvel::math::Point2<int> hidden(shown.x, -news_screen->dimensions().height);
    screens_mover.add_control("news_screen", news_screen, shown, hidden);
    news_screen->set_position(hidden);
    screens_mover.show("news_screen");
}

// Only announces the wish; whoever listens for this action opens the menu. Nothing is sent without
// a town or dispatcher.
void SVInterfaceControl::request_game_menu()
{
    Scene* town = scene();
    if (logic::ActionDispatcher* dispatcher = town ? find_scene_dispatcher(*town) : nullptr)
        dispatcher->dispatch(logic::BaseAction(logic::ActionId("want_game_menu")));
}

// The spells, news and menu buttons are left as they are. The task line is switched through its
// enabled flag, not its visibility.
void SVInterfaceControl::set_buttons_visible(bool visible)
{
    for (gui::ButtonWithSpots* button :
         {&menu->stat_button, &menu->tasks_button, &menu->task_progress_button, &menu->inventory_button})
        button->set_visible(visible);
    current_task->enabled = visible;
}

void SVInterfaceControl::show_button(const std::string& design_name, bool show)
{
    // Points at the menu's own member, so the change reaches the live button; it stays null for a
    // name that matches nothing.
    gui::ButtonWithSpots* button = nullptr;
    if (design_name == "/stat")
        button = &menu->stat_button;
    else if (design_name == "/spells")
        button = &menu->spells_button;
    else if (design_name == "/tasks")
        button = &menu->tasks_button;
    else if (design_name == "/task_progress")
        button = &menu->task_progress_button;
    else if (design_name == "/read_news")
        button = &menu->news_button;
    else if (design_name == "/inventory")
        button = &menu->inventory_button;
    else if (design_name == "/menu")
        button = &menu->menu_button;
    if (button)
        button->set_visible(show);
}

void SVInterfaceControl::set_current_task_shown(bool shown)
{
    current_task->enabled = shown;
}

bool SVInterfaceControl::is_over_buttons(const orvel::math::Point2<int>& point)
{
    return menu->is_over_buttons(point);
}

void SVInterfaceControl::add_money(float amount, float seconds)
{
    money->add_pending(amount, seconds);
}

bool SVInterfaceControl::has_stat_display(const std::string& stat) const
{
    return stat_panel(stat) != nullptr;
}

bool SVInterfaceControl::stat_visible(const std::string& stat) const
{
    const StatValueControl* panel = stat_panel(stat);
    return panel && panel->visible();
}

void SVInterfaceControl::set_stat_preview(const std::string& stat, float value)
{
    if (StatValueControl* panel = stat_panel(stat))
        panel->set_preview(value);
}

void SVInterfaceControl::clear_stat_preview(const std::string& stat)
{
    if (StatValueControl* panel = stat_panel(stat))
        panel->clear_preview();
}

void SVInterfaceControl::set_stat_target(const std::string& stat, float value)
{
    if (StatValueControl* panel = stat_panel(stat))
        panel->set_target(value);
}

void SVInterfaceControl::release_stat_target(const std::string& stat)
{
    if (StatValueControl* panel = stat_panel(stat))
        panel->release_target();
}

// Relative to this control: a panel at (10, 20) whose bar ends at (90, 8) gives (100, 28).
orvel::math::Point2<int> SVInterfaceControl::stat_anchor(const std::string& stat) const
{
    const StatValueControl* panel = stat_panel(stat);
    if (!panel)
        return {0, 0};
    return {panel->position().x + panel->bar_end().x, panel->position().y + panel->bar_end().y};
}

orvel::math::Point2<int> SVInterfaceControl::stat_icon_anchor(const std::string& stat) const
{
    const StatValueControl* panel = stat_panel(stat);
    if (!panel)
        return {0, 0};
    return {panel->position().x + panel->icon_pos().x, panel->position().y + panel->icon_pos().y};
}

// The same point as stat_anchor, shifted by this control's absolute position. The name is tested
// first because an unknown one would otherwise yield the control's own corner instead of (0, 0).
orvel::math::Point2<int> SVInterfaceControl::stat_bar_end(const std::string& stat) const
{
    if (!stat_panel(stat))
        return {0, 0};
    const orvel::math::Point2<int> at = absolute_position();
    const orvel::math::Point2<int> anchor = stat_anchor(stat);
    return {at.x + anchor.x, at.y + anchor.y};
}

orvel::math::Point2<int> SVInterfaceControl::stat_icon_position(const std::string& stat) const
{
    if (!stat_panel(stat))
        return {0, 0};
    const orvel::math::Point2<int> at = absolute_position();
    const orvel::math::Point2<int> icon = stat_icon_anchor(stat);
    return {at.x + icon.x, at.y + icon.y};
}

// The design node is read once, here, so a later change to it does not move the portrait.
InterfaceControl::SubjectImageControl::SubjectImageControl(SVInterfaceControl* owner) : interface(owner)
{
    orvel::kiln::KilnPropertyHolder properties(interface_skin_root, interface_manager);
    subject_image_pos = properties.value("subject_image_pos", subject_image_pos);
    set_dimensions(interface_window_size());
}

InterfaceControl::SubjectImageControl::~SubjectImageControl() = default;

// The tests run before create_image, so no picture is requested for an unready hero, and the
// result is tested again because it may be null. The last argument of the draw call switches the
// mirroring, so one call serves both cases.
void draw_hero_portrait(Kiln::Graphics* graphics, HeroSceneObject* hero, const orvel::math::Point2<int>& at)
{
    if (!hero || !hero->image || !hero->image_ready)
        return;
    const boost::shared_ptr<Kiln::Image>& picture = hero->image->create_image();
    if (picture)
        graphics->DrawImageMirror(picture.get(), at.x, at.y, hero->image_set == "girl_set");
}

void InterfaceControl::SubjectImageControl::on_draw(Kiln::Graphics* graphics)
{
    draw_hero_portrait(graphics, interface->hero(), subject_image_pos);
}

} // namespace orvel::kiln_game::sun_vale
