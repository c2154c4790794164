// The task winner window: the podium's pictures, the clock that a click
// moves to the place text, the high scores opened by a click or after
// eight seconds and slid in only when the hero's remembered row moved
// (with a recording panel), the fade-out after closing, and the window as
// the real tasks object opens and drops it after a won set.

#include "sun_vale/info/InfoTestDesigns.h"
#include "sun_vale/tasks/TasksTown.h"

#include "game/gui/spots/SpotsPanel.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/HighScoresPanelView.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/info/SVTaskWinnerScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// One set with a single task is enough: completing that task wins the set and puts the hero ahead
// of both opponents.
const char* const winner_window_xml = R"(
<opponents opponents="ann; bob"/>
<tasks><set_a><tasks tasks="sleep"/></set_a></tasks>)";

// The high-score panel's stand-in: a 100 x 50 panel at (30, 40) that
// records the move it is asked to show.
class RecordingHighScoresPanel : public sv::HighScoresPanelView
{
public:
    // The position is where the slide must end, and the height of 50 gives its start, since the
    // window moves the panel to just above the top edge.
    explicit RecordingHighScoresPanel(int row) : row_(row)
    {
        set_position({30, 40});
        set_dimensions({100, 50});
    }
    int hero_row() override { return row_; }
    void animate_row_move(int from, int to) override { moves.emplace_back(from, to); }
    // The window polls this from its update. A test sets `finished` to let the panel slide out.
    bool done() const override { return finished; }

    std::vector<std::pair<int, int>> moves;
    bool finished = false;

private:
    int row_;
};

class WinnerWindowTown
{
public:
    // Activating the set and updating once makes the set current, so that tests can take
    // current_tasks()[0]. The maker reads `row` when it is called, so a test may still change the
    // row after construction.
    WinnerWindowTown() : town(winner_window_xml)
    {
        register_info_designs("<root/>");
        town.custom("activate_task_set", {{"name", "set_a"}});
        town.update();
        sv::set_high_scores_panel_maker([this](sv::Scene&) -> boost::shared_ptr<sv::HighScoresPanelView> {
            // A row of -1 still makes a panel, one that reports no row for the hero. Values below
            // it stand for having no panel at all.
            if (row < -1)
                return {};
            panel = boost::make_shared<RecordingHighScoresPanel>(row);
            return panel;
        });
    }
    // The maker captures `this` and is process-wide, so it must not outlive the fixture. Copying
    // is ruled out for the same reason.
    ~WinnerWindowTown() { sv::set_high_scores_panel_maker({}); }
    WinnerWindowTown(const WinnerWindowTown&) = delete;
    WinnerWindowTown& operator=(const WinnerWindowTown&) = delete;

    // The window is built directly, without the tasks object, so that nothing but the test updates
    // it or counts its close calls.
    boost::shared_ptr<sv::SVTaskWinnerScreenControl> window()
    {
        auto made = boost::make_shared<sv::SVTaskWinnerScreenControl>(*town.scene);
        made->set_on_close([this] { ++closes; });
        return made;
    }
    void click(sv::SVTaskWinnerScreenControl& window)
    {
        EXPECT_TRUE(bool(window.handle(orvel::kiln::SelectPressEvent(input))));
    }
    void run(sv::SVTaskWinnerScreenControl& window, float seconds)
    {
        // The slack of 0.001 absorbs the error of adding 0.1f many times. Without it a run of 3 s
        // could take a 31st step.
        for (float t = 0; t < seconds - 0.001f; t += 0.1f)
            window.on_update(0.1f);
    }

    TasksTown town;
    orvel::kiln::Input input;
    // The row the panel reports; below -1: no panel is made.
    int row = 3;
    boost::shared_ptr<RecordingHighScoresPanel> panel;
    int closes = 0;
};

