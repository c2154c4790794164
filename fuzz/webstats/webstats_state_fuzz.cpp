// Reads an arbitrary byte string as a statistics state file: the stream
// header, then the state block. Any outcome but an orvel::Exception (a
// crash, a leak, a hang, a huge allocation from a stored count) is a fault.

#include "webstats/WebStatisticsState.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(13);
        in.read_header();
        WebStatisticsState state;
        read_state(in, state);
    } catch (const orvel::Exception&) {
    }
    return 0;
}
