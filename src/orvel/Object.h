#pragma once
// The base of every class that object streams write and read. A class writes
// one versioned block: its 32-bit version first, then its base class's block,
// then its fields; fields added in a later version are read only when the
// stored version has them. A reader meeting a version above its own throws
// io::IOVersionException (throw_newer_version).

#include <cstdint>

namespace orvel::io {

class IStream;
class OStream;

class Object
{
public:
    virtual void write(OStream& stream) const = 0;
    virtual void read(IStream& stream) = 0;
    virtual ~Object() = default;
};

// Throws io::IOVersionException with "Attempt to load a newer version (" version
// ") of io-block " block ". The maximum supported loadable version: " max.
[[noreturn]] void throw_newer_version(std::int32_t version, const char* block, std::int32_t max);

// Reads a block's version and throws when it is newer than `max`. A failed
// stream reads nothing and gives 0, so the fields keep their constructed values.
std::int32_t read_version(IStream& stream, const char* block, std::int32_t max);

} // namespace orvel::io
