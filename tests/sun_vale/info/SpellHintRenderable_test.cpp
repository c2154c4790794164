// The spell hint: its reveal and fade timings from both starting opacities,
// the inactive hint standing still, one long step clamping, the greyed
// copies it draws (how grey, how often rebuilt) and the duel's hint maker.
#include "sun_vale/info/SpellHintRenderable.h"

#include "game/gui/common/ImageUtils.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// A 2 x 1 picture: pure red and a half-transparent (90, 30, 0).
boost::shared_ptr<Kiln::MemoryImage> hint_test_picture()
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(2, 1);
    image->GetBits()[0] = 0xffff0000u;
    image->GetBits()[1] = 0x805a1e00u;
    image->MarkBitsChanged();
    return image;
}

// A picture of another type reads as 0, so a wrong image type shows up as a failed comparison
// instead of a crash. The index is not checked against the picture's size.
std::uint32_t hint_test_pixel(const boost::shared_ptr<Kiln::Image>& image, int index)
{
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(image.get());
    return memory ? memory->GetBits()[index] : 0u;
}

// One row of the timing table: the opacity a hint starts with, how long it runs, and the state
// expected at that moment.
struct HintTiming
{
    float start_opacity;
    float seconds;
    float opacity;
    float grey;
    bool finished;
};

TEST(SpellHintRenderable, RevealsAndFadesOnTime)
{
    // Grey falls by 1 a second from 1. Opacity climbs by 1 a second, waits at 1 until the grey is
    // gone, then falls at the same rate. From 0.5 the opacity is full after 0.5 s and waits; from
    // 0 it is full just as the grey reaches 0. Either way the fade starts at 1 s and ends at 2 s.
    const HintTiming cases[] = {
        {0.5f, 0.25f, 0.75f, 0.75f, false}, {0.5f, 0.5f, 1.0f, 0.5f, false}, {0.5f, 1.0f, 1.0f, 0.0f, false},
        {0.5f, 1.5f, 0.5f, 0.0f, false},    {0.5f, 2.0f, 0.0f, 0.0f, true},  {0.0f, 0.5f, 0.5f, 0.5f, false},
        {0.0f, 1.0f, 1.0f, 0.0f, false},    {0.0f, 1.75f, 0.25f, 0.0f, false}, {0.0f, 2.0f, 0.0f, 0.0f, true},
    };
    for (const HintTiming& c : cases) {
        sv::SpellHintRenderable hint(hint_test_picture(), c.start_opacity);
        hint.active = true;
        // 0.25 and its multiples are exact in binary, so the loop takes exactly seconds / 0.25
        // steps, for example 7 for 1.75, with no extra step from rounding.
        for (float t = 0.0f; t < c.seconds; t += 0.25f)
            hint.update(0.25f);
        SCOPED_TRACE(testing::Message() << c.start_opacity << " after " << c.seconds);
        EXPECT_FLOAT_EQ(hint.opacity, c.opacity);
        EXPECT_FLOAT_EQ(hint.grey_amount, c.grey);
        EXPECT_EQ(hint.is_finished(), c.finished);
        EXPECT_EQ(hint.faded_out(), c.finished);
        // A finished hint switches itself off; a running one stays in its cast state.
        EXPECT_EQ(hint.in_cast_state(), !c.finished);
    }
}

TEST(SpellHintRenderable, AnInactiveHintNeverChanges)
{
    sv::SpellHintRenderable hint(hint_test_picture(), 0.5f);
    // Holding a second reference means a rebuild could not reuse this copy, so it would show as a
    // different pointer.
    const boost::shared_ptr<Kiln::Image> built = hint.image;
    for (int i = 0; i < 100; ++i)
        hint.update(1.0f);
    EXPECT_FLOAT_EQ(hint.opacity, 0.5f);
    EXPECT_FLOAT_EQ(hint.grey_amount, 1.0f);
    EXPECT_EQ(hint.image, built);
    EXPECT_FALSE(hint.is_finished());
}

TEST(SpellHintRenderable, OneLongStepClampsThenTheNextStartsTheFade)
{
    sv::SpellHintRenderable hint(hint_test_picture(), 0.5f);
    hint.set_cast_state();
    // Three seconds is more than the whole two-second life, yet the step stops at the end of the
    // reveal: the time left over is not carried into the fade.
    hint.update(3.0f);
    EXPECT_FLOAT_EQ(hint.grey_amount, 0.0f);
    EXPECT_FLOAT_EQ(hint.opacity, 1.0f);
    // With no grey left the hint draws the original picture itself, not a copy of it.
    EXPECT_EQ(hint.image, hint.picture);
    EXPECT_TRUE(hint.active);
    hint.update(0.25f);
    EXPECT_FLOAT_EQ(hint.opacity, 0.75f);
}

