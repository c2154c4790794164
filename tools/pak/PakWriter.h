#pragma once
// Writes pack archives in the format of kiln/PakFormat.h.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/base/PakFormat.h"

namespace paktool {

struct PakWriterEntry
{
    // Relative to the archive root, "\\" separated, at most 255 bytes.
    std::string name;
    std::vector<uint8_t> data;
    // Windows FILETIME: 100 ns intervals since 1601-01-01.
    uint64_t file_time = 0;
};

// A name, size or archive length the format cannot hold; the message names
// the entry at fault.
class PakWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The whole archive, scrambled with key. Entries keep their order.
std::vector<uint8_t> build_pak(const std::vector<PakWriterEntry>& entries,
                               uint8_t key = paklib::default_scramble_key);

// Every regular file below folder, named relative to it with "\\" separators
// in the game's ANSI code page, sorted by name. Links are not followed.
std::vector<PakWriterEntry> collect_folder(const std::string& folder);

// Writes the archive to a temporary file beside path, then renames it over path.
void write_pak_file(const std::string& path, const std::vector<uint8_t>& archive);

} // namespace paktool
