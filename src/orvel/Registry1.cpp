/*
 * Stores factory names so that a repeated name costs eight bytes. The first 32-bit word tells the
 * two forms apart, and read_factory branches on it just as write_factory chose it. Failures show
 * as false or null, except that a missing name raises.
 */
#include "orvel/Registry1.h"

#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/IStream.h"
#include "orvel/StreamLog.h"
#include "orvel/OStream.h"

#include <cstring>

namespace orvel::io {

bool Registry1::write_factory(OStream& stream, const char* name)
{
    if (std::uint32_t id = written_name_id(name ? name : "")) {
        stream.write_raw32(std::int32_t{0});
        stream.write_raw32(id);
        if (!stream.good()) {
            stream_error("Failed to write factory id.");
            return false;
        }
        return true;
    }
    // A length of 0 would read back as the mark of an id.
    if (!name || !*name)
        raise(SourceLocation{"..\\src\\orvel\\Registry1", 43, "orvel::io::Registry1::write_factory"},
              Failure("Invalid attempt to store empty factory name."));
    const auto length = static_cast<std::int32_t>(std::strlen(name));
    stream.write_raw32(length);
    if (stream.good()) {
        stream.write(name, length);
        if (stream.good()) {
            // Entered only after its bytes went out, so a name whose write failed is not later
            // referred to by id.
            enter_written_name(name);
            return true;
        }
    }
    stream_error("Failed to write factory name.");
    return false;
}

AbstractFactory* Registry1::read_factory(IStream& stream, bool report_missing)
{
    std::uint32_t word = 0;
    stream.read_raw32(word);
    if (!stream.good())
        return nullptr;
    // This word is already the length: 5 means five name bytes follow.
    if (word != 0)
        return read_factory_name(stream, word, report_missing);
    std::uint32_t id = 0;
    stream.read_raw32(id);
    if (!stream.good()) {
        stream_error("Failed to read factory id.");
        return nullptr;
    }
    return factory_by_id(stream, id);
}

} // namespace orvel::io