TEST(SpellHintRenderable, DrawsAGreyCopyRebuiltEveryFiveHundredths)
{
    sv::SpellHintRenderable hint(hint_test_picture(), 0.0f);
    ASSERT_NE(hint.image, hint.picture);
    // Full grey: (255 + 0 + 0) / 3 = 85; (90 + 30 + 0) / 3 = 40; alpha kept.
    EXPECT_EQ(hint_test_pixel(hint.image, 0), 0xff555555u);
    EXPECT_EQ(hint_test_pixel(hint.image, 1), 0x80282828u);

    hint.active = true;
    // Grey is now 0.97, only 0.03 away from the 1.0 the copy was built with, so the copy stays.
    hint.update(0.03f);
    const boost::shared_ptr<Kiln::Image> kept = hint.image;
    EXPECT_FLOAT_EQ(hint.built_grey_amount, 1.0f);
    // Grey reaches 0.94, 0.06 from the built amount, which passes the 0.05 step and forces a
    // rebuild. Because kept still owns the old copy, the new one must be another object.
    hint.update(0.03f);
    EXPECT_NE(hint.image, kept);
    EXPECT_FLOAT_EQ(hint.built_grey_amount, hint.grey_amount);

    // Half grey: 255 + (85 - 255) x 0.5 = 170, 0 + 85 x 0.5 = 42.5 -> 43.
    sv::SpellHintRenderable half(hint_test_picture(), 0.0f);
    // Setting the field alone leaves the drawn copy as it was; rebuild_image brings it and
    // built_grey_amount up to date.
    half.grey_amount = 0.5f;
    half.rebuild_image();
    EXPECT_EQ(hint_test_pixel(half.image, 0), 0xffaa2b2bu);
    EXPECT_FLOAT_EQ(half.built_grey_amount, 0.5f);
    // The same pixels as the shared greying, whatever the amount.
    for (const float amount : {1.0f, 0.5f, 0.3f, 0.05f}) {
        // The same hint goes through all the amounts, so each rebuild has to start from the
        // original picture. Greying the previous copy would leave red at 85 for 0.5 after 1.0,
        // where 170 is right.
        half.grey_amount = amount;
        half.rebuild_image();
        const auto shared = orvel::kiln_game::make_desaturated_image(half.picture.get(), amount);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(hint_test_pixel(half.image, i), shared->GetBits()[i]) << amount;
    }

    // Every colour combination of a busy picture greys like the shared version.
    auto busy = boost::make_shared<Kiln::MemoryImage>();
    busy->Create(64, 64);
    // A fixed seed gives the same pixels on every run, and the unsigned arithmetic wraps at 32
    // bits by definition. Alpha varies along with the colours.
    std::uint32_t state = 5;
    for (int i = 0; i < 64 * 64; ++i) {
        state = state * 1664525u + 1013904223u;
        busy->GetBits()[i] = state;
    }
    busy->MarkBitsChanged();
    for (const float amount : {1.0f, 0.95f, 0.5f, 0.25f, 0.05f}) {
        sv::SpellHintRenderable grey(busy, 1.0f);
        grey.grey_amount = amount;
        grey.rebuild_image();
        const auto shared = orvel::kiln_game::make_desaturated_image(busy.get(), amount);
        // Mismatches are counted so that a broken formula gives one failure per amount, not up to
        // 4096.
        int differing = 0;
        for (int i = 0; i < 64 * 64; ++i)
            differing += hint_test_pixel(grey.image, i) != shared->GetBits()[i];
        EXPECT_EQ(differing, 0) << amount;
    }

    // A copy nobody else holds is refilled in place, with the new pixels.
    sv::SpellHintRenderable reused(hint_test_picture(), 0.0f);
    reused.active = true;
    // A raw pointer, since a shared one would count as another holder and make the hint build a
    // new copy.
    const Kiln::Image* first = reused.image.get();
    reused.update(0.5f);
    EXPECT_EQ(reused.image.get(), first);
    EXPECT_EQ(hint_test_pixel(reused.image, 0), 0xffaa2b2bu);

    int rebuilds = 0;
    sv::SpellHintRenderable counted(hint_test_picture(), 0.0f);
    counted.active = true;
    // Sharing ownership of the last image makes each rebuild visible as a new pointer; otherwise
    // the copy would be refilled in place and the count would miss it.
    boost::shared_ptr<Kiln::Image> last = counted.image;
    // 110 frames of 0.01 s make 1.1 s, enough to pass the end of the reveal at 1 s.
    for (int frame = 0; frame < 110; ++frame) {
        counted.update(0.01f);
        if (counted.image != last)
            ++rebuilds;
        last = counted.image;
    }
    // A full reveal has 1 / 0.05 = 20 steps, with one more allowed for the change to the original
    // picture. The lower bound allows for steps that rounding delays by a frame: 1 / 0.06 is about
    // 16.7.
    EXPECT_LE(rebuilds, 21);
    EXPECT_GE(rebuilds, 16);
    EXPECT_EQ(counted.image, counted.picture);
}

TEST(SpellHintRenderable, TheDuelMakerPlacesAHintWithItsOpacity)
{
    // The maker is shared state, so the earlier one is kept and put back for the tests that
    // follow.
    sv::DuelSpellHintMaker saved = sv::duel_spell_hint_maker();
    sv::install_spell_hint_maker();
    const boost::shared_ptr<sv::DuelSpellHint> made =
        sv::duel_spell_hint_maker()(hint_test_picture(), 0.5f, orvel::math::Point2<int>(7, 9));
    // Restored before the assertions, because a failed ASSERT_NE leaves the test at once.
    sv::duel_spell_hint_maker() = saved;
    auto* hint = dynamic_cast<sv::SpellHintRenderable*>(made.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->position, orvel::math::Point2<int>(7, 9));
    EXPECT_FLOAT_EQ(hint->opacity, 0.5f);
    EXPECT_FALSE(made->in_cast_state());
    // The call goes through the base type, as the duel's code would see the hint, and must reach
    // the active flag of the concrete one.
    made->set_cast_state();
    EXPECT_TRUE(hint->active);
}

} // namespace
