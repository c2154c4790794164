// Reads an arbitrary byte string as a stored shader dictionary. Any outcome
// but a failed stream or an orvel::Exception (a crash, a leak, a hang, a huge
// allocation from the entry count) is a fault.

#include "d3d/Shaders.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    orvel::g::d3d::ShadersDictionary dictionary;
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(data[0] & 1 ? 13 : 0);
        dictionary.read(in);
    } catch (const orvel::Exception&) {
    }
    return 0;
}
