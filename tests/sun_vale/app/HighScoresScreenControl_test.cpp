// The high-scores window: its rows (one per stored record, the display
// list's merge of the profiles' last games, game-mode colours), the medals
// of the first three places, the view opened on the logged-in player's
// row, the arc swap of two rows (waiting for the window to stand at its
// place, the place marks never moving, the rows landing on their places),
// its exit button pressed through a real screen system, the display list
// emptied when it goes, the task winner window's panel carrying it, the
// makers that reach it, and the main menu's high-scores button.

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/core/User.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "game/logic/SubjectImageData.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "sun_vale/app/HighScoresPanel.h"
#include "sun_vale/app/HighScoresRecordsControl.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "sun_vale/app/HighScoresWindowView.h"
#include "sun_vale/characters/SubjectImageHooksInstall.h"
#include "sun_vale/info/HighScoresPanelView.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Point2;

// Colours of the fixture pictures.
constexpr std::uint32_t hs_screen_medal[3] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
constexpr std::uint32_t hs_screen_passive = 0xff404040u;
constexpr std::uint32_t hs_screen_active = 0xffc0c000u;

// Records whose points fall by 100 a row from 10000, all of mode `modes[i]`
// (0 past the list's end), 50 days each.
class HsScreenTable : public sv::HighScoreTable
{
public:
    static inline std::size_t count = 20;
    static inline std::vector<std::int32_t> modes;

protected:
    void make_default_records(std::vector<sv::HighScoreRecord>& records,
                              const boost::shared_ptr<orvel::kiln_game::GameResources>&) override
    {
        for (std::size_t i = 0; i < count; ++i) {
            sv::HighScoreRecord record;
            record.name = L"r" + std::to_wstring(i);
            record.points = static_cast<std::uint32_t>(10000 - 100 * i);
            record.days = 50;
            record.game_mode = i < modes.size() ? modes[i] : 0;
            records.push_back(record);
        }
    }
};

// A first-layer session over a fresh profiles folder, with the test table,
// game resources holding the window's pictures, and the window's design:
// at (100, 50) sized 600 x 500, its view at (20, 60) 500 x 200, rows from
// (0, 10) every 40 px, each row's bar 300 x 30 (so the list is
// 10 + 19 * 40 + 30 = 800 px high with 20 rows), the exit button at
// (250, 440) 100 x 40.
class HsScreenSession
{
public:
    explicit HsScreenSession(std::size_t rows = 20, std::vector<std::int32_t> modes = {},
                             const std::string& colors = "")
    {
        HsScreenTable::count = rows;
        HsScreenTable::modes = std::move(modes);
        std::filesystem::create_directories("data/gui/highscores");
        const auto picture = [](const std::string& name, int width, int height, std::uint32_t argb) {
            fixtures::write_png("data/gui/highscores/" + name + ".png", solid(width, height, argb), 6);
        };
        picture("window_highscore", 600, 500, 0xff102030u);
        picture("player_passive", 300, 30, hs_screen_passive);
        picture("player_active", 300, 30, hs_screen_active);
        picture("button", 100, 40, 0xff808080u);
        for (int i = 0; i < 3; ++i)
            picture("medal_" + std::to_string(i + 1), 20, 20, hs_screen_medal[i]);
        resources =
            boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->fill();
        resources->load_all();

        auto& hooks = orvel::kiln_game::sun_vale::game_layer_hooks();
        saved_maker = hooks.make_high_scores;
        hooks.make_high_scores = [] { return boost::make_shared<HsScreenTable>(); };
        session = boost::make_shared<sv::GameSession>(std::filesystem::absolute("profiles").string());
        hooks.make_high_scores = saved_maker;
        session->set_game_resources(resources);
        session->high_scores()->load_file(std::filesystem::absolute("no_table.hs").string(), resources);
        design = std::make_unique<ScreensDesign>(
            R"(<root><gui><highscores position="100; 50" dimensions="600; 500" first_pos="0; 10"
                 next_line_y_offset="40" )" +
                colors + R"(>
                 <panel position="20; 60" dimensions="500; 200"/>
                 <scroll position="540; 60" dimensions="16; 200"/>
                 <ok position="250; 440" dimensions="100; 40"><back normal_image="highscores/button"
                   active_image="highscores/button" selected_image="highscores/button"/></ok>
                 <spot_skin><place_image position="0; 0"/><place_text position="0; 0"/>
                   <line position="30; 0"/><name position="40; 0"/><head position="200; 0"/>
                   <days position="250; 0"/><score position="280; 0"/></spot_skin>
               </highscores></gui></root>)",
            "<root/>");
    }
    ~HsScreenSession()
    {
        session->set_user({});
        session.reset();
    }
    HsScreenSession(const HsScreenSession&) = delete;
    HsScreenSession& operator=(const HsScreenSession&) = delete;

    // A profile whose last game scored `points` in 5 days; logged in when
    // asked.
    void last_game(const std::wstring& name, std::uint32_t points, bool logged_in)
    {
        sv::install_subject_image_hooks();
        auto user = session->users().add_user(name);
        session->users().save_user(user);
        std::stringbuf buf;
        {
            orvel::io::OStream o(&buf);
            o.write_header();
            o.write_raw32(std::int32_t{2});
            o.write_bool(true);
            o.write_wstring(name + L"_hero");
            o.write_string("nature");
            o.write_raw32(std::int32_t{5});
            o.write_raw32(points);
            o.write_raw32(std::int32_t{0});
            o.write_string("");
            sv::subject_image_hooks().write_empty(o);
            o.write_raw32(std::int32_t{0});
            o.write_string("none");
            o.write_raw32(std::int32_t{0});
        }
        const std::string path = session->last_game_info_path(*user);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << buf.str();
        if (logged_in)
            session->set_user(user);
    }

    boost::shared_ptr<sv::HighScoresScreenControl> window()
    {
        return boost::make_shared<sv::HighScoresScreenControl>(session.get());
    }

    LevelFolder level{"high_scores_window"};
    boost::shared_ptr<orvel::kiln_game::GameResources> resources;
    boost::function<boost::shared_ptr<sv::HighScoreTable>()> saved_maker;
    boost::shared_ptr<sv::GameSession> session;
    std::unique_ptr<ScreensDesign> design;
};

