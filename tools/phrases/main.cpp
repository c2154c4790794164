// orvel_phrases: writes a cut-scene phrase file from a text description.
//
//   orvel_phrases <description.txt> <animation_phrases.bin>
//
// The description's records are told in PhrasesWriter.h.

#include "phrases/PhrasesWriter.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvel_phrases <description.txt> <animation_phrases.bin>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "orvel_phrases: cannot open %s\n", argv[1]);
        return 1;
    }
    try {
        const phraseswriter::PhraseFile file = phraseswriter::parse_description(in);
        phraseswriter::write_file(argv[2], phraseswriter::phrase_file_bytes(file));
        std::printf("%s: %zu phrases, %zu loops\n", argv[2], file.phrases.size(), file.loops.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvel_phrases: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
