// The first layer's interface control built over the hero's town: the stat
// refresh from the hero, the delayed money, the screen actions of the
// buttons and the Ctrl-click cheat, the message boxes, the newspaper, the
// spells button and mana panel, the mini windows and the current-task line.
#include <gtest/gtest.h>

#include "sun_vale/hud/HudTown.h"
#include "sun_vale/hud/HudSwitches.h"

#include "game/gui/spots/MessageBoxControl.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/hud/InterfaceCurrentTaskControl.h"
#include "sun_vale/hud/InterfaceMenuAndButtonsControl.h"
#include "sun_vale/hud/InterfaceMiniWindows.h"
#include "sun_vale/hud/InterfaceMoneyControl.h"
#include "sun_vale/hud/InterfaceStatValueControl.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include "win/input.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

using namespace sun_vale_test;
namespace sv = orvel::kiln_game::sun_vale;

// The text is fixed at construction and the target building is empty; whether the task is complete
// is kept by the base class, which the tests set through set_complete.
class HudTestTask : public sv::BaseTaskSceneObject
{
public:
    explicit HudTestTask(const std::wstring& said) : said_(said) {}
    std::wstring text() const override { return said_; }
    std::string target_building() const override { return {}; }

private:
    std::wstring said_;
};

// The list is public and handed out by reference, so a test can fill it directly, and the
// interface reads the same list once the object is in the scene.
class HudTestTasks : public sv::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

// The custom actions the interface sends, with their parameters.
class HudActionLog
{
public:
    // The handler registered here captures this, so the log has to stay at its address for as long
    // as the town dispatches actions. Declare it as a local after the town and do not copy or move
    // it.
    explicit HudActionLog(HudTown& town)
    {
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("custom_action"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                // The cast is unchecked: it relies on whatever is dispatched as "custom_action"
                // being a CustomAction.
                const auto& record = static_cast<const sv::CustomAction&>(a).properties;
                std::string line = record.name;
                // The keys are tried in this fixed order, so a logged line does not depend on the
                // order in which the sender set them. A key the action lacks adds nothing: a plain
                // close gives "close_screen action_delay=-1.00", with no name part.
                for (const char* key : {"name", "building_name", "action_delay", "instantly", "call_on_arrive"}) {
                    std::string value;
                    if (record.get_value(key, value))
                        line += std::string(" ") + key + "=" + value;
                }
                lines.push_back(line);
            });
    }
    std::vector<std::string> lines;
};

TEST(InterfaceControl, TheFirstUpdateSnapsThePanelsToTheHeroAndLaterOnesAnimate)
{
    HudTown town;
    town.hero->params.time_units = 60;
    town.hero->params.max_time_units = 80;
    town.hero->params.magic_units = 20;
    town.hero->params.morale = 70;
    sv::SVInterfaceControl& hud = town.make();
    // The hero's values are set before this call because the first refresh takes them over without
    // animation: after 0.1 s the panel already stands at exactly 60 of 80.
    hud.update(0.1f);
    EXPECT_EQ(hud.time_units_panel->displayed(), 60);
    EXPECT_EQ(hud.time_units_panel->maximum(), 80);
    EXPECT_EQ(hud.magic_units_panel->displayed(), 20);
    EXPECT_EQ(hud.magic_units_panel->maximum(), town.hero->effective_max_magic_units());
    EXPECT_EQ(hud.morale_panel->displayed(), 70);
    EXPECT_EQ(hud.morale_panel->maximum(), town.hero->effective_max_morale());
    // From here the shown value lags behind the hero. Two updates make 0.8 s, in which the display
    // covers 10 of the 30 units, from 60 down to 50, while the target is already 30. The
    // comparison allows for float rounding in the steps.
    town.hero->params.time_units = 30;
    hud.update(0.4f);
    hud.update(0.4f);
    EXPECT_NEAR(hud.time_units_panel->displayed(), 50, 1e-3f);
    EXPECT_EQ(hud.time_units_panel->target(), 30);
}