// Whether two colours differ by at most 2 in every channel (the drawing
// rounds).
bool hs_screen_near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = int((a >> shift) & 0xffu), y = int((b >> shift) & 0xffu);
        if (x - y > 2 || y - x > 2)
            return false;
    }
    return true;
}

// The colour drawn at (x, y) of the records control alone.
std::uint32_t hs_screen_records_pixel(sv::HighScoresRecordsControl& records, int x, int y)
{
    Kiln::MemoryImage target;
    target.Create(600, 900);
    target.ClearBits();
    Kiln::Graphics graphics(&target);
    records.on_draw(&graphics);
    return target.GetBits()[y * 600 + x];
}

} // namespace

TEST(HighScoresScreenControl, OneRowPerRecordMedalsForTheFirstThreeAndModeColours)
{
    HsScreenSession test(20, {0, 1, 2});
    const auto window = test.window();
    EXPECT_EQ(window->position(), (Point2<int>(100, 50)));
    EXPECT_EQ(window->layout_position(), (Point2<int>(100, 50)));
    ASSERT_TRUE(window->background());
    sv::HighScoresRecordsControl& records = window->records();
    ASSERT_EQ(records.row_count(), 20u);
    EXPECT_EQ(records.current_row(), -1) << "nobody's last game is listed";
    EXPECT_EQ(records.dimensions(), (orvel::math::Dimensions2<int>(500, 800)))
        << "the view's width, the list's height";
    for (std::size_t t = 0; t < 20; ++t) {
        EXPECT_EQ(records.row(t).position(), (Point2<int>(0, 10 + 40 * int(t)))) << t;
        EXPECT_EQ(records.place(t).position(), records.row(t).position()) << t;
        // The medal's colour at the place mark for places 1 to 3, none below.
        const std::uint32_t mark = hs_screen_records_pixel(records, 5, 15 + 40 * int(t));
        if (t < 3) {
            EXPECT_TRUE(hs_screen_near(mark, hs_screen_medal[t]))
                << "medal " << t + 1 << " " << std::hex << mark;
        } else {
            EXPECT_EQ(mark, 0u) << "a number, not a medal, at place " << t + 1;
        }
        // Every row's bar is the passive one.
        EXPECT_TRUE(
            hs_screen_near(hs_screen_records_pixel(records, 100, 15 + 40 * int(t)), hs_screen_passive))
            << t;
    }
    struct Case
    {
        std::size_t row;
        Kiln::Color color;
    };
    for (const Case& c :
         {Case{0, Kiln::Color(255, 255, 255, 255)}, Case{1, Kiln::Color(255, 55, 55, 255)},
          Case{2, Kiln::Color(255, 255, 255, 255)}, Case{3, Kiln::Color(255, 255, 255, 255)}}) {
        const Kiln::Color& color = records.row_color(c.row);
        EXPECT_EQ(color.mRed, c.color.mRed) << c.row;
        EXPECT_EQ(color.mGreen, c.color.mGreen) << c.row;
        EXPECT_EQ(color.mBlue, c.color.mBlue) << c.row;
    }
}

