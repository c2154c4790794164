// The way walker: walking a route, passing several points in one update,
// turning back, distances, direction codes and depth, blocked and vanished
// points, and its saved state in the object streams.

#include "game/gui/ways/DirectionCode.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/WayWalkController.h"

#include "tests/game_gui/ways/WaysTestScene.h"

#include "orvel/FStream.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvel::kiln_game::gui::direction_code;
using orvel::kiln_game::gui::SubjectPointsHolder;
using orvel::kiln_game::gui::WayWalkController;
using orvel::math::Point2;
using ways_test::kPoints;
using ways_test::kScene;

struct CountingListener : WayWalkController::WalkListener
{
    std::vector<float> steps;
    void on_walk(float elapsed) override { steps.push_back(elapsed); }
};

// Points are 0 x 0 rectangles, so their centres are their positions:
//   X(-100,0) - S(0,0) - N(100,0) - M(100,100) - E(200,100), and a lone L.
class WalkerTest : public ways_test::WaysScene
{
protected:
    void SetUp() override
    {
        WaysScene::SetUp();
        load_scene(R"(<root><scenes><meadow><subject_points names="S; N; M; E; X; L">
<S position="0; 0" dimensions="0; 0" deep_level="5" linked_points="N; X"/>
<N position="100; 0" dimensions="0; 0" deep_level="6" linked_points="M"/>
<M position="100; 100" dimensions="0; 0" linked_points="E"/>
<E position="200; 100" dimensions="0; 0"/>
<X position="-100; 0" dimensions="0; 0"/>
<L position="500; 500" dimensions="0; 0"/>
</subject_points></meadow></scenes></root>)");
        ways.reset(new SubjectPointsHolder(kPoints, kScene));
    }
    boost::shared_ptr<SubjectPointsHolder> ways;
};

TEST_F(WalkerTest, WalksARouteToItsEnd)
{
    WayWalkController walker(ways, nullptr);
    CountingListener listener;
    walker.set_listener(&listener);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.direction(), 3);
    EXPECT_EQ(walker.deep_level(), 0);
    walker.update(1); // no current point: never moves
    EXPECT_TRUE(listener.steps.empty());

    walker.go_to_point("S", true);
    EXPECT_EQ(walker.deep_level(), 5);
    walker.go_to_point("N", false);
    EXPECT_FALSE(walker.is_stopped());
    walker.update(0);
    EXPECT_EQ(walker.next_point(), "N");
    EXPECT_EQ(walker.direction(), 1);
    walker.update(0.5f);
    EXPECT_EQ(walker.position(), Point2<int>(50, 0));
    EXPECT_FLOAT_EQ(walker.walked_distance(), 50);
    walker.update(0.5f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "N");
    EXPECT_EQ(walker.position(), Point2<int>(100, 0));
    EXPECT_FLOAT_EQ(walker.walked_distance(), 100);
    EXPECT_EQ(walker.deep_level(), 6);
    EXPECT_EQ(walker.direction(), 3); // standing faces down
    EXPECT_EQ(listener.steps, (std::vector<float>{0, 0.5f, 0.5f}));
    // The finished way goes at the next update, without a walking step.
    walker.update(0.5f);
    EXPECT_FALSE(walker.way());
    EXPECT_EQ(listener.steps.size(), 3u);
}

// A listener that puts the walker back on a point at its first step, as the
// hero's day ending on the way sends him home.
struct RecallingListener : WayWalkController::WalkListener
{
    WayWalkController* walker = nullptr;
    std::string home;
    int steps = 0;
    void on_walk(float) override
    {
        if (steps++ == 0)
            walker->go_to_point(home, true);
    }
};

TEST_F(WalkerTest, SentElsewhereByItsListenerItTakesNoStep)
{
    WayWalkController walker(ways, nullptr);
    RecallingListener listener;
    listener.walker = &walker;
    listener.home = "X";
    walker.set_listener(&listener);
    walker.go_to_point("S", true);
    walker.go_to_point("E", false);
    walker.update(0.5f);
    EXPECT_EQ(listener.steps, 1);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_FALSE(walker.way());
    EXPECT_EQ(walker.current_point(), "X");
    EXPECT_EQ(walker.position(), Point2<int>(-100, 0));
    walker.update(0.5f);
    EXPECT_EQ(walker.position(), Point2<int>(-100, 0));
}

