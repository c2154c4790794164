// The second layer's HUD on a real scene: its pictures in drawing order,
// the buttons' records through the action language, the floating texts
// when nothing can be opened, the button bar's switches and hint recharge,
// the tasks mini window's automatic showing and its lines.
#include "ash_hollow/hud/HudObjectTown.h"
#include "sun_vale/hud/HudSwitches.h"

#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/hud/AHInterfaceMiniWindows.h"
#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/hud/panels/InterfaceTimeUnitsStatValueControl.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/home/InventoryActions.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/scene/LayerActions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using Log = std::vector<std::string>;

// The pixel's colour, each channel rounded to a multiple of 16 (the
// device's blending may be one off).
std::uint32_t hud_pixel(Kiln::MemoryImage& image, int x, int y)
{
    // Pixels are stored row by row, so the index is y times the width plus x. Neither coordinate
    // is checked here, so callers must stay inside the image.
    const std::uint32_t argb =
        image.GetBits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.GetWidth()) +
                        static_cast<std::size_t>(x)];
    std::uint32_t rounded = 0;
    // Only the three colour bytes are visited, so alpha drops out and the expected values have a
    // zero top byte. Adding 8 before dividing rounds to the nearest multiple: 7 gives 0 and 247
    // gives 240. From 248 up the result would be 256, which would carry into the next channel, so
    // it is capped at 255.
    for (int shift = 0; shift < 24; shift += 8)
        rounded |= std::min<std::uint32_t>((((argb >> shift) & 255u) + 8u) / 16u * 16u, 255u) << shift;
    return rounded;
}

// The log's custom actions from `from` on.
Log since(const Log& log, std::size_t from)
{
    // A start past the end of the log is clamped to its size and gives an empty list instead of an
    // invalid iterator. The result is a copy, so actions logged later do not change it.
    return Log(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end());
}

// The stat panels are placed at 300; 300, outside the 100 by 50 target, so nothing but the three
// pictures can colour the sampled points.
TEST(AHInterfaceControlDraw, ThePicturesDrawInTheOrderTheyAreAttached)
{
    // Back, coins and paper overlap in turn: each later one covers the one before.
    ash_hollow_test::HudObjectTown h(R"(<root><gui><interface>
        <back_image position="0; 0"/><money_icon position="20; 0"/><front_image position="40; 0"/>
        <morale position="300; 300"/><magic_units position="300; 300"/><time_units position="300; 300"/>
        <money position="300; 300"/><current_task position="300; 300"/>
    </interface></gui></root>)");
    // Each picture is 40 wide and starts 20 further right than the last, so they span x 0 to 39,
    // 20 to 59 and 40 to 79. At x 30 back and coins compete and at x 50 coins and paper do; the
    // reverse order would read red and then green there.
    h.remake_with({{"gui/interface/menu_and_buttons_back", 40, 40, 0xffff0000u},
                   {"gui/interface/coins_on_table", 40, 40, 0xff00ff00u},
                   {"gui/interface/paper_on_table", 40, 40, 0xff0000ffu}});
    h.hud().set_dimensions({100, 50});

    Kiln::MemoryImage target;
    target.Create(100, 50);
    target.FillRect(Kiln::Rect(0, 0, 100, 50), Kiln::Color(255, 255, 255, 255), 0);
    {
        // The drawing object lives only in this block, so it is gone before the pixels are read
        // back.
        Kiln::Graphics graphics(&target);
        h.hud().draw_to(&graphics, 0, 0);
    }
    EXPECT_EQ(hud_pixel(target, 10, 5), 0xff0000u) << "the back picture alone";
    EXPECT_EQ(hud_pixel(target, 30, 5), 0x00ff00u) << "the coins over the back picture";
    EXPECT_EQ(hud_pixel(target, 50, 5), 0x0000ffu) << "the paper over the coins";
    EXPECT_EQ(hud_pixel(target, 90, 5), 0xffffffu);

    // Hidden panels take their pictures with them.
    h.hud().set_panels_visible(false);
    // The same image is used again. Without a new white fill the paper's blue from the first
    // drawing would still be at x 50 and the check below would fail.
    target.FillRect(Kiln::Rect(0, 0, 100, 50), Kiln::Color(255, 255, 255, 255), 0);
    {
        Kiln::Graphics graphics(&target);
        h.hud().draw_to(&graphics, 0, 0);
    }
    EXPECT_EQ(hud_pixel(target, 50, 5), 0xffffffu);
}

