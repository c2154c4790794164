/*
 * Checks how a keyed track turns a time into a value and how it is read from a stream. The first
 * three tests add keys in memory and ask for values between, on and outside them. The last two
 * write a record's bytes by hand and pass them to the track's own read, so they also pin the order
 * of the record's fields.
 */
#include "A3dTestSupport.h"
#include "a3d/controllers/Interpolator.h"
#include "a3d/Registry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvel::g;
using orvel::math::Quaternion;

namespace {

template <class I> I track(std::initializer_list<std::pair<float, typename I::Value>> keys)
{
    // The pairs come as time then value, but a key is built value first, so the two are swapped
    // here.
    I t;
    for (const auto& [time, value] : keys)
        t.add_key({value, time});
    return t;
}

} // namespace

TEST(Interpolator, LinearAndDiscreteValuesFollowTheKeys)
{
    auto linear = track<LinearInterpolator<LinearKey<float>>>({{0.0f, 10.0f}, {2.0f, 20.0f}});
    // Times outside the keys hold the nearest end value; inside, time 1 of 0 to 2 is halfway from
    // 10 to 20, so 15.
    const std::pair<float, float> cases[] = {{-1, 10}, {0, 10}, {1, 15}, {2, 20}, {5, 20}};
    for (const auto& [t, v] : cases)
        EXPECT_FLOAT_EQ(linear.value(t), v) << t;

    auto names = track<DiscreteInterpolator<DiscreteKey<std::string>>>({{0.0f, "A"}, {1.0f, "B"}});
    EXPECT_EQ(names.value(0.999f), "A");
    EXPECT_EQ(names.value(1.0f), "B");
    EXPECT_EQ(names.value(-3.0f), "A");
}

TEST(Interpolator, FreshTrackRangeAndDuplicateTimes)
{
    // A track without keys starts with an inverted range, the largest float as begin and the
    // smallest normal one as end. Of two keys at the same time the first stays and the second is
    // dropped.
    LinearInterpolator<LinearKey<float>> t;
    EXPECT_EQ(t.begin_time, 3.4028235e38f);
    EXPECT_EQ(t.end_time, 1.17549435e-38f);
    t.add_key({1.0f, 0.0f});
    t.add_key({2.0f, 0.0f});
    ASSERT_EQ(t.keys.size(), 1u);
    EXPECT_FLOAT_EQ(t.value(0), 1.0f);
    auto [prev, next] = t.surrounding_keys(5);
    EXPECT_EQ(prev->value, 1.0f);
    EXPECT_EQ(next, nullptr);
}

TEST(Interpolator, RotationsBlendOnTheShortArcAndNearlyEqualOnesLinearly)
{
    auto same = track<LinearInterpolator<LinearKey<Quaternion<float>>>>(
        {{0.0f, {0, 0, 0, 1}}, {1.0f, {0, 0, 0, -1}}});
    const Quaternion<float> half = same.value(0.5f);
    EXPECT_FLOAT_EQ(half.w, 1.0f); // q and -q: no detour through zero
    // The blend is a plain average that is not normalised again: w is (1 + c) / 2, where a
    // spherical blend would give cos(0.025).
    const float s = std::sin(0.05f), c = std::cos(0.05f);
    auto close =
        track<LinearInterpolator<LinearKey<Quaternion<float>>>>({{0.0f, {0, 0, 0, 1}}, {1.0f, {0, 0, s, c}}});
    const Quaternion<float> mid = close.value(0.5f);
    EXPECT_FLOAT_EQ(mid.z, 0.5f * s);
    EXPECT_FLOAT_EQ(mid.w, 0.5f * (1 + c));
}

TEST(Interpolator, TaggedOldAndUntaggedRecordsReadTheSameKeys)
{
    auto body = [](orvel::io::OStream& s, int tag) {
        if (tag)
            s.write_raw32(std::int32_t(tag));
        // The fields are begin time, end time, key count, then each key's value before its time.
        // Tag 0 stands for a record that starts straight with the begin time.
        s.write_float(0);
        s.write_float(2);
        s.write_raw32(std::int32_t{2});
        s.write_float(10);
        s.write_float(0);
        s.write_float(20);
        s.write_float(2);
    };
    for (int tag : {-255, -256, 0}) {
        a3dtest::MemoryIn in(a3dtest::write_bytes([&](orvel::io::OStream& s) { body(s, tag); }));
        LinearInterpolator<LinearKey<float>> t;
        t.read(in.stream);
        ASSERT_TRUE(in.stream.good()) << tag;
        EXPECT_EQ(t.keys.size(), 2u) << tag;
        EXPECT_FLOAT_EQ(t.value(1), 15) << tag;
        EXPECT_FLOAT_EQ(t.end_time, 2) << tag;
    }
}

TEST(Interpolator, HostileKeyCountFailsTheStreamWithoutReserving)
{
    a3dtest::MemoryIn in(a3dtest::write_bytes([](orvel::io::OStream& s) {
        s.write_raw32(std::int32_t{-255});
        s.write_float(0);
        s.write_float(1);
        // The count promises 0x7FFFFFFF keys but one follows, so reading the second fails the
        // stream and the first stays in the track.
        s.write_raw32(std::int32_t{0x7FFFFFFF});
        s.write_float(1);
        s.write_float(0);
    }));
    LinearInterpolator<LinearKey<float>> t;
    t.read(in.stream);
    EXPECT_FALSE(in.stream.good());
    EXPECT_EQ(t.keys.size(), 1u);
}
