// The second layer's journal in a real town: the dense numbering of its
// task lines, the running quest's texts, the statistics tab, the task help,
// the exit button drawn over the window and the ways it closes.
#include "ash_hollow/hud/HudObjectTown.h"

#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/TaskHelper.h"
#include "ash_hollow/tasks/TutorialSwitch.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using ash_hollow_test::HudObjectTown;

// A task whose two flags the test chooses, because the journal gives a line only to a task that is
// both listed and marked on the map. Its set and target building are fixed.
class JournalTask : public sv::BaseTaskSceneObject
{
public:
    JournalTask(const std::string& name, bool listed, bool marker)
        : BaseTaskSceneObject("set_j", name), listed_(listed), marker_(marker)
    {
    }
    // Widens the name character by character, which is enough for the plain ASCII names used here.
    std::wstring text() const override { return L"do " + std::wstring(task_name().begin(), task_name().end()); }
    std::string target_building() const override { return "bakery"; }
    bool is_listed() const override { return listed_; }
    bool has_map_marker() const override { return marker_; }

private:
    bool listed_;
    bool marker_;
};

// Hands the journal a list that the test fills itself, so the order and the mix of tasks do not
// depend on any task set being activated.
class JournalTasks : public sv::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return list; }
    TaskList list;
};

// The tests' coordinates rest on these numbers. The exit button covers x 20 to 36 and y 30 to 38,
// inside the window picture, and the money panel covers x 600 to 640 and y 440 to 480, outside it.
const char* const journal_layout = R"(<root><gui><interface>
    <exit-zones n_zones="1"><zone-0 position="0; 0" dimensions="10; 10"/></exit-zones>
    <money position="600; 440" dimensions="40; 40"/>
</interface>
<game_screens><tasks position="0; 0" dimensions="640; 480">
    <exit position="20; 30" dimensions="16; 8"><back normal_image="gui/windows/exit_back"/></exit>
</tasks></game_screens></gui></root>)";

// A quest of gold, silver and bronze limits whose dialog starts its set.
std::string journal_town()
{
    // The set started by the dialog's "yes" is what ties set_q to quest_1. The tests do not play
    // the dialog: they activate set_q directly, and the journal then shows this quest's limits.
    return R"(<quests quests_count="1"><quests>
        <quest_1 time_gold="2.5" time_silver="4" time_bronze="6">
            <actions actions="show_dialog"><show_dialog name="dlg_1"/></actions>
        </quest_1>
    </quests></quests>
    <dialogs><dlg_1 pages_count="1"><page_1 spots="talk">
        <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_q"/></yes></actions></talk>
    </page_1></dlg_1></dialogs>
    <tasks><set_q><tasks tasks="sleep"/></set_q></tasks>)";
}

// Pictures pass through the loader's colour conversion: a step per channel.
bool near(std::uint32_t a, std::uint32_t b)
{
    // Walks the three low bytes only, so alpha is not compared. The channels are cast to int
    // before the subtraction, since an unsigned difference below zero would wrap to a huge number.
    // A difference of 4 passes and 5 fails.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 255u) - static_cast<int>((b >> shift) & 255u)) > 4)
            return false;
    return true;
}

struct JournalTown : HudObjectTown
{
    JournalTown() : HudObjectTown(journal_layout, journal_town())
    {
        // The window: opaque but for its transparent first column.
        fixtures::Pixels window = sun_vale_test::solid(300, 200, 0xff2040c0u);
        // Clears the first pixel of each row. It gives the closing test a point that is inside the
        // picture's bounds and yet not on the window.
        for (int y = 0; y < 200; ++y)
            window.argb[static_cast<std::size_t>(y) * 300] = 0x00000000u;
        sun_vale_test::LevelFolder::picture("main", "gui/windows/task_window", window);
        remake_with({{"gui/windows/exit_back", 16, 8, 0xff00ff00u},
                     {"gui/windows/task_complete_crossing", 10, 4, 0xffff0000u}});
        test_files::write_file("texts_en.xml", R"(<root><screens><titles tasks="Tasks" stats="Statistics"/>
            <tasks no_quest="No quest" current_state="%result% in %n_days% days" quest_result_failed="Failed"/>
            <quest_results gold="Gold" silver="Silver" bronze="Bronze"/></screens>
            <common ok="OK"/></root>)");
        // The skins are shared by the whole process, so the old instances go first. The text file
        // and the language are set before create, so that the new skin has this town's texts.
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&town.manifests);
    }
    std::size_t closes() const
    {
        // Counts over the whole log, so the number grows from one close to the next unless the
        // test clears the log.
        return static_cast<std::size_t>(std::count(town.log.begin(), town.log.end(), "close_screen"));
    }
};

