/*
 * Brings stored and designed values into range, leaning on clamp_number for floats and on the
 * stream's failed state for flags.
 */
#include "ash_hollow/scene/LayerNumbers.h"

#include "orvel/IStream.h"
#include "orvel/MathUtils.h"

#include <cstdint>
#include <limits>

namespace orvel::kiln_game::ash_hollow {

void read_number(orvel::io::IStream& stream, float& value, float lower, float upper, float if_nan)
{
    stream.read_float(value);
    value = orvel::math::clamp_number(value, lower, upper, if_nan);
}

void read_flag(orvel::io::IStream& stream, bool& value, const char* block, const char* field)
{
    std::uint8_t byte = 0;
    if (!stream.check_good())
        return;
    stream.read_raw8(byte);
    // A failed read leaves `byte` at 0, which would otherwise pass for a stored false.
    if (!stream.good())
        return;
    if (byte > 1) {
        stream.add_state_text(orvel::io::Stream::failed, std::string(block) + ": the flag " + field + " holds " +
                                                             std::to_string(byte) + ", not 0 or 1");
        return;
    }
    value = byte == 1;
}

float fade_step(float alpha, float speed, float seconds, bool rising)
{
    // A NaN speed becomes infinity here. In a frame of 0 seconds infinity times 0 is NaN again,
    // which the last clamp turns into `end`. An ordinary overshoot is cut: 0.9 + 0.5 × 0.3 = 1.05
    // gives 1.
    const float step = orvel::math::clamp_number(speed, 0.0f, std::numeric_limits<float>::infinity(),
                                                 std::numeric_limits<float>::infinity()) *
                       seconds;
    const float end = rising ? 1.0f : 0.0f;
    return orvel::math::clamp_number(rising ? alpha + step : alpha - step, 0.0f, 1.0f, end);
}

} // namespace orvel::kiln_game::ash_hollow
