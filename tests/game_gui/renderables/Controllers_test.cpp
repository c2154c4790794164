// Controllers: the arc mover, its cubic curves and the controller list.

#include "game/gui/renderables/ArcController.h"
#include "game/gui/renderables/BaseController.h"
#include "game/gui/renderables/ControllerList.h"
#include "game/gui/renderables/CubicInterpolator.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

using orvel::g::CubicInterpolator;
using orvel::kiln_game::ArcController;
using orvel::kiln_game::BaseController;
using orvel::kiln_game::ControllerList;
using orvel::math::Vector2;

TEST(CubicCurves, TwoKeysWithoutTangentsAreLinear)
{
    CubicInterpolator<float> curve;
    // add_key takes the value first and the time second. The later key goes in first, so the curve
    // has to order its keys by time.
    curve.add_key(10, 2);
    curve.add_key(0, 0);
    const struct
    {
        // Times before the first key or after the last hold the end value. Between them 0.5 of 2
        // seconds is a quarter of the way, giving 2.5.
        float time, value;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 2.5f}, {1, 5}, {1.5f, 7.5f}, {2, 10}, {3, 10}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(curve.value(c.time), c.value) << c.time;
    // No prepare call was made: asking for a value prepared the curve.
    EXPECT_TRUE(curve.prepared());
    // A tangent is the value difference over the whole segment, 10 - 0, not a slope per second,
    // which would be 5.
    EXPECT_FLOAT_EQ(curve.keys()[0].out_tangent, 10);
    EXPECT_FLOAT_EQ(curve.keys()[1].in_tangent, 10);
}

TEST(CubicCurves, TangentsBendAndInnerKeysTakeKochanekBartelsTangents)
{
    CubicInterpolator<float> bent;
    bent.add_key(0, 0);
    bent.add_key(0, 1);
    bent.set_start_tangent(4);
    bent.set_end_tangent(-4);
    // (s^3 - 2s^2 + s) * 4 + (s^3 - s^2) * -4 at s = 0.5.
    EXPECT_FLOAT_EQ(bent.value(0.5f), 0.5f + 0.5f);

    CubicInterpolator<float> three;
    three.add_key(0, 0);
    three.add_key(2, 1);
    three.add_key(8, 2);
    // The first parameter weighs the steps 2 and 6 by 1 + 0.5 and 1 - 0.5, and the second scales
    // the result by 1 - 0.25 = 0.75. The weighted steps come out equal, so the third has nothing
    // to split here.
    three.set_parameters(0.5f, 0.25f, -0.5f);
    // keys() is read before any value is asked for, so the tangents have to be computed
    // explicitly, and again after each change of parameters.
    three.prepare();
    // P = 1.5 * 2 = 3, Q = 0.5 * 6 = 3, R = 0.
    EXPECT_FLOAT_EQ(three.keys()[1].out_tangent, 0.75f * 3);
    EXPECT_FLOAT_EQ(three.keys()[1].in_tangent, 0.75f * 3);
    three.set_parameters(0, 0, 0.5f);
    three.prepare();
    // P = 2, Q = 6, R = 4: out = 2 + 1.5 * 2, in = 2 + 0.5 * 2.
    EXPECT_FLOAT_EQ(three.keys()[1].out_tangent, 5);
    EXPECT_FLOAT_EQ(three.keys()[1].in_tangent, 3);
    // Different tangents on the two sides of a key do not move the curve off the key's own value.
    EXPECT_FLOAT_EQ(three.value(1), 2);

    // Keys whose time is no number (a damaged saved curve) sort last.
    CubicInterpolator<float> damaged;
    // Every third key, beginning with the first, has NaN as its time. NaN compares false with
    // everything, so sorting by a bare less-than would break the strict ordering std::sort
    // requires. The smallest real time is 1.
    for (int i = 0; i < 40; ++i)
        damaged.add_key(float(i), i % 3 ? float(i) : NAN);
    damaged.prepare();
    EXPECT_FLOAT_EQ(damaged.keys().front().time, 1);
    EXPECT_TRUE(std::isnan(damaged.keys().back().time));

    CubicInterpolator<float> single;
    single.add_key(7, 1);
    // One key makes a constant curve, both before and after its time.
    EXPECT_FLOAT_EQ(single.value(0), 7);
    EXPECT_FLOAT_EQ(single.value(5), 7);
}