TEST(HighScoresScreenControl, TheDesignColoursTheCasualAndHardcoreRowsOnly)
{
    HsScreenSession test(3, {0, 1, 5},
                         R"(text_line_color_casual="10; 20; 30" text_line_color_hardcore="40; 50; 60")");
    const auto window = test.window();
    sv::HighScoresRecordsControl& records = window->records();
    ASSERT_EQ(records.row_count(), 3u);
    EXPECT_EQ(records.row_color(0).mRed, 10);
    EXPECT_EQ(records.row_color(0).mBlue, 30);
    EXPECT_EQ(records.row_color(1).mRed, 40);
    EXPECT_EQ(records.row_color(1).mBlue, 60);
    EXPECT_EQ(records.row_color(2).mGreen, 255) << "any other mode is white";
}

TEST(HighScoresScreenControl, AnEmptyTableShowsNothingAndScrollsNowhere)
{
    HsScreenSession test(0);
    const auto window = test.window();
    EXPECT_EQ(window->records().row_count(), 0u);
    EXPECT_EQ(window->records().dimensions().height, 0);
    window->scroll_bar().scroll_to(100);
    EXPECT_EQ(window->records().position(), (Point2<int>(0, 0)));
    window->animate_record_change(0, 1);
    EXPECT_EQ(window->records().moving_row_a(), -1);
}

// The logged-in player's last game ranks 15th of 20: its bar is the active
// one and the view opens with it as its last row; another profile's game
// is listed but not current. Going, the window empties the display list.
TEST(HighScoresScreenControl, TheViewOpensOnTheLoggedInPlayersRow)
{
    HsScreenSession test;
    test.last_game(L"bob", 20000, false); // place 1
    test.last_game(L"ann", 8650, true);   // between r13 (8700) and r14 (8600): row 15
    {
        const auto window = test.window();
        sv::HighScoresRecordsControl& records = window->records();
        ASSERT_EQ(records.row_count(), 20u);
        EXPECT_EQ(records.current_row(), 15);
        ASSERT_TRUE(records.has_current_anchor());
        EXPECT_EQ(records.current_anchor(), (Point2<int>(0, 10 + 16 * 40)));
        EXPECT_EQ(test.session->high_scores()->display().size(), 20u);
        EXPECT_EQ(test.session->high_scores()->display()[0].name, L"bob_hero");
        // The row's bottom line (650) at the view's bottom (200 high).
        EXPECT_EQ(records.position(), (Point2<int>(0, -(650 - 200))));
        EXPECT_TRUE(hs_screen_near(hs_screen_records_pixel(records, 100, 15 + 40 * 15), hs_screen_active));
        EXPECT_TRUE(hs_screen_near(hs_screen_records_pixel(records, 100, 15 + 40 * 14), hs_screen_passive));
    }
    EXPECT_TRUE(test.session->high_scores()->display().empty());
}