TEST(InterfaceControl, StatOperationsReachTheNamedPanelAndIgnoreOtherNames)
{
    HudTown town;
    sv::SVInterfaceControl& hud = town.make();
    // A preview and a held target are separate states, each with its own call to end it, so both
    // are switched on and off in turn.
    hud.set_stat_preview("morale", 12);
    EXPECT_TRUE(hud.morale_panel->preview_on());
    hud.clear_stat_preview("morale");
    EXPECT_FALSE(hud.morale_panel->preview_on());
    hud.set_stat_target("time_units", 40);
    EXPECT_TRUE(hud.time_units_panel->held());
    hud.release_stat_target("time_units");
    EXPECT_FALSE(hud.time_units_panel->held());
    // No panel has this name. The setters must pass over it quietly, and the queries must answer
    // with a false or a zero point instead of reaching for a missing panel.
    hud.set_stat_preview("charm", 3);
    hud.set_stat_target("charm", 3);
    EXPECT_FALSE(hud.has_stat_display("charm"));
    EXPECT_EQ(hud.stat_bar_end("charm"), orvel::math::Point2<int>(0, 0));
    EXPECT_EQ(hud.stat_icon_position("charm"), orvel::math::Point2<int>(0, 0));
}

TEST(InterfaceControl, AnnouncedMoneyIsHeldBackUntilItsDelayHasPassed)
{
    HudTown town;
    // The argument is the new total, not an addition: the later call with 650 leads to 650 shown,
    // not 1150.
    town.hero->params.accumulate_increase(500);
    sv::SVInterfaceControl& hud = town.make();
    // The hero already owns the whole 500 when the 100 is announced, so the display has to
    // subtract what is pending: 500 - 100 = 400 until the 2 seconds are over.
    hud.add_money(100, 2);
    hud.update(0.5f);
    EXPECT_EQ(hud.money->shown, 400);
    hud.update(1.0f);
    EXPECT_EQ(hud.money->shown, 400);
    // The updates add up to 0.5 + 1.0 = 1.5 s before this one, still short of the delay, and to
    // 2.1 s with it, which releases the 100 and empties the pending list.
    hud.update(0.6f);
    EXPECT_EQ(hud.money->shown, 500);
    EXPECT_TRUE(hud.money->pending.empty());
    town.hero->params.accumulate_increase(650);
    hud.update(0.01f);
    EXPECT_EQ(hud.money->shown, 650) << "an unannounced change shows in the next frame";
}

TEST(InterfaceControl, EachScreenButtonClosesTheOpenScreenAndOpensItsOwn)
{
    HudTown town;
    HudActionLog actions(town);
    sv::SVInterfaceControl& hud = town.make();
    // The four screens are requested without a frame between them, so the log also shows that the
    // delayed actions keep the order in which they were sent.
    hud.open_stat_screen();
    hud.open_task_progress_screen();
    hud.open_inventory_screen();
    hud.open_tasks_screen();
    town.update(0.01f); // "action_delay" -1: the scene's next frame
    // Within each pair the close comes first, so that it applies to the screen that was open
    // before and not to the one about to open.
    const std::vector<std::string> expected = {
        "close_screen action_delay=-1.00", "open_screen name=stat action_delay=-1.00",
        "close_screen action_delay=-1.00", "open_screen name=task_progress action_delay=-1.00",
        "close_screen action_delay=-1.00", "open_screen name=inventory action_delay=-1.00",
        "close_screen action_delay=-1.00", "open_screen name=tasks action_delay=-1.00",
    };
    EXPECT_EQ(actions.lines, expected);
    // The menu request takes another route: it is an action with its own id and is dispatched at
    // once, so the count is checked without a town update.
    int menus = 0;
    town.running.session->dispatcher().register_handler(orvel::kiln_game::logic::ActionId("want_game_menu"),
                                                        [&menus](const orvel::kiln_game::logic::BaseAction&) { ++menus; });
    hud.request_game_menu();
    EXPECT_EQ(menus, 1);
}

