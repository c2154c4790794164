// Reads an arbitrary byte string as the character generator's saved block
// (inside a saved scene): used part sets, generated characters with their
// image selections and wide names, and name pools; then writes what it read.
// Any outcome but an orvel::Exception (a crash, a leak, a hang, a huge
// allocation from a stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/characters/SubjectImageGenerator.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        orvel::kiln_game::sun_vale::SubjectImageGenerator generator;
        generator.read(in);
        std::stringbuf out_buffer;
        orvel::io::OStream out(&out_buffer);
        generator.write(out);
    } catch (const orvel::Exception&) {
    }
    return 0;
}