TEST(SVTaskWinnerScreenControl, ACentredImageStandsOnTheBottomEdge)
{
    auto picture = boost::make_shared<Kiln::MemoryImage>();
    picture->Create(20, 10);
    std::uint32_t* bits = picture->GetBits();
    std::fill(bits, bits + 200, 0xff112233u);
    // The left edge is (208 - 20) / 2 = 94 and the top is 406 - 10 = 396, so the picture fills
    // columns 94 to 113 and rows 396 to 405. The checks take two opposite corners and the pixels
    // just outside.
    const auto made = sv::SVTaskWinnerScreenControl::make_centered_image(208, 406, picture);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetWidth(), 208);
    ASSERT_EQ(made->GetHeight(), 406);
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(made.get());
    ASSERT_TRUE(memory);
    const std::uint32_t* out = memory->GetBits();
    EXPECT_EQ(out[396 * 208 + 94] >> 24, 0xffu);
    EXPECT_EQ(out[405 * 208 + 113] >> 24, 0xffu);
    EXPECT_EQ(out[396 * 208 + 93] >> 24, 0u);
    EXPECT_EQ(out[395 * 208 + 94] >> 24, 0u);
    EXPECT_EQ(out[396 * 208 + 114] >> 24, 0u);
    // Without a picture: a clear image.
    const auto empty = sv::SVTaskWinnerScreenControl::make_centered_image(8, 4, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetWidth(), 8);
}

TEST(SVTaskWinnerScreenControl, EveryPlaceGetsAPictureAndThePlacedHeroItsText)
{
    WinnerWindowTown test;
    // The task is completed before the window is made, since the place is already known right
    // after construction.
    test.town.tasks().current_tasks()[0]->set_complete(true);
    const auto window = test.window();
    EXPECT_EQ(window->hero_place(), 1) << "the only one done";
    EXPECT_EQ(window->podium_pictures().size(), 3u);
    EXPECT_EQ(window->place_text_panel().spot_count(), 1u);
    EXPECT_EQ(window->dimensions(), (orvel::math::Dimensions2<int>(sv::window_width(), sv::window_height())));
}

TEST(SVTaskWinnerScreenControl, AClickJumpsToThePlaceTextAndASecondOneClosesWithoutARowChange)
{
    WinnerWindowTown test;
    // -1 means that no row is remembered yet, so there is no earlier row to move from and no panel
    // is shown.
    test.town.hero().last_winner_place = -1;
    const auto window = test.window();
    test.run(*window, 3.0f);
    EXPECT_FALSE(window->place_text_shown());
    // The clock jumps from 3 s to 6 s, where the place text begins. The second click finds the
    // text shown and goes on to the high scores.
    test.click(*window);
    EXPECT_FLOAT_EQ(window->podium_time(), 6.0f);
    EXPECT_TRUE(window->place_text_shown());
    EXPECT_EQ(test.closes, 0);

    // The first ceremony only remembers the row.
    test.click(*window);
    EXPECT_TRUE(window->high_scores_attempted());
    EXPECT_FALSE(window->high_scores_panel());
    EXPECT_EQ(test.town.hero().last_winner_place, 3);
    EXPECT_EQ(test.closes, 1);
    EXPECT_TRUE(window->fading());
    test.click(*window);
    EXPECT_EQ(test.closes, 1) << "closed once";

    // The fade takes about a second: it is still running after 0.5 s and over after 1.1 s in all.
    test.run(*window, 0.5f);
    EXPECT_FALSE(window->closed());
    EXPECT_FALSE(window->place_text_shown()) << "not while fading";
    test.run(*window, 0.6f);
    EXPECT_TRUE(window->closed());
    EXPECT_FLOAT_EQ(window->opacity(), 0.0f);
}

TEST(SVTaskWinnerScreenControl, TheRowDecidesWhetherThePanelSlidesIn)
{
    struct Case
    {
        int remembered;
        int row;
        bool panel;
    };
    // In order: nothing remembered, an unchanged row, a hero no longer in the table, and a real
    // move from 7 to 3. The last one brings the panel, but the new row is remembered in all four.
    for (const Case& c : {Case{-1, 3, false}, Case{3, 3, false}, Case{5, -1, false}, Case{7, 3, true}}) {
        WinnerWindowTown test;
        test.row = c.row;
        test.town.hero().last_winner_place = c.remembered;
        const auto window = test.window();
        window->show_highscores();
        EXPECT_EQ(bool(window->high_scores_panel()), c.panel) << c.remembered << " -> " << c.row;
        EXPECT_EQ(test.town.hero().last_winner_place, c.row) << c.remembered << " -> " << c.row;
        if (c.panel) {
            EXPECT_EQ(test.panel->moves, (std::vector<std::pair<int, int>>{{c.remembered, c.row}}));
            EXPECT_EQ(test.panel->parent(), window.get());
            // The y is minus the panel's height of 50, and x is already the final 30.
            EXPECT_EQ(test.panel->position(), (orvel::math::Point2<int>(30, -50))) << "slides from above";
            EXPECT_TRUE(window->slider().is_showing("highscore_screen"));
        }
    }
}

