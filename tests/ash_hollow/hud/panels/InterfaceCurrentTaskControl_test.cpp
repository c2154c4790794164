// The current-task line: the first open task's text, the check mark's fade
// and pause and the scroll to the next task on a stepped clock.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"
#include "game/gui/spots/ButtonWithSpots.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::Drawn;
using ash_hollow_test::PanelTown;

// The check mark's opacity, the new line's and the old line's y (-1: gone)
// after each frame of a quarter second.
struct TaskFrame
{
    float alpha;
    int new_y, old_y;
    bool operator==(const TaskFrame&) const = default;
};

TaskFrame task_frame(ah::InterfaceCurrentTaskControl& panel)
{
    panel.update(0.25f);
    return {panel.check_visible() ? panel.check_alpha() : -1.0f, panel.button().position().y,
            panel.old_button() ? panel.old_button()->position().y : -1};
}

TEST(InterfaceCurrentTaskControl, AFinishedTaskIsCheckedHeldAndScrolledOutByTheNextOne)
{
    PanelTown town;
    ah::InterfaceCurrentTaskControl panel(nullptr, town.scene.get());
    panel.update(0.25f);
    EXPECT_FALSE(panel.current_task()) << "the all-complete text";
    auto first = town.add_task("first", L"Bake bread");
    auto second = town.add_task("second", L"Sell bread");
    panel.update(0.25f);
    EXPECT_EQ(panel.current_task(), first);
    EXPECT_FALSE(panel.old_button()) << "the first task to come is not animated";
    EXPECT_TRUE(panel.button().enabled());

    first->set_complete(true);
    // Fade at 3 a second to 1, a pause of 1 s, then 100 pixels a second
    // from one line (30) below.
    const std::vector<TaskFrame> frames = {{0.75f, 30, 0}, {1, 30, 0}, {1, 30, 0},  {1, 30, 0},
                                           {1, 30, 0},     {1, 30, 0}, {1, 5, -25}, {-1, 0, -1}};
    std::vector<TaskFrame> seen;
    std::vector<std::uint32_t> check;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        seen.push_back(task_frame(panel));
        if (i == 1)
            check.push_back(Drawn(panel, 200, 40).at(1, 1));
    }
    EXPECT_EQ(seen, frames);
    EXPECT_EQ(panel.current_task(), second);
    ASSERT_EQ(check.size(), 1u);
    EXPECT_TRUE(ash_hollow_test::near_colour(check[0], 0x00ff00u))
        << "the check mark at full strength at the old text";
    EXPECT_EQ(Drawn(panel, 200, 40).at(1, 1), 0u) << "gone with the old line";
    EXPECT_TRUE(ash_hollow_test::near_colour(Drawn(panel, 200, 40).at(5, 6), 0x808080u))
        << "the background at its place";
}

TEST(InterfaceCurrentTaskControl, ATextChangeOfTheSameTaskShowsAtOnceAndTheLastTaskScrollsInAllDone)
{
    PanelTown town;
    auto only = town.add_task("only", L"Find 1 of 3");
    ah::InterfaceCurrentTaskControl panel(nullptr, town.scene.get());
    panel.update(0.25f);
    ASSERT_EQ(panel.current_task(), only);
    only->words = L"Find 2 of 3";
    panel.update(0.25f);
    EXPECT_FALSE(panel.old_button());
    EXPECT_EQ(panel.button().position().y, 0);

    panel.clickable = false;
    panel.update(0.25f);
    EXPECT_FALSE(panel.button().enabled());
    only->set_complete(true);
    panel.update(0.25f);
    EXPECT_FALSE(panel.current_task());
    ASSERT_TRUE(panel.old_button());
    EXPECT_TRUE(panel.check_visible()) << "the finished task gets its check mark";
    // A frame far longer than the whole scroll stops the new line at the top.
    for (int i = 0; i < 6; ++i)
        panel.update(0.25f);
    panel.update(10.0f);
    EXPECT_EQ(panel.button().position().y, 0);
    EXPECT_FALSE(panel.old_button());

    int presses = 0;
    panel.on_click = [&presses] { ++presses; };
    panel.on_text_pressed();
    EXPECT_EQ(presses, 1);
}

} // namespace