TEST_F(WalkerTest, PassesSeveralPointsInOneUpdate)
{
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("S", true);
    walker.go_to_point("E", false);
    walker.update(2.5f);
    EXPECT_EQ(walker.current_point(), "M");
    EXPECT_EQ(walker.next_point(), "E");
    EXPECT_FLOAT_EQ(walker.progress(), 50);
    EXPECT_EQ(walker.position(), Point2<int>(150, 100));
    EXPECT_FLOAT_EQ(walker.walked_distance(), 250);
    EXPECT_EQ(walker.direction(), 1);
    EXPECT_EQ(walker.deep_level(), 100);
    walker.update(0.25f);
    EXPECT_EQ(walker.direction(), 1);
    // Arriving with time to spare: the distance walked is the route's, the
    // rest of the step is not counted.
    walker.update(10);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.position(), Point2<int>(200, 100));
    EXPECT_FLOAT_EQ(walker.walked_distance(), 300);
    walker.update(1);
    EXPECT_FLOAT_EQ(walker.walked_distance(), 300);
}

TEST_F(WalkerTest, TurnsBackWithoutJumping)
{
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("S", true);
    walker.go_to_point("N", false);
    walker.update(0);
    walker.update(0.5f);
    ASSERT_EQ(walker.position(), Point2<int>(50, 0));
    walker.update(0.0f);

    // X's route from N leads back through S: turn back.
    EXPECT_FLOAT_EQ(walker.distance_to_point("X"), 150);
    walker.go_to_point("X", false);
    EXPECT_EQ(walker.current_point(), "N");
    EXPECT_EQ(walker.next_point(), "S");
    EXPECT_FLOAT_EQ(walker.progress(), 50);
    EXPECT_EQ(walker.direction(), 0);
    walker.update(0.25f);
    EXPECT_EQ(walker.position(), Point2<int>(25, 0));
    walker.update(1);
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.position(), Point2<int>(-75, 0));
    walker.update(1);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "X");

    // E's route from the next point is the shorter: go on through it.
    walker.go_to_point("X", true);
    walker.go_to_point("N", false);
    walker.update(1.5f);
    ASSERT_EQ(walker.current_point(), "S");
    EXPECT_FLOAT_EQ(walker.distance_to_point("E"), 250);
    walker.go_to_point("E", false);
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.next_point(), "N");
    ASSERT_TRUE(walker.way());
    EXPECT_EQ(walker.way()->name(), "S_to_E");
    EXPECT_FLOAT_EQ(walker.way()->length(), 300);
    walker.update(2.5f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "E");
}

TEST_F(WalkerTest, SentToTheNextPointItTurnsBackFirst)
{
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("S", true);
    walker.go_to_point("N", false);
    walker.update(0.5f);
    ASSERT_EQ(walker.position(), Point2<int>(50, 0));
    // The route from N to N is empty, so the one from S wins.
    EXPECT_FLOAT_EQ(walker.distance_to_point("N"), 150);
    walker.go_to_point("N", false);
    EXPECT_EQ(walker.current_point(), "N");
    EXPECT_EQ(walker.next_point(), "S");
    walker.update(0.5f);
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.next_point(), "N");
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
    walker.update(1);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "N");
}

// A walk just begun (the route built, nothing walked yet) cut short at its
// very next point: the walker still stands on its current point, so it walks
// the one segment once. Taken for a walker between two points, it turned
// back, counted the whole segment as walked before moving, and walked it
// again.
TEST_F(WalkerTest, CutShortAtTheNextPointBeforeMovingItWalksTheSegmentOnce)
{
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("S", true);
    walker.go_to_point("E", false);
    walker.update(0);
    ASSERT_EQ(walker.next_point(), "N");
    ASSERT_FLOAT_EQ(walker.progress(), 0);
    EXPECT_FLOAT_EQ(walker.distance_to_point("N"), 100);

    walker.go_to_point("N", false);
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
    walker.update(0);
    ASSERT_TRUE(walker.way());
    EXPECT_FLOAT_EQ(walker.way()->length(), 100);
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.next_point(), "N");
    EXPECT_FLOAT_EQ(walker.walked_distance(), 0);
    walker.update(0.5f);
    EXPECT_EQ(walker.position(), Point2<int>(50, 0));
    EXPECT_FLOAT_EQ(walker.walked_distance(), 50);
    walker.update(0.5f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "N");
    EXPECT_FLOAT_EQ(walker.walked_distance(), 100);
}

