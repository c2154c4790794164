// The tint colour record: its colours, clamping, comparison and stream forms.
#include "sun_vale/characters/SubjectColor.h"

#include "kiln/graphics/MemoryImage.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using orvel::kiln_game::sun_vale::HsbColor;
using orvel::kiln_game::sun_vale::PartColor;
using orvel::kiln_game::sun_vale::SubjectColor;

struct ColorCase
{
    // The first five are what goes into HsbColor and to_color; the last three are the channels
    // expected back, 0 to 255.
    float hue, whiteness, blackness;
    bool lighten, darken;
    int red, green, blue;
};

TEST(HsbColor, ToColorGivesTheSectorColours)
{
    // Whiteness counts only with lighten and blackness only with darken: the first two rows differ
    // in nothing but the flags and give white and red. The hue runs once round the wheel from 0 to
    // 1 in six sectors. At 0.75 it is 4.5 sectors along, so red has risen by half of 255,
    // truncated to 127.
    const ColorCase cases[] = {
        {0.0f, 1.0f, 0.0f, true, true, 255, 255, 255},      // all white
        {0.0f, 1.0f, 0.0f, false, false, 255, 0, 0},        // pure red
        {1.0f / 6.0f, 0.0f, 0.0f, true, true, 255, 255, 0}, // exactly 1/6: second sector
        {0.5f, 0.0f, 0.0f, true, true, 0, 255, 255},
        {0.5f, 0.0f, 0.5f, true, true, 0, 128, 128},
        {0.5f, 0.0f, 0.5f, true, false, 0, 255, 255},   // darkening not asked for
        {0.25f, 0.0f, 0.0f, false, false, 128, 255, 0}, // t = 127.5 truncated: 255 - 127
        {0.75f, 0.0f, 0.0f, false, false, 127, 0, 255},
        {0.9f, 0.0f, 0.0f, false, false, 255, 0, 154}, // 255 - t, t = 101.99 truncated to 101
        {0.0f, 0.5f, 0.0f, true, true, 255, 128, 128}, // 0 + trunc(127.5 + 0.5)
        {0.0f, 0.5f, 0.5f, true, true, 128, 64, 64},   // lighten, then darken
        {1.0f, 0.0f, 0.0f, false, false, 255, 0, 0},   // the top of the wheel
    };
    for (const ColorCase& c : cases) {
        const Kiln::Color color = HsbColor(c.hue, c.whiteness, c.blackness).to_color(c.lighten, c.darken);
        EXPECT_EQ(color.mRed, c.red) << c.hue << " " << c.whiteness << " " << c.blackness;
        EXPECT_EQ(color.mGreen, c.green) << c.hue << " " << c.whiteness << " " << c.blackness;
        EXPECT_EQ(color.mBlue, c.blue) << c.hue << " " << c.whiteness << " " << c.blackness;
        EXPECT_EQ(color.mAlpha, 255);
    }
    SubjectColor hsb(0.5f, 0.0f, 0.5f);
    // In this mode to_color ignores the hue and blackness given above and answers white. The sum
    // reaches 765 only if each channel is at 255.
    hsb.use_hsb = true;
    const Kiln::Color white = hsb.to_color(true, true);
    EXPECT_EQ(white.mRed + white.mGreen + white.mBlue, 3 * 255);
}

TEST(HsbColor, ConstructorClampsAndEqualityIgnoresTheFlag)
{
    // Values past an end are set to that end: 1.5 becomes 1 and -0.2 becomes 0, while 0.25 stays.
    const PartColor clamped(1.5f, -0.2f, 0.25f);
    EXPECT_EQ(clamped.hue, 1.0f);
    EXPECT_EQ(clamped.whiteness, 0.0f);
    EXPECT_EQ(clamped.blackness, 0.25f);
    EXPECT_EQ(clamped.hsb_hue_shift, 0.0f);
    EXPECT_FALSE(clamped.use_hsb);

    SubjectColor flagged = clamped;
    // Two colours that differ only in the flag compare equal, so a test that cares about the flag
    // must check it separately. The shifts do take part, as the next change shows.
    flagged.use_hsb = true;
    EXPECT_TRUE(flagged == clamped);
    flagged.hsb_intensity_shift = 0.5f;
    EXPECT_FALSE(flagged == clamped);
}

