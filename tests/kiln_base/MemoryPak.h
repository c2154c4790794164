/*
 * Keeps one byte string in memory and serves it through the pack interface, so file readers can be
 * run on chosen bytes without a disk. Open hands out a new record and Close deletes it; the read
 * position lives in that record, so several open records move independently over the same data.
 * Seek and the reads keep the position between 0 and the data size, and Read relies on that, so
 * the data must not shrink while a record is open.
 */
#pragma once
// An in-memory pack-archive interface for the tests and fuzz targets of the
// framework's file readers. Registers itself while it exists.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "kiln/base/PakFile.h"

namespace kiln_test {

// Serves one text under every name, as an archive entry: byte and 16-bit
// reads skip carriage returns, push-back steps back over the entry.
class MemoryPak : public paklib::PakInterfaceBase
{
public:
    std::string data;

    paklib::PakOpenFile* Open(const char*, const char*) override { return new paklib::PakOpenFile; }
    int Close(paklib::PakOpenFile* file) override
    {
        delete file;
        return 0;
    }
    int Seek(paklib::PakOpenFile* file, int32_t offset, int origin) override
    {
        // Origin 0 counts from the start and 1 from the current position; other values count from
        // the end. The sum is made in 64 bits, so it cannot overflow before it is clamped.
        int64_t base = origin == 0 ? 0 : origin == 1 ? file->position : static_cast<int64_t>(data.size());
        int64_t position = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(data.size()));
        file->position = static_cast<int32_t>(position);
        return 0;
    }
    int32_t Tell(paklib::PakOpenFile* file) override { return file->position; }
    int Read(void* buffer, int size, int count, paklib::PakOpenFile* file) override
    {
        // Keeps a zero size away from the division below and negative numbers away from the casts
        // to size_t.
        if (size <= 0 || count <= 0)
            return 0;
        size_t left = data.size() - static_cast<size_t>(file->position);
        size_t n = std::min(left, static_cast<size_t>(size) * static_cast<size_t>(count));
        std::memcpy(buffer, data.data() + file->position, n);
        file->position += static_cast<int32_t>(n);
        // Only whole elements are counted, though the bytes of a partial one are copied and passed
        // over: 10 bytes read as 3 elements of 4 return 2 and leave the position at 10.
        return static_cast<int>(n / static_cast<size_t>(size));
    }
    int ReadChar(paklib::PakOpenFile* file) override
    {
        while (static_cast<size_t>(file->position) < data.size()) {
            // Through unsigned char a byte 0xFF comes back as 255 and stays distinct from the -1
            // for the end.
            int c = static_cast<unsigned char>(data[static_cast<size_t>(file->position++)]);
            if (c != 13)
                return c;
        }
        return -1;
    }
    uint16_t ReadWideChar(paklib::PakOpenFile* file) override
    {
        // A single byte left at the end is not consumed: the result is 0xFFFF and AtEnd still
        // answers false.
        while (static_cast<size_t>(file->position) + 2 <= data.size()) {
            auto p = static_cast<size_t>(file->position);
            file->position += 2;
            uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(data[p]) |
                                                  (static_cast<unsigned char>(data[p + 1]) << 8));
            if (unit != 13)
                return unit;
        }
        return 0xFFFF;
    }
    int UnreadChar(int c, paklib::PakOpenFile* file) override
    {
        // Moves back one raw byte and does not store c, so the next read gives what the data holds
        // there.
        if (file->position > 0)
            --file->position;
        return c;
    }
    char* ReadLine(char*, int, paklib::PakOpenFile*) override { return nullptr; }
    bool AtEnd(paklib::PakOpenFile* file) override
    {
        return static_cast<size_t>(file->position) >= data.size();
    }
    bool Exists(const char*) override { return true; }
    bool ExistsInArchive(const char*) override { return true; }
    bool ExistsInArchiveIgnoringExtension(const std::string&) override { return true; }
    HANDLE FindFirst(const char*, WIN32_FIND_DATAA*) override { return INVALID_HANDLE_VALUE; }
    bool FindNext(HANDLE, WIN32_FIND_DATAA*) override { return false; }
    bool FindEnd(HANDLE) override { return true; }
};

} // namespace kiln_test
