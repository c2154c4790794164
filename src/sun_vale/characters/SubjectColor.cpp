/*
 * Turns a hue with shares of white and black into an RGB tint and carries the colour to and from
 * saves and property texts. The constructor and read() both clamp the three shares to 0..1, which
 * to_color() relies on when it turns them into integer channels. The binary form keeps all fields,
 * while the text form keeps only the three shares at two decimals, so a colour that passes through
 * text may come back slightly changed.
 */
#include "sun_vale/characters/SubjectColor.h"

#include "orvel/IStream.h"
#include "orvel/MathUtils.h"
#include "orvel/OStream.h"
#include "orvel/ValueText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

// The sector bounds are single-precision constants; stored colours were
// tinted with exactly these.
constexpr float color_sixth = 0.16666667f;
constexpr float color_third = 0.33333334f;
constexpr float color_half = 0.5f;
constexpr float color_two_thirds = 0.6666667f;
constexpr float color_five_sixths = 0.8333333f;

// Scales the distance from the sector's start to 0..255 and cuts off the fraction. Hue 0.25 lies
// halfway through the second sector: 127.5 becomes 127, so to_color() starts from red 128, green
// 255, blue 0.
int color_sector_step(float hue, float start)
{
    return static_cast<int>((hue - start) / color_sixth * 255.0f);
}

std::string color_two_decimals(float value)
{
    // The longest float has 39 digits before the point, so 64 characters always suffice.
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(value));
    std::string result = text;
    // The C runtime may follow a comma-decimal locale; files use ".".
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

} // namespace

SubjectColor::SubjectColor(float h, float w, float b)
    : hue(orvel::math::clamp_number(h, 0.0f, 1.0f)), whiteness(orvel::math::clamp_number(w, 0.0f, 1.0f)),
      blackness(orvel::math::clamp_number(b, 0.0f, 1.0f))
{
}

Kiln::Color SubjectColor::to_color(bool lighten, bool darken) const
{
    if (use_hsb)
        return Kiln::Color(255, 255, 255, 255);
    // In every sector one channel is full, one is zero and the third rises or falls, so
    // neighbouring sectors meet without a jump.
    int rgb[3];
    if (hue < color_sixth) {
        rgb[0] = 255, rgb[1] = color_sector_step(hue, 0.0f), rgb[2] = 0;
    } else if (hue < color_third) {
        rgb[0] = 255 - color_sector_step(hue, color_sixth), rgb[1] = 255, rgb[2] = 0;
    } else if (hue < color_half) {
        rgb[0] = 0, rgb[1] = 255, rgb[2] = color_sector_step(hue, color_third);
    } else if (hue < color_two_thirds) {
        rgb[0] = 0, rgb[1] = 255 - color_sector_step(hue, color_half), rgb[2] = 255;
    } else if (hue < color_five_sixths) {
        rgb[0] = color_sector_step(hue, color_two_thirds), rgb[1] = 0, rgb[2] = 255;
    } else {
        // Hue 1 ends here with blue back at 0, the same pure red as hue 0.
        rgb[0] = 255, rgb[1] = 0, rgb[2] = 255 - color_sector_step(hue, color_five_sixths);
    }
    // White is mixed in before black, and the order matters: a channel of 0 with both shares at
    // 0.5 goes to 128 and then to 64, while the other order would end at 128. Adding 0.5 rounds to
    // the nearest integer.
    for (int& c : rgb) {
        if (lighten)
            c += static_cast<int>(static_cast<float>(255 - c) * whiteness + 0.5f);
        if (darken)
            c = static_cast<int>((1.0f - blackness) * static_cast<float>(c) + 0.5f);
    }
    return Kiln::Color(rgb[0], rgb[1], rgb[2], 255);
}

bool SubjectColor::operator==(const SubjectColor& other) const
{
    // The floats are compared exactly, so a hue of 0.333 differs from the 0.33 its text gives
    // back.
    return hue == other.hue && whiteness == other.whiteness && blackness == other.blackness &&
           hsb_hue_shift == other.hsb_hue_shift && hsb_saturation_shift == other.hsb_saturation_shift &&
           hsb_intensity_shift == other.hsb_intensity_shift;
}

void SubjectColor::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{1});
    stream.write_float(hue);
    stream.write_float(whiteness);
    stream.write_float(blackness);
    stream.write_float(hsb_hue_shift);
    stream.write_float(hsb_saturation_shift);
    stream.write_float(hsb_intensity_shift);
    stream.write_bool(use_hsb);
}

void SubjectColor::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_float(hue);
    stream.read_float(whiteness);
    stream.read_float(blackness);
    // A damaged save may hold any float; outside 0..1 the colour's integer
    // channels would be undefined.
    hue = orvel::math::clamp_number(hue, 0.0f, 1.0f);
    whiteness = orvel::math::clamp_number(whiteness, 0.0f, 1.0f);
    blackness = orvel::math::clamp_number(blackness, 0.0f, 1.0f);
    // An older block ends here, and the shifts and use_hsb keep the values the object had.
    if (version < 1)
        return;
    stream.read_float(hsb_hue_shift);
    stream.read_float(hsb_saturation_shift);
    stream.read_float(hsb_intensity_shift);
    stream.read_bool(use_hsb);
    hsb_hue_shift = orvel::math::clamp_number(hsb_hue_shift, -max_hue_shift, max_hue_shift);
    hsb_saturation_shift =
        orvel::math::clamp_number(hsb_saturation_shift, -max_saturation_shift, max_saturation_shift);
    hsb_intensity_shift =
        orvel::math::clamp_number(hsb_intensity_shift, -max_intensity_shift, max_intensity_shift);
}

std::string SubjectColor::to_text() const
{
    // The shifts and use_hsb are not part of the text. Plain white reads "0.00; 1.00; 0.00".
    return color_two_decimals(hue) + "; " + color_two_decimals(whiteness) + "; " +
           color_two_decimals(blackness);
}

SubjectColor SubjectColor::from_text(const std::string& text)
{
    std::vector<float> values;
    orvel::parse_float_list(text, values);
    if (values.size() != 3)
        return {};
    // The constructor clamps, so a hue of 2 in a property file becomes 1.
    return SubjectColor(values[0], values[1], values[2]);
}

} // namespace orvel::kiln_game::sun_vale
