#pragma once
// Reading a cut-scene's phrase file ("<animation>_phrases.bin"): little-
// endian, a reserved int32, the phrase count and records, the loop count and
// records; an engine stream header in front is skipped. The file has no magic
// and no version, so every count and string length is checked against the
// bytes left before anything is allocated for it, and a damaged file is
// refused as a whole. Main thread only.
#include "orvel_kiln_gui/text/ComicsPhrasesFile.h"

#include <string>
#include <string_view>

namespace orvel::kiln_game::ash_hollow {

// Fills the lists from the bytes; false with the reason in `error` (the lists
// untouched) when the bytes are not a whole phrase file.
bool read_phrase_bytes(std::string_view bytes, orvel::kiln::ComicsPhrases& phrases,
                       orvel::kiln::ComicsLoops& loops, std::string& error);

enum class PhraseFileResult
{
    missing,
    loaded,
    damaged
};

// Reads the file through the pack archive (or the disk). A damaged file is
// logged with its path and leaves the lists untouched.
PhraseFileResult load_phrase_file(const std::string& path, orvel::kiln::ComicsPhrases& phrases,
                                  orvel::kiln::ComicsLoops& loops);

} // namespace orvel::kiln_game::ash_hollow
