/*
 * Stores factory names so that a repeated name costs a single 32-bit word, and offers a fast path
 * for references already in memory. write_factory and read_factory mirror each other on the first
 * word, where 0 announces a new name. new_reference decodes the same layout without touching the
 * stream, and declines whatever read_factory has to handle.
 */
#include "orvel/Registry2.h"

#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/IStream.h"
#include "orvel/StreamLog.h"
#include "orvel/OStream.h"

#include <cstring>

namespace orvel::io {

bool Registry2::write_factory(OStream& stream, const char* name)
{
    if (std::uint32_t id = written_name_id(name ? name : "")) {
        stream.write_raw32(id);
        if (!stream.good()) {
            stream_error("Failed to write factory id.");
            return false;
        }
        return true;
    }
    if (!name || !*name)
        raise(SourceLocation{"..\\src\\orvel\\Registry2", 45, "orvel::io::Registry2::write_factory"},
              Exception("Invalid attempt to store empty factory name."));
    const auto length = static_cast<std::int32_t>(std::strlen(name));
    // A new name "abc" takes eleven bytes: the word 0, the length 3 and three characters. Its next
    // use takes four.
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(length);
    if (stream.good()) {
        stream.write(name, length);
        if (stream.good()) {
            enter_written_name(name);
            return true;
        }
    }
    stream_error("Failed to write factory name.");
    return false;
}

bool Registry2::new_reference(const char* bytes, std::uint32_t& id, AbstractFactory*& factory)
{
    // Ids 0 and 1 (null, unshared) and factory word 0 (a name follows) take
    // the general path, as does anything it would refuse.
    std::uint32_t words[4];
    // Copied out because `bytes` need not be aligned for 32-bit access.
    std::memcpy(words, bytes, sizeof words);
    if (words[0] != tag_reference || words[1] < 2 || words[3] == 0 || object_read(words[1]))
        return false;
    // A local receives the result, so the caller's `id` and `factory` stay untouched on refusal.
    AbstractFactory* named = nullptr;
    if (!factory_read(words[3], named))
        return false;
    id = words[1];
    factory = named;
    return true;
}

AbstractFactory* Registry2::read_factory(IStream& stream, bool report_missing)
{
    std::uint32_t word = 0;
    stream.read_raw32(word);
    if (!stream.good())
        return nullptr;
    if (word != 0)
        return factory_by_id(stream, word);
    std::uint32_t length = 0;
    stream.read_raw32(length);
    if (!stream.good()) {
        stream_error("Failed to read factory name length.");
        return nullptr;
    }
    return read_factory_name(stream, length, report_missing);
}

} // namespace orvel::io
