#pragma once
// Placing log files: where a log is opened, how the previous run's file is
// kept, and the numbered names tried when a file cannot be opened.
// File::open_placed applies the whole rule.

#include <cstdint>
#include <string>

#include "orvel/File.h"
#include "orvel/PathBuffer.h"

namespace orvel {

// The executable's base name (no folder, no extension; "_orvel" when the
// module name cannot be had) followed by suffix (".log", ".log.ini").
void module_file_name(PathBuffer& path, const char* suffix);

// One folder's try: for a write to an existing file, that file is first
// renamed to "<name>.prev<extension>" (replacing an older one; failures
// ignored); then the file is opened. A failed write goes on with
// open_numbered under "<name>_".
bool open_keeping_previous(File& file, const std::string& folder, const std::string& name,
                           const std::string& extension, int32_t mode);

// Tries "<prefix><n><extension>" for n = 1, 2, ... in lower-case base 36
// (at most six digits); gives up after 101 names.
bool open_numbered(File& file, const std::string& folder, const std::string& prefix,
                   const std::string& extension, int32_t mode);

// n in lower-case base 36, the first six digits kept.
std::string base36(uint32_t n);

} // namespace orvel
