/*
 * Checks how a walker moves along a list of points as time is fed to it. A test builds a path,
 * hands it to a walker, sets speed and looping, calls start with a direction, then feeds seconds
 * to advance and reads back position, progress and the index of the point ahead. The walker
 * reports itself finished before it is started, so start has to come before advance. The later
 * tests cover looping paths and paths with no length.
 */
#include "orvel_kiln_gui/common/PositionsPath.h"
#include "orvel_kiln_gui/common/PositionsPathWalker.h"

#include <gtest/gtest.h>

using orvel::kiln::PositionsPath;
using orvel::kiln::PositionsPathWalker;

namespace {

// EXPECT checks rather than ASSERT let both coordinates be reported. A failure is located inside
// this helper, so the label tells which call it came from.
void ExpectAt(const PositionsPathWalker& walker, float x, float y, const char* where)
{
    float px = 0;
    float py = 0;
    walker.position(px, py);
    EXPECT_NEAR(px, x, 1e-3f) << where;
    EXPECT_NEAR(py, y, 1e-3f) << where;
}

} // namespace

TEST(PositionsPathWalker, StraightPathAtConstantSpeed)
{
    PositionsPath path({{0, 0}, {100, 0}});
    PositionsPathWalker walker(path);
    EXPECT_TRUE(walker.is_finished()) << "until started";
    walker.set_speed(50);
    walker.start(false);
    EXPECT_EQ(walker.next_index(), 1);
    walker.advance(1.0f);
    ExpectAt(walker, 50, 0, "after one second");
    EXPECT_FALSE(walker.is_finished());
    EXPECT_NEAR(walker.progress(), 0.5f, 1e-6f);
    // 1.5 s at 50 is 75 units with 50 left: the walker stops on the last point, and the unused
    // time finishes the walk.
    walker.advance(1.5f);
    ExpectAt(walker, 100, 0, "at the end");
    EXPECT_TRUE(walker.is_finished());
    EXPECT_FLOAT_EQ(walker.progress(), 1.0f);
    walker.advance(1.0f);
    ExpectAt(walker, 100, 0, "a finished walk stays");

    walker.start(false);
    walker.set_speed(0);
    walker.advance(1.0f);
    ExpectAt(walker, 0, 0, "speed 0 does not move");
    walker.set_speed(-5);
    walker.advance(1.0f);
    ExpectAt(walker, 0, 0, "negative speed does not move");
    walker.finish();
    EXPECT_TRUE(walker.is_finished());
    EXPECT_FLOAT_EQ(walker.progress(), 1.0f);
}

TEST(PositionsPathWalker, OneStepCrossesSeveralShortSegments)
{
    PositionsPath path({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 40}});
    PositionsPathWalker walker(path);
    walker.set_speed(10);
    walker.start(false);
    // 2.5 s at 10 is 25 units: 10 and 10 use up two segments, and 5 go into the third, giving (15,
    // 10).
    walker.advance(2.5f);
    ExpectAt(walker, 15, 10, "halfway along the third segment");
    EXPECT_EQ(walker.next_index(), 3);
    walker.advance(0.5f);
    ExpectAt(walker, 20, 10, "exactly on a point");
    // This brings the distance to 60, the exact length of the path, so no time is left over to end
    // the walk.
    walker.advance(3.0f);
    ExpectAt(walker, 20, 40, "the last point");
    EXPECT_FALSE(walker.is_finished()) << "the walk ends on the step after the last point";
    walker.advance(0.1f);
    EXPECT_TRUE(walker.is_finished());

    walker.start(true);
    EXPECT_TRUE(walker.is_reversed());
    ExpectAt(walker, 20, 40, "backwards starts at the last point");
    EXPECT_EQ(walker.next_index(), 3);
    // 35 units backwards: 30 down the last segment to (20, 10), then 5 along the third.
    walker.advance(3.5f);
    ExpectAt(walker, 15, 10, "backwards");
    walker.advance(10.0f);
    ExpectAt(walker, 0, 0, "backwards ends at the first point");
    EXPECT_TRUE(walker.is_finished());
}

TEST(PositionsPathWalker, LoopsWrapAndNeverFinish)
{
    PositionsPath path({{0, 0}, {10, 0}, {10, 10}});
    PositionsPathWalker walker(path);
    walker.set_looped(true);
    walker.set_speed(10);
    walker.start(false);
    // The closing segment runs from (10, 10) to (0, 0), so 25 units end 5 units into it, heading
    // for index 0.
    walker.advance(2.5f);
    EXPECT_EQ(walker.next_index(), 0) << "the closing segment";
    walker.advance(1.0f);
    walker.advance(2.0f);
    EXPECT_FALSE(walker.is_finished());
    // Progress is not capped at 1 in a loop: 55 units have been walked and one lap is about 34.1.
    EXPECT_GT(walker.progress(), 1.0f);

    walker.start(true);
    EXPECT_EQ(walker.next_index(), 1);
    walker.advance(100.0f);
    EXPECT_FALSE(walker.is_finished());
}

TEST(PositionsPathWalker, DegeneratePathsFinishOrStopWithoutLooping)
{
    PositionsPath one({{7, 8}});
    PositionsPathWalker walker(one);
    walker.start(false);
    ExpectAt(walker, 7, 8, "the only point");
    walker.advance(1.0f);
    EXPECT_TRUE(walker.is_finished());
    EXPECT_FLOAT_EQ(walker.progress(), 1.0f);

    PositionsPath empty;
    PositionsPathWalker onEmpty(empty);
    onEmpty.start(true);
    // An empty path has no point to head for, which shows as -1.
    EXPECT_EQ(onEmpty.next_index(), -1);
    onEmpty.advance(1.0f);
    EXPECT_TRUE(onEmpty.is_finished());

    // Every point the same: a looped walk cannot use up its time.
    PositionsPath still({{3, 3}, {3, 3}});
    PositionsPathWalker looped(still);
    looped.set_looped(true);
    looped.start(false);
    looped.advance(1.0f);
    ExpectAt(looped, 3, 3, "a loop of no length");
    EXPECT_FALSE(looped.is_finished());
    // With no length to divide by, progress must still be a plain 0.
    EXPECT_FLOAT_EQ(looped.progress(), 0.0f);

    PositionsPath single({{5, 5}});
    PositionsPathWalker loopOfOne(single);
    loopOfOne.set_looped(true);
    loopOfOne.start(false);
    loopOfOne.advance(1.0f);
    ExpectAt(loopOfOne, 5, 5, "a loop of one point");
}