TEST(AHInterfaceControlDraw, TheTimeBarShowsTheDayLeftAndHidesWithThePanels)
{
    // Without the time bar the player never saw how much of the day was left.
    ash_hollow_test::HudObjectTown h(R"(<root><gui><interface>
        <time_units position="0; 0" dimensions="40; 40" progress_pos="0; 20" max_value="0"
                    progress_image="gui/interface/t_fill" progress_frame_image="gui/interface/t_frame"
                    progress_top_image="gui/interface/t_cap" lighting_image="gui/interface/t_light"/>
        <morale position="300; 300"/><magic_units position="300; 300"/>
        <money position="300; 300"/><current_task position="300; 300"/>
    </interface></gui></root>)");
    // Only the fill has a colour. Frame, cap and light are fully transparent, so a sampled pixel
    // is either the fill's red or the white background.
    h.remake_with({{"gui/interface/t_fill", 20, 20, 0xffff0000u},
                   {"gui/interface/t_frame", 20, 20, 0x00000000u},
                   {"gui/interface/t_cap", 1, 1, 0x00000000u},
                   {"gui/interface/t_light", 1, 1, 0x00000000u}});
    h.hud().set_dimensions({100, 50});
    auto& bar = *h.hud().time_bar;
    // Value and target are set equal so that the bar has no change left to run. With the limit of
    // 20, a value of 10 is exactly half.
    bar.value = bar.target = 10;
    bar.limit = 20;
    // Every call draws into a fresh white image, so the second check cannot see pixels left by the
    // first. The pair holds the lower sample, y 25, before the upper one, y 15.
    const auto drawn = [&h] {
        Kiln::MemoryImage target;
        target.Create(100, 50);
        target.FillRect(Kiln::Rect(0, 0, 100, 50), Kiln::Color(255, 255, 255, 255), 0);
        {
            Kiln::Graphics graphics(&target);
            h.hud().draw_to(&graphics, 0, 0);
        }
        return std::make_pair(hud_pixel(target, 10, 25), hud_pixel(target, 10, 15));
    };
    // Half the day left: the lower half of the 20 pixel well is filled.
    EXPECT_EQ(drawn(), std::make_pair(0xff0000u, 0xffffffu));
    h.hud().set_panels_visible(false);
    EXPECT_EQ(drawn(), std::make_pair(0xffffffu, 0xffffffu));
}

// Each test gets its own town and HUD. The accessors look the HUD and its menu up on every call
// instead of keeping a reference, so they follow the object if the HUD is made again.
class AHInterfaceControlTest : public ::testing::Test
{
protected:
    ah::AHInterfaceControl& hud() { return h.hud(); }
    ah::AHInterfaceControl::MenuAndButtonsControl& menu() { return *h.hud().menu; }

    ash_hollow_test::HudObjectTown h;
};

TEST_F(AHInterfaceControlTest, TheTasksButtonOpensAndClosesTheTasksScreenOneUpdateLater)
{
    const std::size_t from = h.town.log.size();
    // The press only queues its action, so the log stays unchanged until the town's next update.
    // The button is selected by then, and that makes the second press close the screen instead of
    // opening it again.
    hud().on_tasks();
    EXPECT_TRUE(since(h.town.log, from).empty());
    h.town.update();
    EXPECT_EQ(since(h.town.log, from), Log{"open_screen"});
    EXPECT_TRUE(menu().tasks_button.is_selected());
    hud().on_tasks();
    h.town.update();
    EXPECT_EQ(since(h.town.log, from), (Log{"open_screen", "close_screen"}));
    EXPECT_FALSE(menu().tasks_button.is_selected());
}

