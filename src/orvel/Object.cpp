/*
 * Reads the version number at the head of a stored block and stops with an exception when it
 * exceeds what the reader supports.
 */
#include "orvel/Object.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <string>

namespace orvel::io {

void throw_newer_version(std::int32_t version, const char* block, std::int32_t max)
{
    // Appending a null char pointer to a string is undefined, so a null name becomes empty text.
    const std::string text = "Attempt to load a newer version (" + std::to_string(version) +
                             ") of io-block " + (block ? block : "") +
                             ". The maximum supported loadable version: " + std::to_string(max);
    // Thrown without the hook: a newer file is a condition the caller reports.
    throw IOVersionException(text);
}

std::int32_t read_version(IStream& stream, const char* block, std::int32_t max)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    // With max 3, a stored 3 is returned and a 4 throws.
    if (version > max)
        throw_newer_version(version, block, max);
    return version;
}

} // namespace orvel::io