TEST(InterfaceControl, CtrlClickCompletesTheFirstOpenTaskOnlyWithTheCheatSwitch)
{
    HudTown town;
    HudActionLog actions(town);
    auto tasks = boost::make_shared<HudTestTasks>();
    auto done = boost::make_shared<HudTestTask>(L"done");
    auto first_open = boost::make_shared<HudTestTask>(L"first");
    auto second_open = boost::make_shared<HudTestTask>(L"second");
    done->set_complete(true);
    // The null entry and the completed task stand in front on purpose: the cheat has to step over
    // both and stop at the first open task, leaving the second open one alone.
    tasks->tasks = {boost::shared_ptr<sv::BaseTaskSceneObject>(), done, first_open, second_open};
    town.scene->add_object(tasks);
    sv::SVInterfaceControl& hud = town.make();
    {
        // The switch and the key are set for this block. The call has to happen inside it, while
        // the resulting actions may be delivered after it.
        HudSwitch cheats(orvel::kiln::startup_config::cheat_enabled, false);
        HudControlKey ctrl;
        hud.open_tasks_screen();
    }
    town.update(0.01f);
    // Two lines are the usual pair, one close and one open.
    EXPECT_EQ(actions.lines.size(), 2u) << "without the switch Ctrl changes nothing";
    EXPECT_FALSE(first_open->is_complete());
    // The log only grows, so it is emptied before the next count.
    actions.lines.clear();
    {
        HudSwitch cheats(orvel::kiln::startup_config::cheat_enabled, true);
        {
            // The inner block ends the key press while the switch stays on, which lets the last
            // call below test the switch without Ctrl.
            HudControlKey ctrl;
            hud.open_tasks_screen();
        }
        // Screen actions are delayed to the next frame, so the log would be empty without this
        // update even if a screen had been requested.
        town.update(0.01f);
        EXPECT_TRUE(actions.lines.empty()) << "no screen opens";
        EXPECT_TRUE(first_open->is_complete());
        EXPECT_FALSE(second_open->is_complete());
        hud.open_tasks_screen();
        town.update(0.01f);
        EXPECT_EQ(actions.lines.size(), 2u) << "without Ctrl the tasks screen opens";
    }
}

// A bare town has neither a learned global spell nor a newspaper subscription, so both calls end
// in a question instead of a screen. Yes closes the open screen and sends the hero to the building
// that can help; no sends nothing.
TEST(InterfaceControl, AnsweringTheMessageBoxesSendsTheHeroOrNobody)
{
    struct Case
    {
        bool news;
        const char* answer;
        std::vector<std::string> expected;
    };
    // The two boxes differ in the building alone: the spell question leads to "ministerstvo", the
    // newspaper question to "gazeta".
    const Case cases[] = {
        {false, "yes",
         {"close_screen action_delay=-1.00",
          "move_hero_to_building building_name=ministerstvo action_delay=-1.00 instantly=false call_on_arrive=true"}},
        {false, "no", {}},
        {true, "yes",
         {"close_screen action_delay=-1.00",
          "move_hero_to_building building_name=gazeta action_delay=-1.00 instantly=false call_on_arrive=true"}},
        {true, "no", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.news << " " << c.answer);
        // Town, log and interface are made anew for each case, so no box or logged action carries
        // over.
        HudTown town;
        HudActionLog actions(town);
        sv::SVInterfaceControl& hud = town.make();
        if (c.news)
            hud.open_news_paper();
        else
            hud.open_use_spell_screen();
        // This shared copy keeps the box alive after the interface has dropped its own pointer,
        // and lets the test press its button directly.
        boost::shared_ptr<orvel::kiln_game::gui::MessageBoxControl> box = c.news ? hud.news_box : hud.spell_box;
        ASSERT_TRUE(box);
        // A frame passes before the answer, to show that asking alone sends nothing.
        town.update(0.01f);
        EXPECT_TRUE(actions.lines.empty()) << "no screen opens";
        ASSERT_TRUE(box->button(c.answer));
        box->button(c.answer)->on_press();
        ASSERT_TRUE(box->is_closed());
        // The order matters: the interface's update deals with the closed box and lets go of it,
        // then the town's update delivers the delayed actions.
        hud.update(0.01f);
        town.update(0.01f);
        EXPECT_EQ(actions.lines, c.expected);
        EXPECT_FALSE(c.news ? hud.news_box : hud.spell_box) << "the box is freed";
    }
}