TEST_F(AHInterfaceControlTest, CtrlOnTheTasksButtonIsACheatOnlyWithItsSwitch)
{
    const std::size_t from = h.town.log.size();
    {
        // The switch and the key objects last just for the press and are gone when the update
        // runs. The choice between cheat and screen therefore has to be made inside on_tasks, not
        // when the queued actions run.
        sun_vale_test::HudSwitch cheats(orvel::kiln::startup_config::cheat_enabled, true);
        sun_vale_test::HudControlKey ctrl;
        hud().on_tasks();
    }
    h.town.update();
    EXPECT_TRUE(since(h.town.log, from).empty()) << "no open task to complete, and no screen";
    {
        // Ctrl is held again but the switch is off, so the press counts as a plain one. The log
        // was still empty after the first press, so the single open_screen belongs to this one.
        sun_vale_test::HudSwitch cheats(orvel::kiln::startup_config::cheat_enabled, false);
        sun_vale_test::HudControlKey ctrl;
        hud().on_tasks();
    }
    h.town.update();
    EXPECT_EQ(since(h.town.log, from), Log{"open_screen"});
}

TEST(AHInterfaceControlSpells, SpellsOpenOnlyWithAUsableGlobalSpell)
{
    ash_hollow_test::HudObjectTown h(
        ash_hollow_test::hud_default_layout(),
        R"(<spells groups="global"><global spells="eye"><eye learn_units="10"/></global>
                                        </spells>)");
    auto hud = [&]() -> ah::AHInterfaceControl& { return h.hud(); };
    const std::size_t from = h.town.log.size();
    hud().on_spells();
    hud().on_inventory();
    h.town.update();
    EXPECT_TRUE(since(h.town.log, from).empty()) << "nothing learned, nothing owned: floating texts only";

    ASSERT_TRUE(h.town.scene->spells);
    sv::SpellsSceneObject& spells = *h.town.scene->spells;
    ASSERT_EQ(spells.group_item_count("global"), 1u);
    const auto spell = spells.item_at("global", 0);
    // Progress equal to the spell's learn_units, 10 in this catalogue, makes it learned. It is
    // hidden in the book at the same time, so the next press shows that being learned is not
    // enough.
    spells.learn_progress["global"][spell->name] = spell->learn_units;
    spells.hidden_in_book["global"].insert(spell->name);
    hud().on_spells();
    h.town.update();
    EXPECT_TRUE(since(h.town.log, from).empty()) << "a hidden spell is not usable";
    spells.hidden_in_book["global"].clear();
    hud().on_spells();
    h.town.update();
    // Opening the spells closes a building's screen first, so two actions are logged, in that
    // order.
    EXPECT_EQ(since(h.town.log, from), (Log{"close_building_screen", "open_screen"}));
    // Selecting the button by hand makes the next press a closing one. It adds just one
    // close_building_screen and, unlike the tasks button, no close_screen.
    hud().select_screen_button("use_spell");
    hud().on_spells();
    h.town.update();
    EXPECT_EQ(since(h.town.log, from),
              (Log{"close_building_screen", "open_screen", "close_building_screen"}));
}

TEST_F(AHInterfaceControlTest, MenuButtonsFollowTheirAllowances)
{
    menu().inventory_allowed = false;
    menu().spells_allowed = true;
    // The inventory button starts hidden and its allowance is off, so showing the menu buttons
    // must leave it as it is. The spells button is allowed and comes up together with the tasks
    // button.
    menu().inventory_button.set_visible(false);
    hud().set_menu_buttons_visible(true);
    EXPECT_TRUE(menu().tasks_button.visible());
    EXPECT_TRUE(menu().spells_button.visible());
    EXPECT_FALSE(menu().inventory_button.visible());
    EXPECT_TRUE(hud().current_task->clickable);
    hud().set_menu_buttons_visible(false);
    EXPECT_FALSE(menu().tasks_button.visible());
    EXPECT_FALSE(menu().spells_button.visible());
    EXPECT_FALSE(menu().highlight_drawer.visible());
    EXPECT_FALSE(hud().current_task->clickable);

    // The table gives the buttons expected in each interface mode: hint and menu in mode 0, none
    // of the three in mode 1, and the exit alone in modes 2 and 3.
    struct Case
    {
        int mode;
        bool hint, menu, exit;
    };
    // The hint button also needs its own allowance. With that switched on, the mode alone decides
    // the outcome in each row.
    menu().hint_allowed = true;
    for (const Case& c : {Case{0, true, true, false}, Case{1, false, false, false},
                          Case{2, false, false, true}, Case{3, false, false, true}}) {
        menu().mode = c.mode;
        // Writing the mode field changes nothing on screen by itself; this call applies it to the
        // buttons.
        menu().update_buttons_visibility();
        EXPECT_EQ(menu().hint_button->visible(), c.hint) << c.mode;
        EXPECT_EQ(menu().menu_button.visible(), c.menu) << c.mode;
        EXPECT_EQ(menu().exit_button.visible(), c.exit) << c.mode;
    }
}

