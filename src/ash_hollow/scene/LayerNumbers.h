#pragma once
// Numbers from the layer's saved blocks and designs brought into the ranges
// their objects work in. A damaged or hand-edited save, or a design, may
// hold any float, NaN and the infinities included; such a value would stop
// a clock for good (a NaN never compares due) or reach a float-to-int
// conversion, so every stored float is read through read_number. A flag is
// written as 0 or 1; any other byte is a damaged block and fails the stream
// with a message that names the block and the field. Main thread, like the
// blocks' readers.
#include <string>

namespace orvel::io {
class IStream;
}

namespace orvel::kiln_game::ash_hollow {

// Reads a float into [lower, upper]; a NaN becomes `if_nan`. On a failed
// stream the value keeps what it had (brought into the range all the same).
void read_number(orvel::io::IStream& stream, float& value, float lower, float upper, float if_nan);

// Reads a flag byte: 0 or 1. Any other byte fails the stream ("<block>:
// the flag <field> holds <byte>, not 0 or 1") and leaves the value as it
// was.
void read_flag(orvel::io::IStream& stream, bool& value, const char* block, const char* field);

// One frame of an opacity fade: alpha moved by speed × seconds toward 1
// (rising) or 0, kept in 0..1. A speed that is NaN, or infinite, ends the
// fade at once; a negative one counts as standing still.
float fade_step(float alpha, float speed, float seconds, bool rising);

} // namespace orvel::kiln_game::ash_hollow
