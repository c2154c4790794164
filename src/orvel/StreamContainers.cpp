/*
 * Writes string lists, sets and maps to an object stream and rebuilds them from one. Each reader
 * must take the items in the order its writer put them, since only position tells a key from a
 * value. The functions return nothing: the outcome is in the stream's state, and after a failure
 * the container holds the elements completed before it.
 */
#include "orvel/StreamContainers.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::io {

void write_strings(OStream& stream, const std::vector<std::string>& strings)
{
    stream.write_count(strings.size());
    for (const std::string& s : strings)
        stream.write_string(s);
}

void read_strings(IStream& stream, std::vector<std::string>& strings)
{
    strings.clear();
    const std::int32_t count = stream.read_count(true);
    // Grows as it reads: the count alone reserves nothing.
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string s;
        stream.read_string(s);
        // Checked again after the read, so that a string cut off by a failure is not stored.
        if (!stream.good())
            break;
        strings.push_back(std::move(s));
    }
}

void write_string_set(OStream& stream, const std::set<std::string>& strings)
{
    stream.write_count(strings.size());
    for (const std::string& s : strings)
        stream.write_string(s);
}

void read_string_set(IStream& stream, std::set<std::string>& strings)
{
    strings.clear();
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string s;
        stream.read_string(s);
        if (!stream.good())
            break;
        // A repeated string is dropped here, so the set can end up smaller than the count.
        strings.insert(std::move(s));
    }
}

void write_string_map(OStream& stream, const std::map<std::string, std::string>& strings)
{
    stream.write_count(strings.size());
    for (const auto& [key, value] : strings) {
        stream.write_string(key);
        stream.write_string(value);
    }
}

void read_string_map(IStream& stream, std::map<std::string, std::string>& strings)
{
    strings.clear();
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string key;
        std::string value;
        stream.read_string(key);
        stream.read_string(value);
        // One check covers both reads: a key whose value failed is not stored.
        if (!stream.good())
            break;
        // For a repeated key the last value read wins.
        strings[std::move(key)] = std::move(value);
    }
}

} // namespace orvel::io