TEST(HsbColor, BlockReadsVersionsZeroAndOne)
{
    SubjectColor written(0.25f, 0.5f, 0.75f);
    written.hsb_hue_shift = 0.1f;
    written.hsb_saturation_shift = -0.2f;
    written.hsb_intensity_shift = 3.0f;
    written.use_hsb = true;
    std::stringbuf buffer;
    {
        orvel::io::OStream out(&buffer);
        written.write(out);
    }
    const std::string bytes = buffer.str();
    // 4 bytes of version, six floats of 4 bytes and one byte for the flag make 29.
    ASSERT_EQ(bytes.size(), 4u + 6 * 4 + 1);
    // The version is stored with its low byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4));
    std::stringbuf in_buffer(bytes);
    orvel::io::IStream in(&in_buffer);
    SubjectColor back;
    back.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_TRUE(back == written);
    EXPECT_TRUE(back.use_hsb);

    // Version 0: hue, whiteness and blackness only; the rest keeps its values.
    std::string old(4, '\0');
    // The floats are added as they lie in memory, which makes a block of 16 bytes: the zero
    // version and three values.
    for (float value : {0.5f, 0.25f, 0.0f})
        old.append(reinterpret_cast<const char*>(&value), 4);
    std::stringbuf old_buffer(old);
    orvel::io::IStream old_in(&old_buffer);
    // Starting from a colour whose shifts and flag aren't at their defaults shows that the old
    // form leaves them alone. A fresh colour could not tell this apart from a reset.
    SubjectColor kept = written;
    kept.read(old_in);
    EXPECT_EQ(kept.hue, 0.5f);
    EXPECT_EQ(kept.whiteness, 0.25f);
    EXPECT_EQ(kept.blackness, 0.0f);
    EXPECT_EQ(kept.hsb_hue_shift, 0.1f);
    EXPECT_EQ(kept.hsb_intensity_shift, 3.0f);
    EXPECT_TRUE(kept.use_hsb);
}