// Newspapers with the size and place of a layout.
class HudNewsMakers : public FakeControlMakers
{
public:
    boost::shared_ptr<sv::NewsControl> make_news_control(orvel::kiln_game::logic::BaseScene& scene,
                                                         const std::string& path,
                                                         const std::string& manager) override
    {
        // The base class still makes the control, so its record of the requested paths keeps
        // working. The size and place are added because the slide positions are worked out from
        // them.
        auto made = FakeControlMakers::make_news_control(scene, path, manager);
        made->set_position({50, 60});
        made->set_dimensions({200, 100});
        return made;
    }
};

TEST(InterfaceControl, TheNewspaperSlidesInWhenSubscribedAndOutWhenClosed)
{
    HudTown town;
    auto makers = boost::make_shared<HudNewsMakers>();
    // This replaces the makers the town installed, so the test puts the town's own back at its
    // end.
    sv::set_layer_control_makers(makers);
    HudActionLog actions(town);
    town.discounts->enabled = true;
    // The last day of a subscription still counts, so today's day number is enough.
    town.discounts->subscribed_until = town.scene->days;
    sv::SVInterfaceControl& hud = town.make();
    // While the hero has a sleep screen, the call must do nothing at all: neither the newspaper
    // nor the question may appear. Resetting the pointer lifts the block.
    town.hero->sleep_screen = boost::make_shared<FakeSleepScreen>(sv::SleepValues());
    hud.open_news_paper();
    EXPECT_FALSE(hud.news_screen) << "the sleep screen blocks the newspaper";
    EXPECT_FALSE(hud.news_box);
    town.hero->sleep_screen.reset();

    hud.open_news_paper();
    ASSERT_TRUE(hud.news_screen);
    town.update(0.01f);
    ASSERT_EQ(makers->news_paths.size(), 1u);
    EXPECT_EQ(makers->news_paths.back(), "root/gui/game_screens/news_paper/news_screen");
    // There is a close but no open_screen action, because the interface makes and holds the
    // newspaper itself.
    EXPECT_EQ(actions.lines, std::vector<std::string>{"close_screen action_delay=-1.00"});
    ASSERT_TRUE(hud.screens_mover.record("news_screen"));
    // The hidden place keeps the layout's x of 50 and lies one full height above the top edge: y =
    // -100 for a control 100 high. The shown place is the layout's own (50, 60).
    EXPECT_EQ(hud.screens_mover.record("news_screen")->hidden, orvel::math::Point2<int>(50, -100));
    EXPECT_EQ(hud.screens_mover.record("news_screen")->shown, orvel::math::Point2<int>(50, 60));
    EXPECT_EQ(hud.news_screen->position(), orvel::math::Point2<int>(50, -100));
    EXPECT_TRUE(hud.screens_mover.is_showing("news_screen"));
    // The limit of 200 steps, 20 s of game time, turns a slide that never ends into a failed check
    // instead of a hang.
    for (int i = 0; i < 200 && !hud.screens_mover.is_shown("news_screen"); ++i)
        hud.update(0.1f);
    EXPECT_EQ(hud.news_screen->position(), orvel::math::Point2<int>(50, 60));

    // The cast holds because the fake makers produced this control. Setting its flag plays the
    // part of the reader closing the paper.
    auto* news = static_cast<FakeNewsControl*>(hud.news_screen.get());
    news->closed = true;
    hud.update(0.01f);
    ASSERT_TRUE(hud.news_screen) << "it slides out first";
    EXPECT_TRUE(hud.screens_mover.is_hiding("news_screen"));
    // The control has to live through the whole slide, as the mover still moves it; the loop
    // therefore waits for the pointer to be released.
    for (int i = 0; i < 200 && hud.news_screen; ++i)
        hud.update(0.1f);
    EXPECT_FALSE(hud.news_screen) << "released once hidden";
    sv::set_layer_control_makers(town.makers.makers);
}

