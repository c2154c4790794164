// The task progress window opened by the real tasks object: bar lengths
// (clamped for odd pictures and progress values), the lines of the hero and
// the opponents in place order, the sixth participant on the fifth line,
// the drawn bar, and the ways the window closes.

#include "sun_vale/info/InfoTestDesigns.h"
#include "sun_vale/tasks/TasksTown.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/info/TaskProgressScreenControl.h"

#include <gtest/gtest.h>

#include <limits>

namespace sun_vale_test {

namespace {

using orvel::math::Point2;

// The tests open the window through the tasks object: a fixture writes designs and pictures,
// activates a task set and sends the open action, after which the window's computed lines, drawn
// pixels and input handling are checked. Close actions are counted after an update, since they run
// only then. This design puts five line starts 40 apart at x 20, and the expected places of balls,
// bars and heads are worked out from them.
const char* const progress_window_common = R"(<root><gui><game_screens>
<task_progress position="100; 50" dimensions="500; 400" line_pos_1="20; 40" line_pos_2="20; 80"
    line_pos_3="20; 120" line_pos_4="20; 160" line_pos_5="20; 200"/>
</game_screens></gui></root>)";

// Both lists are pasted between quotes as they are, so names must hold no quotes or markup;
// entries are written with "; " between them.
std::string progress_window_xml(const std::string& opponents, const std::string& tasks)
{
    return "<opponents opponents=\"" + opponents + "\"/><tasks><set_a><tasks tasks=\"" + tasks +
           "\"/></set_a></tasks>";
}

class ProgressWindowTown
{
public:
    ProgressWindowTown(const std::string& opponents, const std::string& tasks)
        : town(progress_window_xml(opponents, tasks))
    {
        // The town already exists when this body runs, so the pictures written here reach the
        // scene through the reload. The set is activated last, when designs, pictures and window
        // makers are all in place.
        register_info_designs(progress_window_common);
        LevelFolder::picture("main", "gui/windows/task_progress/green_progress", solid(250, 10, 0xff00ff00u));
        LevelFolder::picture("main", "gui/windows/task_progress/green_ball", solid(8, 6));
        // Narrower than the 50 columns every bar shows.
        LevelFolder::picture("main", "gui/windows/task_progress/pink_progress", solid(40, 8, 0xffff00ffu));
        LevelFolder::picture("main", "gui/windows/task_progress/pink_ball", solid(10, 10));
        reload_scene_pictures(*town.scene->scene_resources);
        sv::set_task_window_makers(boost::make_shared<sv::SVTaskWindowMakers>());
        town.custom("activate_task_set", {{"name", "set_a"}});
    }

    // The result is null when there is no window or it is of another type, so callers assert it
    // before use.
    boost::shared_ptr<sv::TaskProgressScreenControl> open()
    {
        town.custom("open_screen", {{"name", "task_progress"}});
        return boost::dynamic_pointer_cast<sv::TaskProgressScreenControl>(town.tasks().task_progress_screen());
    }
    // The close actions run, as they are carried out, on the next update.
    std::size_t closes()
    {
        // The count is a running total, so tests expect 1, 2, 3 after successive closes.
        town.update(0.01f);
        return town.count("custom:close_screen");
    }
    bool window_gone()
    {
        // The tasks object holds a closed window for a while, so time runs on for at most 200
        // steps of 0.1 s. The cap turns a window that never leaves into a failed check instead of
        // a hang.
        for (int i = 0; i < 200 && town.tasks().task_progress_screen(); ++i)
            town.update(0.1f);
        return !town.tasks().task_progress_screen();
    }

