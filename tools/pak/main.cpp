// orvel_pak: turns a folder into a pack archive.
//
//   orvel_pak [--key N] <folder> <archive.pak>
//
// Every file below the folder becomes an entry named by its path relative to
// the folder. --key sets the scrambling byte (decimal or 0x hexadecimal); it
// must match the one the game's archive reader is set up with.

#include "pak/PakWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: orvel_pak [--key N] <folder> <archive.pak>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    uint8_t key = paklib::default_scramble_key;
    std::string folder, archive;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--key") {
            if (++i >= argc)
                return usage();
            char* end = nullptr;
            unsigned long value = std::strtoul(argv[i], &end, 0);
            if (!end || *end || value > 255) {
                std::fprintf(stderr, "orvel_pak: --key needs a byte value, not \"%s\"\n", argv[i]);
                return 2;
            }
            key = static_cast<uint8_t>(value);
        } else if (folder.empty()) {
            folder = arg;
        } else if (archive.empty()) {
            archive = arg;
        } else {
            return usage();
        }
    }
    if (folder.empty() || archive.empty())
        return usage();
    try {
        std::vector<paktool::PakWriterEntry> entries = paktool::collect_folder(folder);
        paktool::write_pak_file(archive, paktool::build_pak(entries, key));
        std::printf("%s: %zu entries\n", archive.c_str(), entries.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvel_pak: %s\n", e.what());
        return 1;
    }
    return 0;
}
