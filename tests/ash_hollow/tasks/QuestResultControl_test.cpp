// The quest result bar over a real quests object: marks, medals and the
// progress against the gold, silver and bronze limits, and layouts that
// reuse their holders.
#include "ash_hollow/tasks/QuestResultControl.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksTown.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// Each quest's dialog starts its task set, which makes the set the quest's.
std::string quest_town(const std::string& limits)
{
    return R"(<quests quests_count="2"><quests>
        <quest_1 )" +
           limits + R"(>
            <actions actions="show_dialog"><show_dialog name="dlg_1"/></actions>
        </quest_1>
        <quest_2 time_gold="1" time_silver="2" time_bronze="3">
            <actions actions="show_dialog"><show_dialog name="dlg_2"/></actions>
        </quest_2>
    </quests></quests>
    <dialogs>
        <dlg_1 pages_count="1"><page_1 spots="talk">
            <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_q"/></yes></actions></talk>
        </page_1></dlg_1>
        <dlg_2 pages_count="1"><page_1 spots="talk">
            <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_r"/></yes></actions></talk>
        </page_1></dlg_2>
    </dialogs>
    <tasks><set_a><tasks tasks="sleep"/></set_a><set_q><tasks tasks="sleep"/></set_q><set_r><tasks tasks="sleep"/></set_r></tasks>)";
}

const char* const result_design = R"(<root><gui><quest-result-control>
    <stick dimensions="120; 10" start_position="10; 30" path="mark"/>
    <border path="frame" position="10; 0"/>
    <progress path="bar" position="40; 20"/>
    <icons><gold path="medal" offset="0; 40"/><silver path="medal" offset="0; 40"/><bronze path="medal" offset="0; 40"/></icons>
</quest-result-control></gui></root>)";

struct ResultTown
{
    explicit ResultTown(const std::string& limits = R"(time_gold="2" time_silver="4" time_bronze="6")")
        : town(quest_town(limits), 0, {"mark", "frame", "bar", "medal"})
    {
        quests = boost::make_shared<sv::QuestsSceneObject>();
        town.scene->add_object(quests);
        control.set_elapsed_days([this](const orvel::kiln_game::logic::BaseScene&) { return days; });
    }
    void start(const std::string& set)
    {
        town.tasks().activate_task_set(set);
        control.on_update(0.1f);
    }
    sun_vale_test::TasksTown town;
    sun_vale_test::ScreensDesign design{result_design, "<root/>"};
    boost::shared_ptr<sv::QuestsSceneObject> quests;
    float days = 0.0f;
    ah::QuestResultControl control{"root/gui/tasks/quest-results", town.scene.get()};
};

TEST(QuestResult, MarksEveryWholeDayFromTheBarsRightEndAndPlacesTheMedals)
{
    ResultTown place;
    EXPECT_FALSE(place.control.shown());
    place.start("set_q");
    ASSERT_TRUE(place.control.laid_out());
    // Five marks 20 pixels apart, the last 20 pixels left of the right end
    // (bar from 10 to 130), each centred on its day (the mark is 4 wide).
    std::vector<float> xs;
    for (const auto& mark : place.control.day_marks())
        xs.push_back(mark.x);
    EXPECT_EQ(xs, (std::vector<float>{28, 48, 68, 88, 108}));
    // The frame (4 wide at x 10): gold at 2/6 of the bar from its right end.
    EXPECT_NEAR(place.control.icon_place(0).x, 10 + 4 * (1 - 2.0f / 6), 1e-4);
    EXPECT_FLOAT_EQ(place.control.icon_place(0).y, 40.0f);
    EXPECT_NEAR(place.control.icon_place(1).x, 10 + 4 * (1 - 4.0f / 6), 1e-4);
    EXPECT_FLOAT_EQ(place.control.icon_place(2).x, 10.0f);
}

TEST(QuestResult, TheMedalsStillInReachFollowTheDays)
{
    ResultTown place;
    place.start("set_q");
    struct Step
    {
        float days;
        bool shown;
        int reached;
    };
    for (const Step& step :
         {Step{1.5f, true, 0}, Step{2.0f, true, 0}, Step{3.0f, true, 1}, Step{4.0f, true, 1},
          Step{5.0f, true, 2}, Step{6.0f, true, 2}, Step{6.01f, false, 3}}) {
        place.days = step.days;
        place.control.on_update(0.1f);
        EXPECT_EQ(place.control.shown(), step.shown) << step.days;
        EXPECT_EQ(place.control.reached(), step.reached) << step.days;
    }
    // At 1.5 of 6 days the bar (4 wide) shows its left 75 percent.
    place.days = 1.5f;
    EXPECT_EQ(place.control.progress_width(), 3);
}