TEST(InterfaceControl, ANewspaperWithoutSubscriptionAsksInstead)
{
    struct Case
    {
        bool enabled;
        int until_offset;
        bool subscribed;
    };
    // The end day is inclusive: an offset of 0 is still subscribed and -1 has run out. In the last
    // case the discounts are disabled, which outweighs the five days left.
    const Case cases[] = {{true, 0, true}, {true, 3, true}, {true, -1, false}, {false, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.until_offset);
        HudTown town;
        town.discounts->enabled = c.enabled;
        town.discounts->subscribed_until = town.scene->days + c.until_offset;
        sv::SVInterfaceControl& hud = town.make();
        EXPECT_EQ(hud.news_subscribed(), c.subscribed);
        hud.open_news_paper();
        // Exactly one of the two appears: the newspaper for a subscriber, the question for the
        // rest.
        EXPECT_EQ(static_cast<bool>(hud.news_screen), c.subscribed);
        EXPECT_EQ(static_cast<bool>(hud.news_box), !c.subscribed);
    }
}

TEST(InterfaceControl, TheManaPanelShowsOnlyWithTheSwitchAndAVisibleSpellsButton)
{
    HudTown town;
    sv::SVInterfaceControl& hud = town.make();
    struct Case
    {
        bool mana, button, expected;
    };
    // The same interface goes through all cases, so after the first one the panel has to disappear
    // again, once for the missing switch and once for the hidden button.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        hud.set_mana_panel(c.mana);
        hud.menu->spells_button.set_visible(c.button);
        hud.update(0.01f);
        EXPECT_EQ(hud.stat_visible("magic_units"), c.expected) << c.mana << " " << c.button;
    }
}

TEST(InterfaceControl, WithoutALearnedGlobalSpellTheSpellsButtonIsHidden)
{
    HudTown town;
    town.owner->show_global_spells_button(true);
    sv::SVInterfaceControl& hud = town.make();
    // The button is forced visible first, so that a hidden button afterwards can come only from
    // the update, even though the owner allows it.
    hud.menu->spells_button.set_visible(true);
    hud.menu->on_update(0.01f);
    EXPECT_FALSE(hud.menu->spells_button.visible()) << "the town has no spells object";
}

TEST(InterfaceControl, TheSpellsButtonShowsOnceAGlobalSpellIsLearnedButNotWhileABuildingIsOpen)
{
    // The catalogue has two global spells, with 10 units needed for "eye" and 30 for "wind". The
    // test never touches "eye", so one learned spell is enough to bring the button up.
    HudTown town("<root/>", {}, R"(<spells groups="global"><global spells="eye; wind">
        <eye learn_units="10"/><wind learn_units="30"/></global></spells>)");
    auto spells = boost::make_shared<sv::SpellsSceneObject>();
    town.scene->add_object(spells);
    HudActionLog actions(town);
    town.owner->show_global_spells_button(true);
    sv::SVInterfaceControl& hud = town.make();
    auto& button = hud.menu->spells_button;
    button.set_visible(false);
    // One unit short of the 30 needed: progress alone does not count as learned.
    spells->learn_progress["global"]["wind"] = 29.0f;
    hud.menu->on_update(0.01f);
    EXPECT_FALSE(button.visible()) << "a spell not fully learned";
    spells->learn_progress["global"]["wind"] = 30.0f;
    // The spell is complete now, so the open building is the one thing that keeps the button
    // hidden.
    town.scene->current_building = "mill";
    hud.menu->on_update(0.01f);
    EXPECT_FALSE(button.visible()) << "never made visible while a building is open";
    town.scene->current_building.clear();
    hud.menu->on_update(0.01f);
    EXPECT_TRUE(button.visible());
    // The building blocks the change from hidden to visible and not the other way round: a button
    // that is already up is left alone.
    town.scene->current_building = "mill";
    hud.menu->on_update(0.01f);
    EXPECT_TRUE(button.visible()) << "a visible button stays visible when a building opens";
    // The owner's switch wins over everything else: the button goes although a spell is learned,
    // and with "mill" still open.
    town.owner->show_global_spells_button(false);
    hud.menu->on_update(0.01f);
    EXPECT_FALSE(button.visible());

    // With a learned spell the call opens the real screen instead of the question, and it does so
    // although the button is hidden at this moment.
    hud.open_use_spell_screen();
    town.update(0.01f);
    EXPECT_EQ(actions.lines, (std::vector<std::string>{"close_screen action_delay=-1.00",
                                                       "open_screen name=use_spell action_delay=-1.00"}));
    EXPECT_FALSE(hud.spell_box);
}

