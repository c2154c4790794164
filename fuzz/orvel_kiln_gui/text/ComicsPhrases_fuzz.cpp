// Reads the input as a comics phrases file (stream header included), then
// writes what was read and reads that again. An error is the expected
// answer to garbage; a crash, an out-of-bounds access, a hang or a huge
// allocation is a fault.

#include "orvel_kiln_gui/text/ComicsPhrasesFile.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "orvel/IStream.h"
#include "orvel/OStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvel::kiln::ComicsPhrases phrases;
    orvel::kiln::ComicsLoops loops;
    try {
        std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
        orvel::io::IStream in(&buffer);
        in.read_header();
        orvel::kiln::read_comics_phrases(in, phrases, loops);
    } catch (const std::exception&) {
        return 0;
    }
    std::stringbuf written;
    {
        orvel::io::OStream out(&written);
        out.write_header();
        orvel::kiln::write_comics_phrases(out, phrases, loops);
    }
    orvel::io::IStream again(&written);
    again.read_header();
    orvel::kiln::ComicsPhrases phrases_again;
    orvel::kiln::ComicsLoops loops_again;
    orvel::kiln::read_comics_phrases(again, phrases_again, loops_again);
    if (phrases_again.size() != phrases.size() || loops_again.size() != loops.size())
        __builtin_trap();
    return 0;
}