TEST(SVTaskWinnerScreenControl, ThePanelOpensAfterEightSecondsAndSlidesOutWhenDone)
{
    WinnerWindowTown test;
    // The remembered 9 differs from the reported 2, so the panel is really shown once the time
    // comes.
    test.town.hero().last_winner_place = 9;
    test.row = 2;
    const auto window = test.window();
    test.run(*window, 7.9f);
    EXPECT_FALSE(window->high_scores_attempted());
    // The total is now 8.1 s, just past the limit of eight seconds, with no click involved.
    test.run(*window, 0.2f);
    ASSERT_TRUE(window->high_scores_panel());
    // A click while the panel is up does not close.
    test.click(*window);
    EXPECT_EQ(test.closes, 0);
    // Far more time than the slide needs: the panel must stay in place and the window open for as
    // long as done() is false.
    test.run(*window, 30.0f);
    EXPECT_EQ(test.panel->position(), (orvel::math::Point2<int>(30, 40))) << "slid in";
    EXPECT_EQ(test.closes, 0);

    test.panel->finished = true;
    // Bounded at 400 steps. The panel is dropped at the end of its slide out, and the close call
    // comes with that, not at the moment done() turns true.
    for (int i = 0; i < 400 && window->high_scores_panel(); ++i)
        window->on_update(0.1f);
    EXPECT_FALSE(window->high_scores_panel());
    EXPECT_FALSE(test.panel->parent());
    EXPECT_EQ(test.closes, 1);
    test.run(*window, 1.1f);
    EXPECT_TRUE(window->closed());
}

TEST(SVTaskWinnerScreenControl, TheTasksObjectOpensItAfterAWonSetAndDropsItWhenFaded)
{
    WinnerWindowTown test;
    // With no panel made, the second click further down closes the window at once instead of
    // waiting for a slide.
    test.row = -2;
    // The layer's windows without the trophy room, which would follow.
    struct WinnerWithoutRoom : sv::SVTaskWindowMakers
    {
        boost::shared_ptr<sv::TrophyRoomScreenControl>
        make_trophy_room(orvel::kiln_game::logic::BaseScene&, const std::vector<sv::Trophies::Trophy>&) override
        {
            return {};
        }
    };
    sv::set_task_window_makers(boost::make_shared<WinnerWithoutRoom>());
    test.town.tasks().current_tasks()[0]->set_complete(true);
    test.town.update();
    const auto window =
        boost::dynamic_pointer_cast<sv::SVTaskWinnerScreenControl>(test.town.tasks().winner_screen());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->hero_place(), 1);
    EXPECT_EQ(test.town.count("push_modal_state"), 1u) << "no trophy room is made";

    // The first click moves the clock to the place text, and the second closes.
    test.click(*window);
    test.click(*window);
    // The modal state ends with the close call, before the fade, while the tasks object keeps the
    // window until it has faded.
    EXPECT_EQ(test.town.count("pop_modal_state"), 1u);
    EXPECT_TRUE(test.town.tasks().winner_screen()) << "while it fades";
    // Both updates are needed: the window's own moves its fade on, and the town's lets the tasks
    // object see that it is closed and drop it. 20 steps are 2 s, twice the fade.
    for (int i = 0; i < 20; ++i) {
        window->on_update(0.1f);
        test.town.update(0.1f);
    }
    EXPECT_FALSE(test.town.tasks().winner_screen());
    EXPECT_TRUE(test.town.tasks().is_task_set_finished("set_a"));
}

} // namespace

} // namespace sun_vale_test
