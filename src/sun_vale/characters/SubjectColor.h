#pragma once
// The colour with which a recolourable piece of a character (and a clothing
// item) is tinted: a hue on the colour wheel, a share mixed toward white and
// a share mixed toward black, each 0..1. In the HSB mode (`use_hsb`) the tint
// is plain white and the piece's own picture is shifted instead by the three
// shift values. The record goes by three names: the character pictures call
// it SubjectColor, the information screens HsbColor, the second layer's
// parts PartColor. A plain value type; any thread.
//
// Stream form: int32 version 1, the six floats in field order, use_hsb as
// one byte. A version-0 block holds only hue, whiteness and blackness.
// Text form (property files): hue, whiteness, blackness with two decimals,
// joined by "; ".
#include "kiln/graphics/Color.h"

#include <limits>
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::sun_vale {

struct SubjectColor
{
    SubjectColor() = default;
    // Each value clamped to 0..1 (a NaN as 0); shifts 0, use_hsb false.
    SubjectColor(float hue, float whiteness, float blackness);

    // lighten applies the whiteness, darken the blackness; a use_hsb colour
    // is white. Alpha is 255.
    Kiln::Color to_color(bool lighten, bool darken) const;

    // The six floats are compared; use_hsb is not.
    bool operator==(const SubjectColor& other) const;
    bool operator!=(const SubjectColor& other) const { return !(*this == other); }

    // The largest shifts the recolouring (shift_hsi) can take: it turns the
    // shifted hue into an angle, which beyond this would overflow; the
    // saturation and the intensity it clamps after the shift, so that any
    // finite shift is defined. A shift within these is kept as it is, so
    // that a saved colour is saved again unchanged.
    static constexpr float max_hue_shift = std::numeric_limits<float>::max() / 8.0f;
    static constexpr float max_saturation_shift = std::numeric_limits<float>::max();
    static constexpr float max_intensity_shift = std::numeric_limits<float>::max();

    void write(orvel::io::OStream& stream) const;
    // Reads hue, whiteness and blackness, and the rest only from version 1;
    // no version is rejected. Hue, whiteness and blackness are brought into
    // 0..1 (a NaN as 0); a shift is kept unless it is NaN (read as 0) or
    // beyond its largest value above (an infinity included), which it then
    // becomes.
    void read(orvel::io::IStream& stream);

    std::string to_text() const;
    // Any number of values other than three gives the all-zero colour.
    static SubjectColor from_text(const std::string& text);

    float hue = 0;
    float whiteness = 0;
    float blackness = 0;
    float hsb_hue_shift = 0;
    float hsb_saturation_shift = 0;
    float hsb_intensity_shift = 0;
    bool use_hsb = false;
};

using HsbColor = SubjectColor;
using PartColor = SubjectColor;

} // namespace orvel::kiln_game::sun_vale