TEST_F(WalkerTest, DistancesWithoutARoute)
{
    WayWalkController walker(ways, nullptr);
    EXPECT_EQ(walker.distance_to_point("N"), -1);
    walker.go_to_point("S", true);
    EXPECT_EQ(walker.distance_to_point("S"), -1);
    EXPECT_EQ(walker.distance_to_point("L"), -1);
    EXPECT_EQ(walker.distance_to_point("nowhere"), -1);
    EXPECT_FLOAT_EQ(walker.distance_to_point("M"), 200);

    // Unknown names change nothing; an unreachable target is dropped at the
    // next update and the walker stays.
    walker.go_to_point("nowhere", true);
    EXPECT_EQ(walker.current_point(), "S");
    walker.go_to_point("L", false);
    EXPECT_FALSE(walker.is_stopped());
    walker.update(1);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));

    walker.set_speed(5000);
    EXPECT_EQ(walker.speed(), 2500);
    walker.set_speed(40);
    EXPECT_EQ(walker.speed(), 40);
}

TEST_F(WalkerTest, BlockedPointsAreAvoided)
{
    // A second way from S to M through a detour D.
    ways->link("S", "D");
    set_text(kPoints, "names", "S; N; M; E; X; L; D");
    set_text(kPoints + "/D", "dimensions", "0; 0");
    set_text(kPoints + "/D", "position", "0; 150");
    ways->link("D", "M");
    std::set<std::string> blocked;
    WayWalkController walker(ways, &blocked);
    walker.go_to_point("S", true);
    EXPECT_FLOAT_EQ(walker.distance_to_point("M"), 200);
    blocked.insert("N");
    walker.go_to_point("M", false);
    walker.update(2);
    EXPECT_EQ(walker.current_point(), "D");
    blocked.insert("D");
    walker.go_to_point("S", true);
    walker.go_to_point("M", false);
    walker.update(1);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "S");
    walker.set_blocked_points(nullptr);
    walker.go_to_point("M", false);
    walker.update(1);
    EXPECT_EQ(walker.current_point(), "N");
}

TEST_F(WalkerTest, APointRemovedUnderTheWalkerStopsIt)
{
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("S", true);
    walker.go_to_point("E", false);
    walker.update(0.5f);
    ways->remove_point("N");
    walker.update(0.5f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.position(), Point2<int>(50, 0));
    EXPECT_EQ(walker.direction(), 3);

    // The current point gone: the walker stays put for good.
    walker.go_to_point("M", true);
    walker.go_to_point("E", false);
    walker.update(0.5f);
    ways->remove_point("M");
    walker.update(0.5f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.deep_level(), 0);
    EXPECT_EQ(walker.distance_to_point("E"), -1);

    // A new point set: placed on it by the owner.
    walker.set_ways(boost::shared_ptr<SubjectPointsHolder>(new SubjectPointsHolder(kPoints, kScene)));
    walker.go_to_point("S", true);
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
}