// Rows 7 and 2 exchange places: each starts at the other's place, nothing
// moves while the window stands away from its place, then both travel for
// one second and land on their own places; the place marks stay.
TEST(HighScoresScreenControl, TwoRowsSwapAlongTheirArcsOnceTheWindowHasArrived)
{
    HsScreenSession test;
    const auto window = test.window();
    sv::HighScoresRecordsControl& records = window->records();
    const Point2<int> place2(0, 90), place7(0, 290);
    window->set_position({100, -500});
    window->animate_record_change(7, 2);
    EXPECT_EQ(records.moving_row_a(), 7);
    EXPECT_EQ(records.moving_row_b(), 2);
    EXPECT_EQ(records.row(7).position(), place2);
    EXPECT_EQ(records.row(2).position(), place7);
    // Row 7's bottom (290 + 40) at the view's bottom first; row 2's place
    // (90) is then out of sight above, so the view starts there.
    EXPECT_EQ(records.position(), (Point2<int>(0, -90)));
    // The moving rows are left to the drawer: row 2's bar is not drawn at
    // its start (row 7's place) by the list itself.
    EXPECT_EQ(hs_screen_records_pixel(records, 100, 295), 0u);
    EXPECT_TRUE(hs_screen_near(hs_screen_records_pixel(records, 100, 255), hs_screen_passive));

    for (int i = 0; i < 5; ++i) {
        window->on_update(0.1f);
        records.on_update(0.1f);
    }
    EXPECT_EQ(records.row(2).position(), place7) << "not at its place yet: nothing moves";

    window->set_position(window->layout_position());
    window->on_update(0.1f);
    records.on_update(0.5f);
    EXPECT_TRUE(records.animation_enabled());
    EXPECT_GT(records.row(2).position().y, place2.y);
    EXPECT_LT(records.row(2).position().y, place7.y);
    EXPECT_GT(records.row(7).position().y, place2.y);
    EXPECT_LT(records.row(7).position().y, place7.y);
    records.on_update(0.25f);
    EXPECT_EQ(records.moving_row_a(), 7) << "three quarters of the way";
    records.on_update(0.25f);
    EXPECT_EQ(records.moving_row_a(), -1);
    EXPECT_EQ(records.moving_row_b(), -1);
    EXPECT_EQ(records.row(2).position(), place2);
    EXPECT_EQ(records.row(7).position(), place7);
    for (std::size_t t = 0; t < 20; ++t)
        EXPECT_EQ(records.place(t).position(), (Point2<int>(0, 10 + 40 * int(t)))) << t;
    EXPECT_TRUE(hs_screen_near(hs_screen_records_pixel(records, 100, 295), hs_screen_passive))
        << "drawn by the list again";
}

// The travelling rows are drawn above the view: row 2, starting at row 7's
// place just below the clipped view, is seen over the window's background
// there, while a resting row below the view is clipped away.
TEST(HighScoresScreenControl, TheMovingRowsAreDrawnOverTheViewsEdge)
{
    HsScreenSession test;
    const auto window = test.window();
    window->animate_record_change(7, 2);
    ASSERT_EQ(window->records().position(), (Point2<int>(0, -90)));
    Kiln::MemoryImage target;
    target.Create(600, 500);
    target.ClearBits();
    Kiln::Graphics graphics(&target);
    window->draw_to(&graphics, 0, 0);
    // View top 60, list at -90: row 7's place (290) is at 260, the view's
    // bottom edge; row 8's bar (330) would be at 300.
    const auto at = [&](int x, int y) { return target.GetBits()[y * 600 + x]; };
    EXPECT_TRUE(hs_screen_near(at(100, 275), hs_screen_passive)) << std::hex << at(100, 275);
    EXPECT_TRUE(hs_screen_near(at(100, 305), 0xff102030u)) << std::hex << at(100, 305);
    EXPECT_TRUE(hs_screen_near(at(100, 225), hs_screen_passive)) << "row 6 inside the view";
}

// The design shapes the arcs: a start tangent on the "right" arc bends the
// row that comes to its new place sideways, the displaced row keeps to the
// straight "left" one; both still land on their places.
TEST(HighScoresScreenControl, TheDesignShapesTheArcOfTheRowComingToItsPlace)
{
    HsScreenSession test(20, {}, R"(right_x_ra="800")");
    const auto window = test.window();
    sv::HighScoresRecordsControl& records = window->records();
    window->animate_record_change(7, 2);
    window->on_update(0.0f);
    records.on_update(0.5f);
    EXPECT_GT(records.row(7).position().x, 0) << "the right arc bends";
    EXPECT_EQ(records.row(2).position().x, 0) << "the left arc stays straight";
    records.on_update(0.5f);
    EXPECT_EQ(records.row(7).position(), (Point2<int>(0, 290)));
    EXPECT_EQ(records.row(2).position(), (Point2<int>(0, 90)));
}

