/*
 * Turns a record's text parameters into typed values and back, and moves records through streams.
 * The setters store text in the map; the typed reads look the key up and return before touching
 * the caller's value when it is missing. The pointer form wraps the plain block, and each reader
 * must take the fields in the order its writer puts them.
 */
#include "game/gui/common/NamedProperties.h"

#include "orvel/IStream.h"
#include "orvel/NumberText.h"
#include "orvel/OStream.h"
#include "orvel/ValueText.h"
#include "orvel/StreamContainers.h"

#include <cstdlib>

namespace orvel::kiln_game {

namespace {

// The pointer reader tells a bare block from a wrapped one by a first word below 1, so raising the
// block version to 1 would make the two forms look alike.
constexpr int32_t block_version = 0;
constexpr int32_t pointer_version = 1;

} // namespace

bool NamedProperties::get_value(const std::string& key, std::string& value) const
{
    const auto found = params.find(key);
    if (found == params.end())
        return false;
    value = found->second;
    return true;
}

bool NamedProperties::get_value(const std::string& key, float& value) const
{
    const auto found = params.find(key);
    if (found == params.end())
        return false;
    value = text_to_float(found->second);
    return true;
}

bool NamedProperties::get_value(const std::string& key, int& value) const
{
    const auto found = params.find(key);
    if (found == params.end())
        return false;
    // Text without a leading number gives 0 and still reports true; "12.7" reads as 12, and
    // "3000000000" is clamped to 2147483647.
    const long long number = std::strtoll(found->second.c_str(), nullptr, 10);
    value = number < INT32_MIN ? INT32_MIN : number > INT32_MAX ? INT32_MAX : static_cast<int>(number);
    return true;
}

bool NamedProperties::get_value(const std::string& key, bool& value) const
{
    const auto found = params.find(key);
    if (found == params.end())
        return false;
    // The result is that of parse_value, not a plain true as in the numeric reads.
    return parse_value(found->second, value);
}

void NamedProperties::set_value(const std::string& key, const std::string& value)
{
    params[key] = value;
}

// Without this overload a string literal would convert to bool rather than to std::string, and
// "abc" would be stored as "true". Null is stored as an empty text.
void NamedProperties::set_value(const std::string& key, const char* value)
{
    params[key] = value ? value : "";
}

void NamedProperties::set_value(const std::string& key, float value)
{
    params[key] = format_float(value);
}

void NamedProperties::set_value(const std::string& key, int value)
{
    params[key] = to_string(value);
}

void NamedProperties::set_value(const std::string& key, bool value)
{
    params[key] = value ? "true" : "false";
}

void write_named_properties(io::OStream& stream, const NamedProperties& record)
{
    stream.write_raw32(block_version);
    stream.write_string(record.name);
    io::write_string_map(stream, record.params);
}

void read_named_properties(io::IStream& stream, NamedProperties& record)
{
    int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(record.name);
    io::read_string_map(stream, record.params);
}

void write_named_properties_ptr(io::OStream& stream, const boost::shared_ptr<NamedProperties>& record)
{
    stream.write_raw32(pointer_version);
    // A null record ends after this byte, with no block behind it.
    stream.write_raw8(record ? 1 : 0);
    if (record)
        write_named_properties(stream, *record);
}

void read_named_properties_ptr(io::IStream& stream, boost::shared_ptr<NamedProperties>& record)
{
    record.reset();
    int32_t version = 0;
    stream.read_raw32(version);
    // Checked before the version is used, since its initial 0 would pass for a bare block.
    if (!stream.good())
        return;
    if (version < 1) {
        // The older form had no wrapper: the word was the block's own version.
        io::seek_back(stream, 4);
        // The reader steps back over the word first because read_named_properties expects to read
        // it itself. This form has no presence byte, so a record is made in every case.
        record.reset(new NamedProperties);
        read_named_properties(stream, *record);
        return;
    }
    uint8_t present = 0;
    stream.read_raw8(present);
    // A failed read counts as no record; any byte other than 0 counts as present.
    if (!stream.good() || present == 0)
        return;
    record.reset(new NamedProperties);
    read_named_properties(stream, *record);
}

} // namespace orvel::kiln_game