struct LimitCase
{
    std::string limits;
    bool laid_out;
    std::size_t marks;
};

class QuestResultLimits : public testing::TestWithParam<LimitCase>
{
};

TEST_P(QuestResultLimits, OnlyAscendingPositiveLimitsAreShown)
{
    ResultTown place(GetParam().limits);
    place.start("set_q");
    EXPECT_EQ(place.control.laid_out(), GetParam().laid_out);
    EXPECT_EQ(place.control.shown(), GetParam().laid_out);
    if (GetParam().laid_out) {
        EXPECT_EQ(place.control.day_marks().size(), GetParam().marks);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, QuestResultLimits,
    testing::Values(LimitCase{R"(time_gold="1" time_silver="2" time_bronze="6.4")", true, 5},
                    LimitCase{R"(time_gold="1" time_silver="2" time_bronze="6.6")", true, 6},
                    LimitCase{R"(time_gold="5" time_silver="3" time_bronze="6")", false, 0},
                    LimitCase{R"(time_gold="0" time_silver="0" time_bronze="0")", false, 0}));

TEST(QuestResult, AnotherLayoutReusesTheMedalsHolders)
{
    ResultTown place;
    place.start("set_q");
    const std::size_t holders = place.control.holder_count();
    // Frame, progress and the three medals.
    EXPECT_EQ(holders, 5u);
    // Another quest, then the first again: two more layouts.
    place.start("set_r");
    EXPECT_TRUE(place.control.laid_out());
    place.start("set_q");
    EXPECT_TRUE(place.control.laid_out());
    EXPECT_EQ(place.control.holder_count(), holders);
}

// Whether the pixel of a drawing is the test pictures' colour (0x336699),
// each channel within a drawing step.
bool painted(Kiln::MemoryImage& image, int x, int y)
{
    const std::uint32_t pixel = image.GetBits()[y * image.GetWidth() + x];
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 255u) -
                     static_cast<int>((0x336699u >> shift) & 255u)) > 2)
            return false;
    return true;
}

TEST(QuestResult, DrawsTheProgressPartTheMarksTheFrameAndTheMedalsInReach)
{
    ResultTown place;
    place.start("set_q");
    place.days = 3.0f;
    place.control.on_update(0.1f);
    Kiln::MemoryImage canvas;
    canvas.Create(160, 60);
    canvas.ClearBits();
    {
        Kiln::Graphics graphics(&canvas);
        place.control.on_draw(&graphics);
    }
    // Half of the 4-pixel bar at (40, 20): two columns.
    EXPECT_TRUE(painted(canvas, 41, 21));
    EXPECT_FALSE(painted(canvas, 42, 21));
    // A day mark at (28, 30) and the frame at (10, 0).
    EXPECT_TRUE(painted(canvas, 29, 31));
    EXPECT_TRUE(painted(canvas, 10, 0));
    // Silver (from x 11) and bronze (from x 10) are in reach, gold (from x
    // 12, the only one reaching x 15) is not.
    EXPECT_TRUE(painted(canvas, 11, 41));
    EXPECT_FALSE(painted(canvas, 15, 41));
    place.days = 1.0f;
    place.control.on_update(0.1f);
    {
        Kiln::Graphics graphics(&canvas);
        place.control.on_draw(&graphics);
    }
    EXPECT_TRUE(painted(canvas, 15, 41));

    place.days = 7.0f;
    place.control.on_update(0.1f);
    canvas.ClearBits();
    {
        Kiln::Graphics graphics(&canvas);
        place.control.on_draw(&graphics);
    }
    EXPECT_FALSE(painted(canvas, 10, 0)) << "past the bronze limit nothing is drawn";
}

TEST(QuestResult, LimitsAscendAsASortedCopy)
{
    EXPECT_TRUE(ah::quest_limits_ascending({2, 4, 6}));
    EXPECT_TRUE(ah::quest_limits_ascending({3, 3, 3}));
    EXPECT_FALSE(ah::quest_limits_ascending({5, 3, 6}));
}

} // namespace