TEST_F(WalkerTest, StateRoundTripsThroughTheObjectStreams)
{
    WayWalkController walker(ways, nullptr);
    walker.set_speed(80);
    walker.go_to_point("S", true);
    walker.go_to_point("E", false);
    walker.update(2); // 160: past N, 60 toward M
    const std::string path = (folder / "walker.sav").string();
    {
        orvel::io::OFStream out(path.c_str());
        walker.write(out);
    }
    WayWalkController copy(ways, nullptr);
    {
        orvel::io::IFStream in(path.c_str(), 1, 13);
        copy.read(in);
    }
    EXPECT_EQ(copy.speed(), 80);
    EXPECT_EQ(copy.position(), Point2<int>(100, 60));
    EXPECT_EQ(copy.current_point(), "N");
    EXPECT_EQ(copy.next_point(), "M");
    EXPECT_EQ(copy.target_point(), "E");
    EXPECT_FLOAT_EQ(copy.progress(), 60);
    EXPECT_FLOAT_EQ(copy.walked_distance(), 160);
    EXPECT_FALSE(copy.way());
    EXPECT_EQ(copy.direction(), 3 + 0); // down toward M
    // The next update builds a new route from the current point to the target.
    copy.update(0.5f);
    EXPECT_EQ(copy.position(), Point2<int>(100, 100));
    copy.update(10);
    EXPECT_TRUE(copy.is_stopped());
    EXPECT_EQ(copy.current_point(), "E");

    // Version 0 has no walked distance: the walker keeps its own.
    {
        orvel::io::OFStream out(path.c_str());
        out.write_int(0);
        out.write_float(30);
        out.write_int(7);
        out.write_int(8);
        out.write_string("S");
        out.write_string("");
        out.write_string("");
        out.write_float(0);
    }
    const float walked = copy.walked_distance();
    {
        orvel::io::IFStream in(path.c_str(), 1, 13);
        copy.read(in);
    }
    EXPECT_EQ(copy.speed(), 30);
    EXPECT_EQ(copy.position(), Point2<int>(7, 8));
    EXPECT_EQ(copy.current_point(), "S");
    EXPECT_TRUE(copy.is_stopped());
    EXPECT_FLOAT_EQ(copy.walked_distance(), walked);
    EXPECT_EQ(copy.deep_level(), 5);

    // A damaged state: no non-number reaches the walk.
    {
        orvel::io::OFStream out(path.c_str());
        out.write_int(1);
        out.write_float(std::nanf(""));
        out.write_int(0);
        out.write_int(0);
        out.write_string("S");
        out.write_string("N");
        out.write_string("N");
        out.write_float(INFINITY);
        out.write_float(std::nanf(""));
    }
    {
        orvel::io::IFStream in(path.c_str(), 1, 13);
        copy.read(in);
    }
    EXPECT_EQ(copy.speed(), WayWalkController::kDefaultSpeed);
    EXPECT_EQ(copy.walked_distance(), 0);
    copy.update(0.5f);
    EXPECT_EQ(copy.position(), Point2<int>(50, 0));
}

TEST_F(WalkerTest, SentToItsCurrentPointItGoesOnAndComesBackToStop)
{
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("S", true);
    walker.go_to_point("N", false);
    walker.update(0.5f);
    ASSERT_EQ(walker.position(), Point2<int>(50, 0));
    // The route from S to S is empty, so the one from N wins: on to N, then
    // back to S, where the way ends.
    walker.go_to_point("S", false);
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.next_point(), "N");
    walker.update(0.5f);
    EXPECT_EQ(walker.current_point(), "N");
    EXPECT_EQ(walker.next_point(), "S");
    EXPECT_EQ(walker.position(), Point2<int>(100, 0));
    walker.update(1.5f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.current_point(), "S");
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
    EXPECT_FLOAT_EQ(walker.walked_distance(), 200);
    walker.update(1);
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
}

// The saved state of a walker between S and M (not linked: M is reached from
// N), with a progress far beyond any way, sent back to S: the route from M
// comes back through S. Such a state once made one update run for ever.
std::string damaged_state(float progress, const std::string& next)
{
    std::ostringstream bytes;
    orvel::io::OStream out(bytes.rdbuf());
    out.write_int(1);
    out.write_float(100);
    out.write_int(0);
    out.write_int(0);
    out.write_string("S");
    out.write_string(next);
    out.write_string("");
    out.write_float(progress);
    out.write_float(0);
    return bytes.str();
}

void read_state(WayWalkController& walker, const std::string& state)
{
    std::stringbuf buffer(state);
    orvel::io::IStream in(&buffer);
    in.set_exceptions(13);
    walker.read(in);
}