TEST_F(AHInterfaceControlTest, TheHintButtonRechargesAndSoundsOnce)
{
    struct Case
    {
        float recharge, sound_time;
        // After each of four updates of 0.5 s: the marker and the enabled state.
        float marker[4];
        bool enabled[4];
    };
    // The sound comes in the first update that leaves less time than the recharge minus the sound
    // time. For 1.5 and 0.5 that limit is 1.0: the first update leaves exactly 1.0 and is silent,
    // the second leaves 0.5 and sounds, and the third reaches 0 and enables the button. The marker
    // is 1 for that single update and 0 again in the next.
    const Case cases[] = {
        {1.0f, 0.0f, {1, 0, 0, 0}, {false, true, true, true}},  // sounds on the first update
        {0.0f, 0.0f, {0, 0, 0, 0}, {true, true, true, true}},   // re-enabled at once
        {1.0f, 1.0f, {0, 0, 0, 0}, {false, true, true, true}},  // reaches exactly 0: no sound
        {1.5f, 0.5f, {0, 1, 0, 0}, {false, false, true, true}}, // below 1.0 in the second update
    };
    menu().hint_allowed = true;
    menu().mode = 0;
    menu().update_buttons_visibility();
    for (const Case& c : cases) {
        menu().hint_recharge_time = c.recharge;
        menu().hint_sound_time = c.sound_time;
        // Button and marker are put back by hand so that no row starts from the last one's result.
        // Four updates make 2.0 seconds, longer than the longest recharge of 1.5, so no waiting
        // time is carried over either.
        menu().hint_button->set_enabled(true);
        menu().recharge_marker = 0;
        menu().on_hint();
        // The press disables the button at once, even with a recharge of 0; it takes an update to
        // enable it again.
        EXPECT_FALSE(menu().hint_button->enabled());
        for (int step = 0; step < 4; ++step) {
            menu().update(0.5f);
            EXPECT_EQ(menu().recharge_marker, c.marker[step])
                << c.recharge << " " << c.sound_time << " " << step;
            EXPECT_EQ(menu().hint_button->enabled(), c.enabled[step])
                << c.recharge << " " << c.sound_time << " " << step;
        }
    }
}

TEST_F(AHInterfaceControlTest, TheTasksWindowShownAutomaticallyStaysForItsTime)
{
    menu().show_tasks_mini_window();
    EXPECT_TRUE(menu().auto_show_armed);
    // The mover may still be sliding the window in or may have finished already, so either state
    // is accepted.
    EXPECT_TRUE(menu().windows_mover.is_showing("tasks_mini_window") ||
                menu().windows_mover.is_shown("tasks_mini_window"));
    // "task_mini_window_auto_time" is 0 by default: the next update disarms.
    menu().update(0.01f);
    EXPECT_FALSE(menu().auto_show_armed);
    // A task set activated asks for it through the HUD object.
    h.town.custom("task_set_activated");
    // The action sets this flag straight away and the following update uses it up, so one
    // activation asks for the window once.
    EXPECT_TRUE(h.object->tasks_changed());
    h.town.update();
    EXPECT_FALSE(h.object->tasks_changed());
}

TEST_F(AHInterfaceControlTest, AnEmptyTaskListGivesNoLinesAndNoBackground)
{
    // The size is set before rebuild because the lines are laid out against the window's bottom
    // edge. With no tasks the content stays 0 by 0 even though the window has an area.
    menu().tasks_window->set_dimensions({200, 100});
    menu().tasks_window->rebuild();
    EXPECT_TRUE(menu().tasks_window->lines.empty());
    EXPECT_EQ(menu().tasks_window->content_width, 0);
    EXPECT_EQ(menu().tasks_window->content_height, 0);
}

