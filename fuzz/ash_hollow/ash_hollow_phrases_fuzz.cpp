// Reads an arbitrary byte string as a cut-scene's phrase file. The reader
// either fills the lists or refuses the bytes with a reason and leaves them
// as they were; any other outcome (a crash, a leak, a hang, a huge
// allocation from a stored count or length) is a fault.

#include "ash_hollow/screens/cutscene/PhraseFileReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvel::kiln::ComicsPhrases phrases;
    orvel::kiln::ComicsLoops loops;
    std::string error;
    const bool read = orvel::kiln_game::ash_hollow::read_phrase_bytes(
        std::string_view(reinterpret_cast<const char*>(data), size), phrases, loops, error);
    // A refusal always says why and leaves the lists as they were (empty).
    if (read != error.empty() || (!read && (!phrases.empty() || !loops.empty())))
        std::abort();
    return 0;
}