TEST(AHTasksScreenControl, TaskLinesSkipUnlistedTasksAndKeepTheirNumbersDense)
{
    JournalTown journal;
    auto tasks = boost::make_shared<JournalTasks>();
    // The task goes into the list the journal reads and into the scene as well. The order of the
    // calls is the order of the lines.
    const auto add = [&](const std::string& name, bool listed, bool marker) {
        auto task = boost::make_shared<JournalTask>(name, listed, marker);
        tasks->list.push_back(task);
        journal.town.scene->add_object(task);
        return task;
    };
    add("a", true, true);
    add("hidden", false, true);
    // A complete task keeps its line and its number; only its complete flag differs.
    add("b", true, true)->set_complete(true);
    add("unmarked", true, false);
    add("c", true, true);
    journal.town.scene->tasks = tasks;
    ah::AHTasksScreenControl screen(*journal.town.scene);
    const std::string base = "root/gui/game_screens/tasks/positions/task_";
    // Five tasks give three lines. "hidden" has a marker but is not listed, "unmarked" is listed
    // but has no marker, and neither uses up a number: "c" is fifth in the list and still gets
    // task_3.
    ASSERT_EQ(screen.lines().size(), 3u);
    EXPECT_EQ(screen.lines()[0].place, base + "1");
    EXPECT_EQ(screen.lines()[1].place, base + "2");
    EXPECT_TRUE(screen.lines()[1].complete);
    EXPECT_EQ(screen.lines()[2].place, base + "3");
    // A task, no quest: the no-quest text is cleared.
    EXPECT_EQ(screen.no_quest_text(), L"");

    // Pressing a line asks the task helper, which shows the task's help.
    EXPECT_FALSE(screen.task_helper().box());
    screen.lines()[1].button->callback()();
    EXPECT_TRUE(screen.task_helper().box());
}

TEST(AHTasksScreenControl, TheRunningQuestShowsItsResultAndTheDaysLeftWithOneDecimal)
{
    JournalTown journal;
    {
        // This journal is made before any quest runs and is gone before the set starts; the texts
        // of the running quest are read from a new one.
        ah::AHTasksScreenControl empty(*journal.town.scene);
        EXPECT_EQ(empty.no_quest_text(), L"No quest");
        EXPECT_EQ(empty.quest_progress_text(), L"");
    }
    journal.town.scene->tasks->activate_task_set("set_q");
    journal.town.update();
    ah::AHTasksScreenControl screen(*journal.town.scene);
    EXPECT_EQ(screen.no_quest_text(), L"");
    // Nothing has elapsed yet, so the whole gold limit of 2.5 is left.
    EXPECT_EQ(screen.quest_progress_text(), L"Gold in 2.5 days");
    EXPECT_EQ(screen.quest_failed_text(), L"");
    EXPECT_EQ(screen.title(), L"Tasks");
}

// The days elapsed are whole days since the quest began plus the share of
// the day's time units spent. A limit just reached leaves nothing for its
// result (the morning after the third day of a three-day silver), so the
// journal names the next; a sliver of a day left still reads 0.1.
TEST(AHTasksScreenControl, TheDaysLeftNeverReadZeroForAResultStillNamed)
{
    struct Case
    {
        std::int32_t days;
        float time_units;
        const wchar_t* progress;
        const wchar_t* failed;
    };
    // The days elapsed are days + (100 - time_units) / 100. With 2 and 53 that is 2.47, so gold
    // has 0.03 left and reads 0.1. With 2 and 50 it is 2.5, gold is used up, and silver has 4 -
    // 2.5 = 1.5. At 6 the bronze limit is reached too, and the failed text replaces the progress.
    const Case cases[] = {
        {0, 100.0f, L"Gold in 2.5 days", L""},   {2, 53.0f, L"Gold in 0.1 days", L""},
        {2, 50.0f, L"Silver in 1.5 days", L""},  {3, 80.0f, L"Silver in 0.8 days", L""},
        {4, 100.0f, L"Bronze in 2.0 days", L""}, {5, 1.0f, L"Bronze in 0.1 days", L""},
        {6, 100.0f, L"", L"Failed"},
    };
    for (const Case& c : cases) {
        JournalTown journal;
        sv::Scene& town = *journal.town.scene;
        // The hero has the full 100 units before the statistics and the quest start, so that 53
        // left later on counts as 47 of 100 spent.
        town.hero->params.time_units = 100.0f;
        town.add_object(boost::make_shared<ah::HeroParamsStatistics>());
        town.tasks->activate_task_set("set_q");
        journal.town.update();
        // Added to the town's day and not assigned, because the quest counts from the day it
        // began, whatever that number is.
        town.days += c.days;
        town.hero->params.time_units = c.time_units;
        ah::AHTasksScreenControl screen(town);
        SCOPED_TRACE(testing::Message() << "day " << c.days << ", time units " << c.time_units);
        EXPECT_EQ(screen.quest_progress_text(), c.progress);
        EXPECT_EQ(screen.quest_failed_text(), c.failed);
    }
}