TEST_F(WalkerTest, ADamagedStateCannotHangOrOvershootTheWalk)
{
    const float sm = std::sqrt(100.0f * 100.0f + 100.0f * 100.0f);
    const struct
    {
        float progress;
        std::string next;
        float read_progress;
    } cases[] = {
        {8e37f, "M", sm},   // no more than the segment being walked
        {FLT_MAX, "M", sm}, //
        {-8e37f, "M", 0},   // never behind the current point
        {60, "M", 60},      // a sound state is kept
        {8e37f, "", 0},     // a standing walker has no segment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next + " " + std::to_string(c.progress));
        WayWalkController walker(ways, nullptr);
        read_state(walker, damaged_state(c.progress, c.next));
        EXPECT_FLOAT_EQ(walker.progress(), c.read_progress);
        walker.go_to_point("S", false);
        walker.update(1);
        walker.update(10);
        EXPECT_TRUE(walker.is_stopped());
        EXPECT_EQ(walker.current_point(), "S");
        EXPECT_EQ(walker.position(), Point2<int>(0, 0));
        EXPECT_LE(walker.walked_distance(), sm + 200 + 1);
    }
    // Facing a point that is not there: the walker gives up its target.
    WayWalkController walker(ways, nullptr);
    read_state(walker, damaged_state(8e37f, "nowhere"));
    walker.go_to_point("S", false);
    walker.update(1);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
}

TEST_F(WalkerTest, HugeAndNonNumberStepsStayOnTheWay)
{
    const float steps[] = {1e30f, FLT_MAX, INFINITY, -INFINITY, std::nanf(""), -5};
    for (float step : steps) {
        SCOPED_TRACE(step);
        WayWalkController walker(ways, nullptr);
        walker.go_to_point("S", true);
        walker.go_to_point("E", false);
        walker.update(0.5f);
        ASSERT_EQ(walker.position(), Point2<int>(50, 0));
        walker.update(step);
        if (step > 0) {
            EXPECT_TRUE(walker.is_stopped());
            EXPECT_EQ(walker.position(), Point2<int>(200, 100));
            EXPECT_FLOAT_EQ(walker.walked_distance(), 300);
        } else {
            // Time that is no forward step leaves the walker at its point.
            EXPECT_EQ(walker.current_point(), "S");
            EXPECT_EQ(walker.position(), Point2<int>(0, 0));
            EXPECT_EQ(walker.progress(), 0);
        }
    }
}

// Points at the ends of the int range: differences, distances and positions
// are worked out without overflow.
TEST_F(WalkerTest, PointsAtTheEndsOfTheIntRange)
{
    set_text(kPoints, "names", "S; N; M; E; X; L; FAR; NEAR");
    set_text(kPoints + "/FAR", "dimensions", "0; 0");
    set_text(kPoints + "/FAR", "position", "-2147483648; 0");
    set_text(kPoints + "/NEAR", "dimensions", "0; 0");
    set_text(kPoints + "/NEAR", "position", "2147483647; -2147483648");
    ways->link("FAR", "S");
    ways->link("S", "NEAR");
    WayWalkController walker(ways, nullptr);
    walker.go_to_point("FAR", true);
    walker.go_to_point("S", false);
    walker.update(0);
    EXPECT_EQ(walker.direction(), 1); // 0 - INT_MIN to the right
    walker.update(1);
    EXPECT_EQ(walker.position(), Point2<int>(-2147483648 + 128, 0)); // 100 in float steps of 128
    EXPECT_GT(walker.distance_to_point("NEAR"), 4e9f);
    walker.go_to_point("NEAR", true);
    walker.go_to_point("S", false);
    walker.update(0);
    EXPECT_EQ(walker.direction(), 5); // down and left
    walker.update(1e30f);
    EXPECT_TRUE(walker.is_stopped());
    EXPECT_EQ(walker.position(), Point2<int>(0, 0));
    EXPECT_GT(walker.walked_distance(), 3e9f);
}

TEST(DirectionCode, EightSectorsFromDown)
{
    struct Case
    {
        float dx, dy;
        int code;
    };
    const Case cases[] = {
        {0, 1, 3},    {1, 1, 7},   {1, 0, 1},    {1, -1, 6},   {0, -1, 2},  {-1, -1, 4}, {-1, 0, 0},
        {-1, 1, 5},   {0, 0, 3},   {-1, 10, 3},  {1, 10, 3},   {10, 3, 1},  {10, 5, 7},  {-10, 5, 5},
        {-10, -5, 4}, {-10, 4, 0}, {-10, -4, 0}, {-3, -10, 2}, {3, -10, 2}, {-10, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(direction_code(c.dx, c.dy), c.code) << c.dx << ", " << c.dy;
}

} // namespace