// A damaged save may hold any float. What is read is brought into range
// (a NaN as 0), so that turning it into a colour and recolouring a picture
// with it are defined; a shift the recolouring can take is kept as saved.
TEST(HsbColor, ABlockReadsItsValuesIntoRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float most = std::numeric_limits<float>::max();
    // The hue shift has a narrower limit than the other two shifts, which may go up to the largest
    // float.
    const float hue_most = SubjectColor::max_hue_shift;
    // Both arrays hold hue, whiteness, blackness, then the hue, saturation and intensity shifts.
    // The first three end up in 0 to 1. An infinite shift becomes its limit with the same sign:
    // inf as a hue shift is read as hue_most, -inf as an intensity shift as -most. A finite 1e30
    // is within the limits and stays.
    const struct
    {
        float stored[6];
        float read[6];
    } cases[] = {
        {{1e30f, nan, 1e10f, 1e30f, nan, 1e9f}, {1, 0, 1, 1e30f, 0, 1e9f}},
        {{nan, 1e10f, -1e10f, -5, -1e30f, -1e9f}, {0, 1, 0, -5, -1e30f, -1e9f}},
        {{-inf, inf, nan, inf, 7, -inf}, {0, 1, 0, hue_most, 7, -most}},
        {{0.5f, 0.5f, 0.5f, -most, -inf, nan}, {0.5f, 0.5f, 0.5f, -hue_most, -most, 0}},
        {{0.25f, 0.5f, 0.75f, -0.5f, 0.25f, 40}, {0.25f, 0.5f, 0.75f, -0.5f, 0.25f, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored[0] << " " << c.stored[1] << " " << c.stored[2]);
        std::string bytes("\x01\0\0\0", 4);
        for (float value : c.stored)
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        bytes.push_back('\0');
        // The same values are read twice: as the full block, and as a version 0 block made of a
        // zero version and the 12 bytes of the first three floats.
        for (const std::string& block : {bytes, std::string(4, '\0') + bytes.substr(4, 12)}) {
            const bool old = block[0] == '\0';
            std::stringbuf buffer(block);
            orvel::io::IStream in(&buffer);
            SubjectColor color;
            color.read(in);
            ASSERT_TRUE(in.good());
            const float read[6] = {color.hue,
                                   color.whiteness,
                                   color.blackness,
                                   color.hsb_hue_shift,
                                   color.hsb_saturation_shift,
                                   color.hsb_intensity_shift};
            // A NaN equals nothing, itself included, so one that got through would fail here too.
            // The old form stores no shifts, so only three values are compared.
            for (int i = 0; i < (old ? 3 : 6); ++i)
                EXPECT_EQ(read[i], c.read[i]) << "value " << i << (old ? " of version 0" : "");
            // Defined whatever was stored (the sanitizers would stop here):
            // the tint, and the recolouring of a black and a coloured pixel.
            const Kiln::Color tint = color.to_color(true, true);
            EXPECT_EQ(tint.mAlpha, 255);
            if (!old) {
                Kiln::MemoryImage picture;
                picture.Create(2, 1);
                picture.GetBits()[0] = 0xff000000u;
                picture.GetBits()[1] = 0xff4080c0u;
                // Only the hue and saturation shifts are tried on the picture; the intensity shift
                // is passed as 0.
                const auto shifted = orvel::kiln::adjust_image_hsi(&picture, color.hsb_hue_shift,
                                                                   color.hsb_saturation_shift, 0.0f);
                ASSERT_TRUE(shifted);
                // The colour after such extreme shifts isn't pinned down, only that an opaque
                // pixel stays opaque.
                EXPECT_EQ(shifted->GetBits()[0] >> 24, 0xffu);
            }
        }
    }
    // The constructor turns a NaN into 0 as the reader does, so a colour made in code keeps to the
    // same range.
    const SubjectColor made(nan, nan, nan);
    EXPECT_EQ(made.hue, 0.0f);
    EXPECT_EQ(made.whiteness, 0.0f);
    EXPECT_EQ(made.blackness, 0.0f);
}

// Shifts the recolouring can take are saved again as they were read, also
// beyond a whole turn or the whole scale.
TEST(HsbColor, ABlockWithShiftsInRangeIsWrittenBackUnchanged)
{
    // A hue shift of 2.0 is two whole turns. Wrapping it to 0 on reading might look the same in a
    // picture but would change the save.
    const float shifts[][3] = {{2.0f, -3.0f, 300.0f}, {-1.5f, 1.25f, -1000.0f}, {1e30f, -1e30f, 1e38f}, {0, 0, 0}};
    for (const auto& shift : shifts) {
        std::string bytes("\x01\0\0\0", 4);
        for (float value : {0.25f, 0.5f, 0.75f, shift[0], shift[1], shift[2]})
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        // The flag is set here, so that losing it would show in the comparison as well.
        bytes.push_back('\x01');
        std::stringbuf in_buffer(bytes);
        orvel::io::IStream in(&in_buffer);
        SubjectColor color;
        color.read(in);
        ASSERT_TRUE(in.good());
        std::stringbuf out_buffer;
        {
            orvel::io::OStream out(&out_buffer);
            color.write(out);
        }
        // Comparing bytes covers the version and the flag and is stricter than ==, which ignores
        // the flag.
        EXPECT_EQ(out_buffer.str(), bytes) << shift[0] << " " << shift[1] << " " << shift[2];
    }
}

TEST(HsbColor, TextFormRoundTripsThreeValues)
{
    const SubjectColor color(0.5f, 0.25f, 1.0f);
    // The text keeps two decimals and leaves out the shifts and the flag. The round trip is exact
    // because these values fit in two decimals; 0.333 would come back as 0.33.
    EXPECT_EQ(color.to_text(), "0.50; 0.25; 1.00");
    EXPECT_TRUE(SubjectColor::from_text(color.to_text()) == color);
    // Commas separate as well as semicolons, and no space is needed after them.
    EXPECT_TRUE(SubjectColor::from_text("0.1,0.2,0.3") == SubjectColor(0.1f, 0.2f, 0.3f));
    // Too few or too many values give the default colour as a whole; the values that could be read
    // aren't used.
    for (const char* text : {"0.1; 0.2", "0.1; 0.2; 0.3; 0.4", "", "x"})
        EXPECT_TRUE(SubjectColor::from_text(text) == SubjectColor()) << text;
    EXPECT_EQ(orvel::join_strings({"a", "b", "c"}, "; "), "a; b; c");
}

} // namespace
