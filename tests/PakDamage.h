#pragma once
// Pack archives damaged inside for the programs' start tests: an entry's
// bytes overwritten while the archive's directory stays whole, as a disk
// or a download damages a file.

#include "TestFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace pak_damage {

// One entry of a pack archive: its stored name and where its bytes lie.
struct EntryAt
{
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The directory of an archive as the archive tool writes it: each byte
// scrambled with the key 0xA7; magic and version, then records of flags,
// name length, name, size (4 bytes) and time (8 bytes), the data after
// them in the same order.
inline std::vector<EntryAt> entries_of(const std::string& archive)
{
    std::string plain = archive;
    for (char& c : plain)
        c = static_cast<char>(c ^ 0xA7);
    std::vector<EntryAt> entries;
    std::size_t at = 8;
    std::size_t data = 0;
    while (at < plain.size() && !(static_cast<unsigned char>(plain[at]) & 0x80)) {
        const std::size_t length = static_cast<unsigned char>(plain[at + 1]);
        EntryAt entry;
        entry.name = plain.substr(at + 2, length);
        std::int32_t size = 0;
        std::memcpy(&size, plain.data() + at + 2 + length, 4);
        entry.size = static_cast<std::size_t>(size);
        entry.offset = data;
        data += entry.size;
        entries.push_back(entry);
        at += 2 + length + 4 + 8;
    }
    const std::size_t start = at + 1;
    for (EntryAt& entry : entries)
        entry.offset += start;
    return entries;
}

// Overwrites the middle of the archive's entry with bytes of a fixed
// random sequence, its directory left as it was.
// False when the archive has no such entry of more than 64 bytes.
inline bool damage_entry(const std::filesystem::path& archive, const std::string& entry_name)
{
    std::string bytes = test_files::read_file(archive);
    const std::vector<EntryAt> entries = entries_of(bytes);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const EntryAt& entry) { return entry.name == entry_name; });
    if (found == entries.end() || found->offset + found->size > bytes.size() || found->size <= 64)
        return false;
    std::mt19937 random(118);
    const std::size_t from = found->offset + found->size / 2 - 32;
    for (std::size_t i = from; i < from + 64; ++i)
        bytes[i] = static_cast<char>(random() & 0xFF);
    test_files::write_file(archive, bytes);
    return true;
}

} // namespace pak_damage