// The tab's tutorial tip lasts as long as the tab: back on the tasks tab,
// or with the journal closed (by Escape, say, which no tip hears), it is
// gone, not done, and comes back with the tab.
TEST(AHTasksScreenControl, TheStatisticsTabSwapsTheHalvesAndShowsTheTutorialTipWhileItLasts)
{
    ash_hollow_test::TutorialSwitch tutorial_on(true);
    ash_hollow_test::NoTutorialOverlay no_overlay;
    JournalTown journal;
    const auto tutorial = ah::AHTutorialSceneObject::find(journal.town.scene.get());
    ASSERT_TRUE(tutorial);
    {
        // The inner block sets the journal's lifetime. It ends with the statistics tab open and
        // the tip up, so the check after the block shows that destroying the screen is enough to
        // take the tip down.
        ah::AHTasksScreenControl screen(*journal.town.scene);
        EXPECT_FALSE(screen.stats_shown());
        screen.show_stats_tab();
        EXPECT_TRUE(screen.stats_shown());
        EXPECT_EQ(screen.title(), L"Statistics");
        EXPECT_EQ(tutorial->current_action(), "stats-activated");
        screen.show_tasks_tab();
        EXPECT_FALSE(screen.stats_shown());
        EXPECT_EQ(screen.title(), L"Tasks");
        EXPECT_EQ(tutorial->current_action(), "");
        screen.show_stats_tab();
        EXPECT_EQ(tutorial->current_action(), "stats-activated");
    }
    EXPECT_EQ(tutorial->current_action(), "");
    EXPECT_FALSE(tutorial->is_action_complete("stats-activated"));
}

TEST(AHTasksScreenControl, TheExitButtonIsDrawnOverTheWindowPicture)
{
    JournalTown journal;
    ah::AHTasksScreenControl screen(*journal.town.scene);
    Kiln::MemoryImage image;
    image.Create(640, 480);
    Kiln::Graphics graphics(&image);
    screen.draw_to(&graphics, 0, 0);
    const auto at = [&](int x, int y) {
        // The pixels lie row by row, 640 to a row, and the mask drops the alpha byte.
        return image.GetBits()[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] & 0xffffffu;
    };
    EXPECT_TRUE(near(at(100, 100), 0x2040c0u)) << std::hex << at(100, 100);
    // The point lies in both the button's rectangle and the window's, so green here means that the
    // button was drawn after the window.
    EXPECT_TRUE(near(at(25, 33), 0x00ff00u)) << "the exit button over the window";
}

TEST(AHTasksScreenControl, TheExitButtonAPressOutsideAndEscapeCloseIt)
{
    JournalTown journal;
    ah::AHTasksScreenControl screen(*journal.town.scene);
    orvel::kiln::Input input;
    journal.town.log.clear();
    input.set_cursor_position(100, 100);
    EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)).value);
    // Key 65 closes nothing, but the journal still takes it, as it takes the press on the window.
    EXPECT_TRUE(screen.handle(orvel::kiln::KeyPressEvent(input, 65)).value);
    // The log is read after an update, so that a close still waiting to be dispatched would be
    // counted as well.
    journal.town.update();
    EXPECT_EQ(journal.closes(), 0u) << "an opaque pixel and another key";
    input.set_cursor_position(0, 100);
    screen.handle(orvel::kiln::SelectPressEvent(input));
    journal.town.update();
    EXPECT_EQ(journal.closes(), 1u) << "a transparent pixel";
    // The picture is 300 wide and starts at 0, so x 400 lies beside it.
    input.set_cursor_position(400, 100);
    screen.handle(orvel::kiln::SelectPressEvent(input));
    journal.town.update();
    EXPECT_EQ(journal.closes(), 2u) << "outside the picture";
    screen.handle(orvel::kiln::KeyPressEvent(input, 27));
    journal.town.update();
    EXPECT_EQ(journal.closes(), 3u) << "Escape";
    screen.exit_button().callback()();
    journal.town.update();
    EXPECT_EQ(journal.closes(), 4u) << "the exit button";
    // A precondition: the point must really be over the money panel, or the refusal below would
    // prove nothing. The journal leaves this move to the HUD, although it takes presses and keys.
    ASSERT_TRUE(journal.object->is_over_interface({610, 450}));
    input.set_cursor_position(610, 450);
    EXPECT_FALSE(screen.handle(orvel::kiln::PositionEvent(input, {0, 0})).value) << "the HUD's";
}

} // namespace