    TasksTown town;
    orvel::kiln::Input input;
};

TEST(TaskProgressScreenControl, BarLengthsKeepToTheProgressAndThePicture)
{
    struct Case
    {
        int width;
        float progress;
        int length;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A picture up to 50 wide is shown whole at any progress; a wider one keeps 50 columns and
    // reveals the rest in proportion. For 251 at 0.5 that is 50 + 201 * 0.5 = 150.5, rounded to
    // 151. Progress is held to 0..1, and NaN counts as 0.
    for (const Case& c : {Case{250, 0.0f, 50}, Case{250, 1.0f, 250}, Case{250, 0.5f, 150}, Case{251, 0.5f, 151},
                          Case{250, 1.7f, 250}, Case{250, -0.3f, 50}, Case{250, nan, 50}, Case{40, 0.0f, 40},
                          Case{40, 1.0f, 40}, Case{50, 0.3f, 50}, Case{0, 0.5f, 0}})
        EXPECT_EQ(sv::TaskProgressScreenControl::bar_length(c.width, c.progress), c.length)
            << c.width << " at " << c.progress;
}

TEST(TaskProgressScreenControl, TheHerosHalfDoneSetShowsHalfTheGreenBarWithTheHeadAtItsTip)
{
    ProgressWindowTown test("ann; bob", "sleep; sleep_2");
    // One of two tasks done gives a progress of 0.5 and a bar of 50 + 200 * 0.5 = 150.
    test.town.tasks().current_tasks()[0]->set_complete(true);
    const auto window = test.open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->position().x, 100);
    const auto lines = window->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].name, "hero") << "ahead of the opponents";
    EXPECT_FLOAT_EQ(lines[0].progress, 0.5f);
    EXPECT_EQ(lines[0].bar_length, 150);
    // The bar is cut from the right end of its picture, so the first column used is 250 - 150 =
    // 100.
    EXPECT_EQ(lines[0].bar_source.mX, 100);
    EXPECT_EQ(lines[0].bar_source.mWidth, 150);
    EXPECT_EQ(lines[0].bar_source.mHeight, 10);
    // The bar is centred vertically on its line start (20, 40): 40 - 10 / 2 = 35. The 8 by 6 ball
    // is centred on that point both ways, giving (20 - 4, 40 - 3).
    EXPECT_EQ(lines[0].bar_at, (Point2<int>(20, 35)));
    EXPECT_EQ(lines[0].ball_at, (Point2<int>(16, 37)));
    // The head may be missing, and then only this check is skipped; otherwise it is centred on the
    // bar's tip.
    if (lines[0].head) {
        EXPECT_EQ(lines[0].head_at.x, 20 + 150 - lines[0].head->GetWidth() / 2);
    }

    // The opponents' pink picture is narrower than 50: shown whole.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NE(lines[i].name, "hero");
        EXPECT_EQ(lines[i].bar_length, 40);
        EXPECT_EQ(lines[i].bar_source.mX, 0);
        EXPECT_EQ(lines[i].bar_source.mWidth, 40);
        // Line i starts at y 40 * (i + 1), so the ball of the second line lies at 80 - 5 = 75.
        EXPECT_EQ(lines[i].ball_at, (Point2<int>(15, 40 * int(i + 1) - 5)));
    }
    // Heads are composed once per name and kept.
    EXPECT_EQ(window->heads().size(), 3u);
    window->lines();
    EXPECT_EQ(window->heads().size(), 3u);

    // The bar's last 150 columns stand from the line start.
    auto target = boost::make_shared<Kiln::MemoryImage>();
    target->Create(500, 400);
    // Undrawn pixels must read 0 for the check past the bar's end.
    target->ClearBits();
    {
        Kiln::Graphics graphics(target.get());
        // Drawing uses the window's own coordinates, so its position (100, 50) plays no part in
        // the pixels read below.
        window->on_draw(&graphics);
    }
    const std::uint32_t* bits = target->GetBits();
    ASSERT_TRUE(bits);
    // Row 37 lies within the bar's rows 35 to 44 and column 60 within its columns 20 to 169; the
    // shift by 8 picks out green.
    EXPECT_GT((bits[37 * 500 + 60] >> 8) & 0xffu, 0xf0u);
    EXPECT_EQ((bits[37 * 500 + 171] >> 8) & 0xffu, 0u) << "past the shown length";
}

TEST(TaskProgressScreenControl, TheSixthParticipantSharesTheFifthLineAndNoTasksIsAFullBar)
{
    // Five opponents and the hero make six participants for five line positions.
    ProgressWindowTown test("a; b; c; d; e", "");
    const auto window = test.open();
    ASSERT_TRUE(window);
    const auto lines = window->lines();
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 4; i < 6; ++i) {
        ASSERT_TRUE(lines[i].ball) << i;
        // Adding half the size back to the corner gives the ball's centre, which is the fifth
        // start (20, 200) for a green or a pink ball alike.
        EXPECT_EQ(lines[i].ball_at.x + lines[i].ball->GetWidth() / 2, 20) << i;
        EXPECT_EQ(lines[i].ball_at.y + lines[i].ball->GetHeight() / 2, 200) << i;
        EXPECT_EQ(lines[i].bar_at.x, 20) << i;
    }
    // The hero is searched for by name, so the test does not depend on his place in the order.
    int heroes = 0;
    for (const auto& line : lines)
        if (line.name == "hero") {
            ++heroes;
            EXPECT_FLOAT_EQ(line.progress, 1.0f);
            EXPECT_EQ(line.bar_length, 250);
        }
    EXPECT_EQ(heroes, 1);
}

TEST(TaskProgressScreenControl, APressOutsideOrEscapeClosesAndTheExitButtonToo)
{
    ProgressWindowTown test("ann", "sleep");
    const auto window = test.open();
    ASSERT_TRUE(window);
    test.town.update();
    const Point2<int> origin = window->absolute_position();

    test.input.set_cursor_position(origin.x + 10, origin.y + 10);
    EXPECT_TRUE(bool(window->handle(orvel::kiln::SelectPressEvent(test.input))));
    EXPECT_EQ(test.closes(), 0u);
    EXPECT_TRUE(bool(window->handle(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_EQ(test.closes(), 0u);
    window->handle(orvel::kiln::KeyPressEvent(test.input, 27));
    EXPECT_EQ(test.closes(), 1u);
    // The window is 500 wide, so 600 to the right of its origin is outside.
    test.input.set_cursor_position(origin.x + 600, origin.y + 10);
    window->handle(orvel::kiln::SelectPressEvent(test.input));
    EXPECT_EQ(test.closes(), 2u);
    // The first parentheses fetch the stored callback, the second run it.
    window->exit_button().callback()();
    EXPECT_EQ(test.closes(), 3u);
    EXPECT_TRUE(test.window_gone());
}

} // namespace

} // namespace sun_vale_test
