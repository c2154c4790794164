/*
 * Builds pack archives in three steps that callers chain: collect_folder turns a directory tree
 * into named entries, build_pak lays them out as one scrambled byte block, and write_pak_file puts
 * that block on disk. The block holds the magic and version, then a directory of names, sizes and
 * times, then the file bodies back to back. The directory stores no offsets, so bodies must follow
 * in exactly the order of their records. Failures the code checks for are raised as PakWriteError.
 */
#include "pak/PakWriter.h"

#include "windows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

namespace paktool {

namespace {

// Lowest byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The low half goes first, which keeps all eight bytes little-endian.
void put64(std::vector<uint8_t>& out, uint64_t value)
{
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

// Gives 0 when the time cannot be read or lies before 1601, so a missing timestamp does not stop
// the build.
uint64_t file_time_of(const std::filesystem::path& path)
{
    std::error_code error;
    auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    auto since_epoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(since_epoch)
            .count();
    // The ticks count 100 ns steps from 1970, and this shifts them to 1601: one second into 1970
    // is 10000000 ticks and becomes 116444736010000000.
    constexpr int64_t epoch_1601 = 116444736000000000;
    return ticks + epoch_1601 < 0 ? 0 : static_cast<uint64_t>(ticks + epoch_1601);
}

} // namespace

std::vector<uint8_t> build_pak(const std::vector<PakWriterEntry>& entries, uint8_t key)
{
    std::vector<uint8_t> out;
    put32(out, paklib::pak_magic);
    put32(out, paklib::pak_version);
    // 64 bits wide, so the sum of many bodies cannot wrap before the archive limit is tested.
    uint64_t data_length = 0;
    for (const PakWriterEntry& entry : entries) {
        // The length is stored in a single byte below, so a longer name would be cut to a wrong
        // length and misalign every later record.
        if (entry.name.empty() || entry.name.size() > static_cast<size_t>(paklib::pak_max_name_length))
            throw PakWriteError("entry name must be 1 to 255 bytes: \"" + entry.name + "\"");
        if (entry.name.find('/') != std::string::npos)
            throw PakWriteError("entry name must use \\ as separator: \"" + entry.name + "\"");
        if (entry.data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw PakWriteError("entry too large for a pack archive: \"" + entry.name + "\"");
        // Each record opens with a 0 byte; after the last one, pak_end_of_directory stands in that
        // same position.
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        put32(out, static_cast<uint32_t>(entry.data.size()));
        put64(out, entry.file_time);
        data_length += entry.data.size();
    }
    out.push_back(paklib::pak_end_of_directory);
    // Entry offsets are signed 32-bit in the reader.
    if (out.size() + data_length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw PakWriteError("archive larger than 2 GiB");
    out.reserve(out.size() + data_length);
    for (const PakWriterEntry& entry : entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    // The header and directory are scrambled too. XOR undoes itself, so the same key restores the
    // bytes: with key 0x0F, 0x41 becomes 0x4E and back again.
    for (uint8_t& byte : out)
        byte ^= key;
    return out;
}

std::vector<PakWriterEntry> collect_folder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<PakWriterEntry> entries;
    fs::path root(folder);
    if (!fs::is_directory(root))
        throw PakWriteError("not a folder: " + folder);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // is_regular_file looks through a link to its target, so links need the second test to be
        // left out.
        if (!it->is_regular_file() || it->is_symlink())
            continue;
        PakWriterEntry entry;
        // The game looks names up in its ANSI code page; the disk spells them in UTF-8.
        std::string utf8 = it->path().lexically_relative(root).generic_string();
        entry.name = platform::utf8_to_ansi(utf8);
        // Converting back and comparing reveals characters lost in the code page, which would
        // otherwise give an entry a different name.
        if (platform::ansi_to_utf8(entry.name) != utf8)
            throw PakWriteError("file name has characters the game's code page cannot hold: " + utf8);
        // Done only after the comparison, which needs the '/' form; build_pak refuses names that
        // still contain '/'.
        std::replace(entry.name.begin(), entry.name.end(), '/', '\\');
        std::ifstream in(it->path(), std::ios::binary);
        if (!in)
            throw PakWriteError("cannot read " + it->path().string());
        entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        entry.file_time = file_time_of(it->path());
        entries.push_back(std::move(entry));
    }
    // Directory iteration has no fixed order, so sorting makes the entry order repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const PakWriterEntry& a, const PakWriterEntry& b) { return a.name < b.name; });
    return entries;
}

void write_pak_file(const std::string& path, const std::vector<uint8_t>& archive)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(archive.data()),
                  static_cast<std::streamsize>(archive.size()));
        // Pushes buffered bytes out so that a late write error shows in the stream state tested
        // next.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            throw PakWriteError("cannot write " + temporary);
        }
    }
    // The block above has closed the stream by now, so the rename acts on a complete file; until
    // it succeeds, an existing archive at path is untouched.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        throw PakWriteError("cannot replace " + path + ": " + error.message());
    }
}

} // namespace paktool