TEST(HighScoresScreenControl, AnIndexBeyondTheRowsChangesNothing)
{
    HsScreenSession test;
    const auto window = test.window();
    sv::HighScoresRecordsControl& records = window->records();
    for (const auto& [from, to] : {std::pair<unsigned, unsigned>{20, 2}, {2, 20}, {4000000000u, 1}}) {
        window->animate_record_change(from, to);
        EXPECT_EQ(records.moving_row_a(), -1) << from << " " << to;
        EXPECT_EQ(records.position(), (Point2<int>(0, 0))) << from << " " << to;
        EXPECT_EQ(records.row(2).position(), (Point2<int>(0, 90)));
    }
}

// Shown on a screen and driven through the input processor: a press on a
// row does nothing, one on the exit button sets exit_pressed; the window
// stays where it is.
TEST(HighScoresScreenControl, OnAScreenTheExitButtonSetsExitPressed)
{
    HsScreenSession test;
    orvel::kiln::ScreenSystem system(test.level.app.mWidgetManager.get());
    auto screen = boost::make_shared<orvel::kiln::BasicScreen>();
    system.push(screen);
    system.calculate();
    screen->control().set_dimensions({1024, 768});
    const auto window = test.window();
    screen->control().attach(window.get());
    orvel::kiln::KilnInputProcessor& input = *system.input_processor();
    input.mouse_moved(200, 130);
    input.mouse_pressed(200, 130, 1);
    input.mouse_released(200, 130, 1);
    EXPECT_FALSE(window->exit_pressed());
    input.mouse_moved(400, 510);
    input.mouse_pressed(400, 510, 1);
    input.mouse_released(400, 510, 1);
    EXPECT_TRUE(window->exit_pressed());
    EXPECT_EQ(window->parent(), &screen->control());
    window->detach();
}

// The winner window's panel carries the window: it stands where the window
// was designed, names the logged-in player's row, waits for its own
// arrival before the rows move, and is done once the exit was pressed.
TEST(HighScoresPanel, CarriesTheWindowForTheWinnerWindow)
{
    HsScreenSession test;
    test.last_game(L"ann", 9750, true); // place 3
    sv::HighScoresPanel panel(*test.session);
    EXPECT_EQ(panel.position(), (Point2<int>(100, 50)));
    EXPECT_EQ(panel.dimensions(), (orvel::math::Dimensions2<int>(600, 500)));
    EXPECT_EQ(panel.window().position(), (Point2<int>(0, 0)));
    EXPECT_EQ(panel.hero_row(), 3);
    sv::HighScoresRecordsControl& records = panel.window().records();
    panel.animate_row_move(-1, 3);
    EXPECT_EQ(records.moving_row_a(), -1);
    panel.set_position({100, -500});
    panel.animate_row_move(9, 3);
    panel.window().on_update(0.1f);
    records.on_update(2.0f);
    EXPECT_EQ(records.moving_row_a(), 9) << "the panel is still on its way";
    panel.set_position({100, 50});
    panel.window().on_update(0.1f);
    records.on_update(2.0f);
    EXPECT_EQ(records.moving_row_a(), -1);
    EXPECT_FALSE(panel.done());
    static_cast<orvel::kiln::BasicButton&>(panel.window().exit_button()).set_selected(true);
    EXPECT_TRUE(panel.done());
}

TEST(HighScoresPanel, TheMakersReachTheWindowAndThePanel)
{
    HsScreenSession test;
    sv::install_high_scores_makers();
    const auto window = sv::make_high_scores_window(*test.session);
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::HighScoresScreenControl>(window));
    sv::Scene loose("town");
    EXPECT_FALSE(sv::make_high_scores_panel(loose)) << "a scene of no session";
    sv::set_high_scores_window_maker({});
    sv::set_high_scores_panel_maker({});
    EXPECT_FALSE(sv::make_high_scores_window(*test.session));
}

} // namespace sun_vale_test