TEST_F(AHInterfaceControlTest, UnknownStatsChangeNothingAndAnswerTheOrigin)
{
    hud().set_stat_preview("charm", 5);
    hud().hold_stat_value("charm", 5);
    hud().start_stat_highlight("time_units");
    // Two kinds of answer are checked for a name without a bar: a position comes back as (0, 0)
    // and visibility as false. Callers get no error that would tell them the name was unknown.
    EXPECT_EQ(hud().stat_progress_point("charm"), orvel::math::Point2<int>(0, 0));
    EXPECT_EQ(hud().stat_icon_point("charm"), orvel::math::Point2<int>(0, 0));
    EXPECT_FALSE(hud().stat_visible("charm"));
    // A known name is the counterpart: the preview appears on the time bar and leaves the morale
    // bar alone.
    hud().set_stat_preview("time_units", 5);
    EXPECT_TRUE(hud().time_bar->preview_visible);
    EXPECT_FALSE(hud().morale_bar->preview_visible);
}

} // namespace

namespace {

TEST(AHInterfaceControlHit, TheInterfaceHoldsAPointOnAVisibleButton)
{
    // The buttons are placed relative to the strip at 0; 100. On screen the tasks button covers x
    // 10 to 59 and y 110 to 159, and the exit button x 100 to 149 in the same rows, so the points
    // (20, 120) and (110, 120) fall inside them.
    ash_hollow_test::HudObjectTown h(R"(<root><gui><interface>
        <menu_and_buttons position="0; 100" dimensions="400; 100">
            <tasks position="10; 10" dimensions="50; 50"><back normal_image="gui/interface/button"/></tasks>
            <exit position="100; 10" dimensions="50; 50"><back normal_image="gui/interface/button"/></exit>
        </menu_and_buttons>
    </interface></gui></root>)");
    // Both buttons use the same opaque picture of their full size, so the tested points lie on
    // solid pixels.
    h.remake_with({{"gui/interface/button", 50, 50, 0xff808080u}});
    h.hud().set_dimensions({800, 600});
    EXPECT_TRUE(h.object->is_over_interface({20, 120}));
    EXPECT_TRUE(h.object->is_over_buttons({20, 120}));
    EXPECT_FALSE(h.object->is_over_interface({300, 300}));
    // The exit button counts for the interface only while it shows, and
    // never as a menu button.
    EXPECT_FALSE(h.object->is_over_interface({110, 120}));
    // Visiting a building changes the interface mode in the next update, and that mode shows the
    // exit button.
    h.town.custom("visit_building");
    h.town.update();
    EXPECT_TRUE(h.object->is_over_interface({110, 120}));
    EXPECT_FALSE(h.object->is_over_buttons({110, 120}));
    // Hiding the interface works as soon as the action is sent, with no update in between. A
    // hidden HUD holds no point, even where its exit button was just found.
    h.town.send(
        orvel::kiln_game::sun_vale::BoolAction(orvel::kiln_game::logic::ActionId("show_interface"), false));
    EXPECT_FALSE(h.object->is_over_interface({110, 120}));
}

TEST(AHInterfaceControlInventory, AnEmptiedInventoryClosesItsScreenAndDropsTheHighlight)
{
    ash_hollow_test::HudObjectTown h;
    h.town.send(orvel::kiln_game::sun_vale::InventoryItemAction(
        orvel::kiln_game::logic::ActionId("inventory_item_added"), "apple"));
    ASSERT_TRUE(h.hud().menu->inventory_highlight);
    // The position is taken after the apple was added, so only what its removal causes is
    // compared.
    const std::size_t from = h.town.log.size();
    h.town.send(orvel::kiln_game::sun_vale::InventoryItemAction(
        orvel::kiln_game::logic::ActionId("inventory_item_removed"), "apple"));
    // Removing the last item drops the highlight at once, while the closing of the screen is
    // queued and reaches the log in the next update.
    EXPECT_FALSE(h.hud().menu->inventory_highlight);
    h.town.update();
    EXPECT_EQ(since(h.town.log, from), Log{"close_screen"});
}

} // namespace