TEST(InterfaceControl, ButtonsAreShownAndHiddenByDesignNameWithTheTaskLine)
{
    HudTown town;
    sv::SVInterfaceControl& hud = town.make();
    EXPECT_FALSE(hud.menu->inventory_button.parent()) << "a town without inventory has no inventory button";
    // The buttons and the current-task line go together here, while the calls below bring single
    // parts back.
    hud.set_buttons_visible(false);
    EXPECT_FALSE(hud.menu->stat_button.visible());
    EXPECT_FALSE(hud.menu->tasks_button.visible());
    EXPECT_FALSE(hud.current_task->enabled);
    hud.show_button("/stat", true);
    EXPECT_TRUE(hud.menu->stat_button.visible());
    hud.show_button("/read_news", false);
    EXPECT_FALSE(hud.menu->news_button.visible());
    // A name that no button has must be ignored.
    hud.show_button("/nothing", false);
    // The task line can be switched on by itself after the common hide.
    hud.set_current_task_shown(true);
    EXPECT_TRUE(hud.current_task->enabled);
}

// A cursor event that the named control handled.
void hud_move_over(sv::SVInterfaceControl& hud, orvel::kiln::Control* over)
{
    // The event carries the same point every time, so the menu can tell the controls apart only by
    // the id of the one that handled it. With a null control the event stays unhandled, as when
    // the cursor is over none of them.
    orvel::kiln::Input input;
    orvel::kiln::PositionEvent event(input, {0, 0});
    if (over)
        event.set_handled(orvel::kiln::control_id(over));
    hud.menu->handle(event);
}

TEST(InterfaceControl, OneMiniWindowAtATimeShowsAfterTheOthersHaveSlidOut)
{
    // The windows share one place and size, which is why two of them must not be out together.
    // With x = 0 and a width of 120, the hidden place is x = -120.
    HudTown town(R"(<root><gui><interface><menu_and_buttons>
        <stat_mini_window position="0; 100" dimensions="120; 80"/>
        <tasks_mini_window position="0; 100" dimensions="120; 80"/>
        <task_progress_mini_window position="0; 100" dimensions="120; 80"/>
    </menu_and_buttons></interface></gui></root>)");
    sv::SVInterfaceControl& hud = town.make();
    auto& mover = hud.menu->windows_mover;
    EXPECT_EQ(hud.menu->stat_window->position(), orvel::math::Point2<int>(-120, 100));
    hud_move_over(hud, &hud.menu->stat_button);
    EXPECT_TRUE(mover.is_showing("stat_mini_window"));
    // Ten seconds in small steps leave ample time for the slide to finish.
    for (int i = 0; i < 100; ++i)
        hud.menu->on_update(0.1f);
    EXPECT_TRUE(mover.is_shown("stat_mini_window"));
    EXPECT_EQ(hud.menu->stat_window->position(), orvel::math::Point2<int>(0, 100));
    EXPECT_EQ(hud.menu->stat_window->lines.size(), 1u) << "the hero's one skill";

    hud_move_over(hud, &hud.menu->tasks_button);
    EXPECT_TRUE(mover.is_hiding("stat_mini_window"));
    // One short step is too little for the stat window to get out, so the tasks window must still
    // be at its hidden place although it is the one asked for.
    hud.menu->on_update(0.05f);
    EXPECT_EQ(hud.menu->tasks_window->position(), orvel::math::Point2<int>(-120, 100))
        << "the tasks window waits for the stat window";
    for (int i = 0; i < 100; ++i)
        hud.menu->on_update(0.1f);
    EXPECT_TRUE(mover.is_hidden("stat_mini_window"));
    EXPECT_TRUE(mover.is_shown("tasks_mini_window"));
    // No tasks: an empty block as tall as the window.
    EXPECT_EQ(hud.menu->tasks_window->content_height, 80);
    EXPECT_EQ(hud.menu->tasks_window->content_width, 0);

    // With the cursor over no button, the window that is out has to slide back and none may follow
    // it.
    hud_move_over(hud, nullptr);
    for (int i = 0; i < 100; ++i)
        hud.menu->on_update(0.1f);
    for (const char* name : {"stat_mini_window", "tasks_mini_window", "task_progress_mini_window"})
        EXPECT_TRUE(mover.is_hidden(name)) << name;

    // A plain control is enough, since what matters is that the hero has a screen open.
    town.hero->stat_screen = boost::make_shared<orvel::kiln::Control>();
    hud_move_over(hud, &hud.menu->stat_button);
    EXPECT_FALSE(mover.is_showing("stat_mini_window")) << "an open screen keeps the windows out";
}