TEST(CubicCurves, StreamBlockRoundTripsAndTakesTheCountEscape)
{
    CubicInterpolator<float> curve;
    curve.add_key(1, 0);
    curve.add_key(3, 1);
    curve.set_end_tangent(9);
    curve.prepare();
    std::stringbuf buffer;
    orvel::io::OStream out(&buffer);
    curve.write(out);
    const std::string bytes = buffer.str();
    // The key count is the word at offset 16, after the first 4 + 12 bytes. The two keys take 32
    // bytes, 16 each. The tests below cut and splice the block at these offsets.
    ASSERT_EQ(bytes.size(), 4u + 12u + 4u + 32u + 3u + 8u);

    orvel::io::IStream in(&buffer);
    CubicInterpolator<float> back;
    back.read(in);
    EXPECT_TRUE(in.good());
    // The curve is ready straight after reading, and the explicit end tangent 9 comes back in the
    // last key.
    EXPECT_TRUE(back.prepared());
    ASSERT_EQ(back.keys().size(), 2u);
    EXPECT_FLOAT_EQ(back.keys()[1].in_tangent, 9);
    EXPECT_FLOAT_EQ(back.value(0.5f), curve.value(0.5f));

    // The count escape -2 puts the real count in the next word.
    std::string escaped = bytes.substr(0, 16) + std::string("\xFE\xFF\xFF\xFF", 4) + bytes.substr(16);
    std::stringbuf escaped_buffer(escaped);
    orvel::io::IStream escaped_in(&escaped_buffer);
    CubicInterpolator<float> again;
    again.read(escaped_in);
    EXPECT_TRUE(escaped_in.good());
    EXPECT_EQ(again.keys().size(), 2u);

    // A truncated block keeps what it read and fails the stream.
    std::stringbuf cut(bytes.substr(0, 30));
    orvel::io::IStream cut_in(&cut);
    CubicInterpolator<float> partial;
    partial.read(cut_in);
    EXPECT_FALSE(cut_in.good());
    EXPECT_LE(partial.keys().size(), 1u);
}

TEST(ArcControllers, ReportPositionsUntilTheTimeIsUsedUp)
{
    std::vector<Vector2<float>> seen;
    ArcController arc(Vector2<float>(0, 10), Vector2<float>(8, 2), 1.0f);
    arc.set_callback([&](const Vector2<float>& p) { seen.push_back(p); });
    int updates = 0;
    // The limit of 10 keeps the test from hanging should the controller never finish.
    while (!arc.is_finished() && updates < 10) {
        arc.on_update(0.25f);
        ++updates;
    }
    EXPECT_EQ(updates, 4);
    // The fourth update uses up the time (0.25 adds up to 1 exactly) and finishes without a
    // report, so the callback never receives the end point (8, 2).
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0].x, 2);
    EXPECT_FLOAT_EQ(seen[0].y, 8);
    EXPECT_FLOAT_EQ(seen[1].x, 4);
    EXPECT_FLOAT_EQ(seen[2].x, 6);
    EXPECT_FLOAT_EQ(seen[2].y, 4);

    ArcController instant(Vector2<float>(0, 0), Vector2<float>(1, 1), 0.0f);
    bool called = false;
    instant.set_callback([&](const Vector2<float>&) { called = true; });
    // A zero duration finishes on the first update, again without calling back.
    instant.on_update(0.25f);
    EXPECT_TRUE(instant.is_finished());
    EXPECT_FALSE(called);

    // Tangents bend the path away from the straight line.
    ArcController bent(Vector2<float>(0, 0), Vector2<float>(0, 0), 1.0f);
    bent.set_start_tangent_y(-4);
    bent.set_end_tangent_y(4);
    float middle = 0;
    bent.set_callback([&](const Vector2<float>& p) { middle = p.y; });
    bent.on_update(0.5f);
    // Both ends are 0, so only the tangents count: at s = 0.5 their weights are 0.125 and -0.125,
    // giving 0.125 * -4 - 0.125 * 4 = -1.
    EXPECT_FLOAT_EQ(middle, -1);
}

// Logs its id on each update and finishes itself on the update that brings the lifetime to zero.
// The log is held by reference and must outlive the controller.
class Counting : public BaseController
{
public:
    explicit Counting(std::vector<int>& log, int id, int lifetime) : log_(log), id_(id), lifetime_(lifetime) {}
    void on_update(float) override
    {
        log_.push_back(id_);
        // The id is logged before this check, so the finishing update is recorded too. A lifetime
        // of 1 ends on the first update.
        if (--lifetime_ == 0)
            finish();
    }

private:
    std::vector<int>& log_;
    int id_;
    int lifetime_;
};

TEST(ControllerLists, FinishedControllersLeaveAtTheNextUpdate)
{
    std::vector<int> log;
    ControllerList list;
    boost::shared_ptr<Counting> one(new Counting(log, 1, 1)), two(new Counting(log, 2, 3));
    list.add(one);
    list.add(two);
    list.update(0.1f);
    EXPECT_TRUE(one->is_finished());
    // A controller that finishes during an update still counts until the next one, which drops it
    // before updating the rest.
    EXPECT_EQ(list.size(), 2u);
    list.update(0.1f);
    EXPECT_EQ(list.size(), 1u);
    // Only the test's own pointer is left, so the list has released its reference.
    EXPECT_EQ(one.use_count(), 1);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2}));

    boost::shared_ptr<Counting> three(new Counting(log, 3, 5));
    list.add(three);
    list.finish_all();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(two->is_finished());
    EXPECT_TRUE(three->is_finished());
    // finish_all marks controllers finished without updating them: three never logs its id, and
    // two ends with one update of its lifetime unused.
    EXPECT_EQ(log.size(), 3u);
}

} // namespace