namespace {

// A task with fixed answers about being listed and having a marker, so a test can build each
// combination. Completion is not fixed here; it is set through the base class.
class ListedTask : public sv::BaseTaskSceneObject
{
public:
    ListedTask(bool listed, bool marker) : listed_(listed), marker_(marker) {}
    std::wstring text() const override { return L"walk"; }
    std::string target_building() const override { return {}; }
    bool is_listed() const override { return listed_; }
    bool has_map_marker() const override { return marker_; }

private:
    bool listed_;
    bool marker_;
};

// Hands out its own public list in place of the tasks the base class would report, so a test can
// put in entries of its choice, a null one included.
class ListedTasks : public sv::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

TEST(AHInterfaceTasksWindow, ListsTheListedTasksWithMarkersStackedOnItsBottomEdge)
{
    ash_hollow_test::HudObjectTown h;
    // The sizes feed the expected layout: a check box of 20 by 20 gives each line its height of 20
    // and the content its width of 20.
    h.remake_with({{"gui/windows/chek_box_positive", 20, 20, 0xff00ff00u},
                   {"gui/windows/chek_box_not_complete", 20, 20, 0xffff0000u},
                   {"gui/windows/task_mini_complete_crossing", 10, 4, 0xff000000u}});
    auto tasks = boost::make_shared<ListedTasks>();
    auto open = boost::make_shared<ListedTask>(true, true);
    auto done = boost::make_shared<ListedTask>(true, true);
    done->set_complete(true);
    // Of the five entries only the open and the done task are both listed and marked. The null
    // entry has to be skipped without being used, and the two that remain keep their order.
    tasks->tasks = {boost::shared_ptr<sv::BaseTaskSceneObject>(), open,
                    boost::make_shared<ListedTask>(false, true), boost::make_shared<ListedTask>(true, false),
                    done};
    h.town.scene->add_object(tasks);
    ah::TasksMiniWindowControl& window = *h.hud().menu->tasks_window;
    window.set_dimensions({200, 100});
    window.rebuild();
    ASSERT_EQ(window.lines.size(), 2u) << "the unlisted task and the one without a marker get no line";
    // Two lines of 20 pixels end on the bottom edge; the background is as
    // high as they are and as wide as the check boxes.
    EXPECT_EQ(window.lines[0]->position().y, 60);
    // The window is 100 high, so the last of two 20 pixel lines starts at 80 and the one before it
    // at 60.
    EXPECT_EQ(window.lines[1]->position().y, 80);
    EXPECT_EQ(window.content_height, 40);
    EXPECT_EQ(window.content_width, 20);
    EXPECT_EQ(window.lines[0]->spot_count(), 2u);
    EXPECT_EQ(window.lines[1]->spot_count(), 3u) << "a complete task is struck through";

    // A list taller than the window keeps its top and fills the window.
    window.set_dimensions({200, 30});
    window.rebuild();
    // Two lines need 40 pixels and the window has 30. Stacked from the bottom the first would
    // start at -10, so its position is held at 0 and the content height is cut to 30.
    EXPECT_EQ(window.lines[0]->position().y, 0);
    EXPECT_EQ(window.content_height, 30);
}

// The content moves the spells tooltip 60 up from where the screen system
// puts it by the cursor; a button without the property keeps the place.
TEST(AHInterfaceControlTooltips, TheIconButtonsTooltipsTakeTheirDesignsOffset)
{
    // The same buttons go into the normal and the wide layout, so the offsets apply whichever of
    // the two the menu uses.
    const std::string buttons = R"(<spells tooltip_offset="0; -60"/><tasks tooltip_offset="5; 7"/><inventory/>)";
    ash_hollow_test::HudObjectTown h("<root><gui><interface><menu_and_buttons>" + buttons +
                                     "</menu_and_buttons><menu_and_buttons_wide>" + buttons +
                                     "</menu_and_buttons_wide></interface></gui></root>");
    ah::AHInterfaceControl::MenuAndButtonsControl& menu = *h.hud().menu;
    struct Case
    {
        orvel::kiln_game::gui::ButtonWithSpots* button;
        orvel::math::Point2<int> placed;
    };
    for (const Case& c : {Case{&menu.spells_button, {100, 40}}, Case{&menu.tasks_button, {105, 107}},
                          Case{&menu.inventory_button, {100, 100}}}) {
        // The qualified call takes the accessor of Control itself, whatever the button class
        // declares under that name. The cast gives null for another kind of control, and the
        // assertion stops the test before it is used.
        const auto tooltip = boost::dynamic_pointer_cast<orvel::kiln::Tooltip>(c.button->Control::tooltip());
        ASSERT_TRUE(tooltip);
        // The offset is added while the position is set, so reading it back gives the final place:
        // 100 - 60 = 40 down for the spells, and (105, 107) for the tasks.
        tooltip->set_position({100, 100});
        EXPECT_EQ(tooltip->position(), c.placed);
    }
}

} // namespace