TEST(InterfaceControl, TheTaskLineMarksTheFinishedTaskThenScrollsTheNextIn)
{
    // The height of 20 is also the scroll distance: the next text starts at y = 20, just below the
    // line, and ends at 0.
    HudTown town(R"(<root><gui><interface><current_task dimensions="300; 20"/></interface></gui></root>)");
    auto tasks = boost::make_shared<HudTestTasks>();
    auto first = boost::make_shared<HudTestTask>(L"first");
    auto second = boost::make_shared<HudTestTask>(L"second");
    tasks->tasks = {first, second};
    town.scene->add_object(tasks);
    sv::SVInterfaceControl& hud = town.make();
    sv::InterfaceControl::CurrentTaskControl& line = *hud.current_task;
    line.check_image = boost::make_shared<Kiln::MemoryImage>();
    hud.update(0.016f);
    EXPECT_EQ(line.text, L"first");
    EXPECT_FALSE(line.old_button) << "the first text shows at once";
    EXPECT_TRUE(line.button.enabled());

    // On completion the old text moves to a second button that carries the check mark, while the
    // main button already holds the next text and waits below the line.
    first->set_complete(true);
    hud.update(0.016f);
    EXPECT_EQ(line.text, L"second");
    ASSERT_TRUE(line.old_button);
    EXPECT_TRUE(line.check_on);
    EXPECT_EQ(line.button.position().y, 20);
    // The frame of the change fades too; the mark is full after 1/3 s.
    float faded = 0.016f;
    // Twenty frames of 0.016 s give 0.320 s and twenty-one give 0.336 s, so the loop overshoots a
    // third of a second by less than a frame, which the tolerance covers.
    while (line.check_alpha < 1) {
        hud.update(0.016f);
        faded += 0.016f;
    }
    EXPECT_NEAR(faded, 1.0f / 3.0f, 0.02f);
    // 62 frames are 0.992 s, just under the second for which the full mark stays.
    for (int i = 0; i < 62; ++i)
        hud.update(0.016f);
    EXPECT_EQ(line.button.position().y, 20) << "the mark holds for a second";
    int frames = 0;
    int last = 20;
    while (line.old_button && frames < 100) {
        hud.update(0.016f);
        ++frames;
        const int y = line.button.position().y;
        // A frame covers 1.6 px, so whole-pixel positions move by one or two and never by three.
        EXPECT_LE(last - y, 2);
        last = y;
    }
    EXPECT_FALSE(line.old_button);
    EXPECT_EQ(line.button.position().y, 0);
    EXPECT_FALSE(line.check_on);
    // 20 px at 1.6 px a frame take 12.5 frames, so 13. If the fraction were dropped each time, the
    // line would move one pixel a frame and need 20, well outside the tolerance.
    EXPECT_NEAR(frames, 13, 2) << "20 px at 100 px a second, fractions carried";

    second->set_complete(true);
    hud.update(0.016f);
    EXPECT_TRUE(line.text.empty());
    EXPECT_FALSE(line.button.enabled()) << "all complete: the line cannot be clicked";
    // Hiding the buttons must not enable the empty line again.
    hud.set_buttons_visible(false);
    hud.update(0.016f);
    EXPECT_FALSE(line.button.enabled());
}

TEST(InterfaceControl, TheDefaultMakersBuildTheRealControlForTheLayersInterfaceObject)
{
    HudTown town;
    // An empty pointer selects the built-in makers. The town's fakes are put back at the end so
    // that the replacement does not outlast the check.
    sv::set_layer_control_makers({});
    const boost::shared_ptr<sv::InterfaceControl> made = sv::layer_control_makers().make_interface_control(*town.owner);
    // The maker returns the base type, so the cast is what shows that the full control was built.
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::SVInterfaceControl>(made));
    sv::set_layer_control_makers(town.makers.makers);
}

} // namespace
