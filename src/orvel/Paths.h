#pragma once
// Path and file chores of the engine and the game layers. Paths are narrow
// texts in the ANSI code page; "\" and "/" both separate.

#include <cstdint>
#include <string>

#include "orvel/PathBuffer.h"

namespace orvel {

// A range of characters inside a text; an empty range is (null, null).
struct CharRange
{
    const char* begin = nullptr;
    const char* end = nullptr;

    bool empty() const { return begin == end; }
    std::string str() const { return begin ? std::string(begin, end) : std::string(); }
};

// The full file name of the program; its length, 0 (and an empty buffer)
// when it cannot be had.
size_t module_path(PathBuffer& path);
// The temporary folder with its trailing separator; the length the system reports.
size_t temp_path(PathBuffer& path);
// The short form of the wide path in the ANSI code page; empty when the
// path does not exist or its short form does not fit.
void short_path(PathBuffer& out, const WidePathBuffer& path);

// Splits without copying: folder is what comes before the last separator
// (empty range when there is none), name what follows it up to the last dot,
// extension the last dot and what follows (empty range when the name has no dot).
void split_path(CharRange path, CharRange& folder, CharRange& name, CharRange& extension);

bool delete_file(const char* path);
// Creates the missing folders of the target first; true when moved.
bool move_file(const char* from, const char* to);
// The last-write time in 100-nanosecond units since 1601; 0 when the file's
// attributes cannot be read.
uint64_t file_write_time(const char* path);
// True for files and folders alike.
bool file_exists(const char* path);

} // namespace orvel
