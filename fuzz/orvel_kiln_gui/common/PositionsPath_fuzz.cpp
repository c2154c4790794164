// Reads the input as a positions path in its binary form, then writes it
// back and reads that again. An error is the expected answer to garbage; a
// crash, an out-of-bounds access or a huge allocation is a fault.

#include "orvel_kiln_gui/common/PositionsPath.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvel::kiln::PositionsPath path;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        orvel::kiln::PositionsPath::read(in, path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::ostringstream out;
    orvel::kiln::PositionsPath::write(out, path);
    std::istringstream again(out.str());
    orvel::kiln::PositionsPath copy;
    orvel::kiln::PositionsPath::read(again, copy);
    if (copy.size() != path.size())
        __builtin_trap();
    return 0;
}
