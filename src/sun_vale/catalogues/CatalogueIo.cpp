/*
 * Writes and reads the catalogues' saved maps, tables and lists as a count followed by the
 * entries. Each reader empties its target, then compares the count with the bytes left before
 * looping, so a damaged count does not start a huge loop where the stream's length is known.
 * Readers store an entry only once it has been read whole, so after a failure the target holds the
 * entries before it and the caller has to look at the stream's state. Reader and writer of a pair
 * must keep the same field order.
 */
#include "sun_vale/catalogues/CatalogueIo.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/Stream.h"

#include <ios>
#include <streambuf>

namespace orvel::kiln_game::sun_vale {

namespace {

// The bytes after the read position, or -1 when the buffer cannot tell.
std::int64_t bytes_left(orvel::io::IStream& stream)
{
    // Remembered because seeking to the end moves the read position; the seek below puts it back.
    // At position 100 of 160 bytes the result is 60.
    const std::int64_t position = stream.tell();
    std::streambuf* buffer = stream.buffer();
    if (position < 0 || !buffer)
        return -1;
    const std::int64_t end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    stream.seek(position);
    return end < 0 ? -1 : end - position;
}

// Tests whether `count` entries of the smallest possible size fit in the rest: 10 entries of 8
// bytes need 80, so with 60 left the stream is marked failed.
bool check_count(orvel::io::IStream& stream, std::int32_t count, std::int32_t min_entry_bytes)
{
    const std::int64_t left = bytes_left(stream);
    // An unknown length (-1) lets the count through, and the readers' loops then rely on
    // stream.good() to stop. The product is made in 64 bits because a large count times the entry
    // size can exceed 32.
    if (left < 0 || std::int64_t(count) * min_entry_bytes <= left)
        return true;
    stream.add_state_text(orvel::io::Stream::failed,
                          "Element count (" + std::to_string(count) + ") larger than the data left.");
    return false;
}

// A string takes at least its length word, a number 4 bytes.
constexpr std::int32_t string_bytes = 4;

} // namespace

// Returns the version, or 0 when either word could not be read. `max` matters only with `check`;
// without it the version is taken as it stands.
std::int32_t read_catalogue_header(orvel::io::IStream& stream, std::int32_t max, bool check)
{
    std::int32_t version = 0;
    if (check)
        version = orvel::io::read_version(stream, "IO", max);
    else
        stream.read_raw32(version);
    // Read only to move past the header's second word; its value is dropped.
    std::int32_t base = 0;
    stream.read_raw32(base);
    return stream.good() ? version : 0;
}

// Writes the two words in the order in which read_catalogue_header takes them, the second as 0.
void write_catalogue_header(orvel::io::OStream& stream, std::int32_t version)
{
    stream.write_raw32(version);
    stream.write_raw32(std::int32_t{0});
}

// `min_entry_bytes` must be the least an entry can take, not a typical size: too large a figure
// would refuse good data. A failure gives 0, so the caller's loop does not run.
std::int32_t read_bounded_count(orvel::io::IStream& stream, std::int32_t min_entry_bytes)
{
    const std::int32_t count = stream.read_count(false);
    if (!stream.good() || !check_count(stream, count, min_entry_bytes))
        return 0;
    return count;
}

// Differs from read_bounded_count only in the flag given to read_count; a list has to be read with
// the variant that suits how it was written.
std::int32_t read_bounded_list_count(orvel::io::IStream& stream, std::int32_t min_entry_bytes)
{
    const std::int32_t count = stream.read_count(true);
    if (!stream.good() || !check_count(stream, count, min_entry_bytes))
        return 0;
    return count;
}

void write_set_map(orvel::io::OStream& stream, const StringSetMap& map)
{
    stream.write_count(map.size());
    for (const auto& [key, names] : map) {
        if (!stream.good())
            return;
        stream.write_string(key);
        stream.write_count(names.size());
        for (const std::string& name : names)
            stream.write_string(name);
    }
}

void read_set_map(orvel::io::IStream& stream, StringSetMap& map)
{
    map.clear();
    // The smallest entry is an empty key with an empty set: a length word and a count word, 8
    // bytes.
    const std::int32_t count = read_bounded_count(stream, 2 * string_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string key;
        stream.read_string(key);
        std::set<std::string> names;
        const std::int32_t inner = read_bounded_count(stream, string_bytes);
        for (std::int32_t j = 0; j < inner && stream.good(); ++j) {
            std::string name;
            stream.read_string(name);
            if (stream.good())
                names.insert(std::move(name));
        }
        // Leaves before the store, so a key whose names broke off is not kept with part of its
        // set.
        if (!stream.good())
            return;
        // A repeated key replaces the earlier set instead of merging with it.
        map[std::move(key)] = std::move(names);
    }
}

void write_name_map(orvel::io::OStream& stream, const std::map<std::string, std::string>& map)
{
    stream.write_count(map.size());
    for (const auto& [key, value] : map) {
        if (!stream.good())
            return;
        stream.write_string(key);
        stream.write_string(value);
    }
}

void read_name_map(orvel::io::IStream& stream, std::map<std::string, std::string>& map)
{
    map.clear();
    // Two length words at least, for an empty key with an empty value.
    const std::int32_t count = read_bounded_count(stream, 2 * string_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string key;
        std::string value;
        stream.read_string(key);
        stream.read_string(value);
        if (!stream.good())
            return;
        map[std::move(key)] = std::move(value);
    }
}

namespace {

// Shared by the float and count tables; the overload of write_value follows from the value type.
template <class Value>
void write_table(orvel::io::OStream& stream, const std::map<std::string, std::map<std::string, Value>>& table)
{
    stream.write_count(table.size());
    for (const auto& [key, inner] : table) {
        if (!stream.good())
            return;
        stream.write_string(key);
        stream.write_count(inner.size());
        for (const auto& [name, value] : inner) {
            stream.write_string(name);
            stream.write_value(value);
        }
    }
}

template <class Value>
void read_table(orvel::io::IStream& stream, std::map<std::string, std::map<std::string, Value>>& table)
{
    table.clear();
    // The outer entry needs 8 bytes at least, the key's length word and the inner count.
    const std::int32_t count = read_bounded_count(stream, 2 * string_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string key;
        stream.read_string(key);
        std::map<std::string, Value> inner;
        // An inner entry is a length word and a 4-byte number, so 5 entries need at least 40
        // bytes. A value type of another size would need another figure here.
        const std::int32_t inner_count = read_bounded_count(stream, string_bytes + 4);
        for (std::int32_t j = 0; j < inner_count && stream.good(); ++j) {
            std::string name;
            Value value{};
            stream.read_string(name);
            stream.read_value(value);
            if (stream.good())
                inner[std::move(name)] = value;
        }
        // Also catches a failed inner count, which arrives as 0 and would otherwise look like an
        // empty inner map.
        if (!stream.good())
            return;
        table[std::move(key)] = std::move(inner);
    }
}

template <class Value> void write_numbers(orvel::io::OStream& stream, const std::map<std::string, Value>& map)
{
    stream.write_count(map.size());
    for (const auto& [key, value] : map) {
        if (!stream.good())
            return;
        stream.write_string(key);
        stream.write_value(value);
    }
}

// Serves the signed and unsigned maps alike; a key that appears twice keeps its later number.
template <class Value> void read_numbers(orvel::io::IStream& stream, std::map<std::string, Value>& map)
{
    map.clear();
    const std::int32_t count = read_bounded_count(stream, string_bytes + 4);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string key;
        Value value{};
        stream.read_string(key);
        stream.read_value(value);
        // Checked after both reads, so a key whose number is missing is not stored with the
        // default 0.
        if (!stream.good())
            return;
        map[std::move(key)] = value;
    }
}

} // namespace

void write_float_table(orvel::io::OStream& stream, const FloatTable& table)
{
    write_table(stream, table);
}

void read_float_table(orvel::io::IStream& stream, FloatTable& table)
{
    read_table(stream, table);
}

void write_count_table(orvel::io::OStream& stream, const CountTable& table)
{
    write_table(stream, table);
}

void read_count_table(orvel::io::IStream& stream, CountTable& table)
{
    read_table(stream, table);
}

void write_number_map(orvel::io::OStream& stream, const std::map<std::string, std::uint32_t>& map)
{
    write_numbers(stream, map);
}

void read_number_map(orvel::io::IStream& stream, std::map<std::string, std::uint32_t>& map)
{
    read_numbers(stream, map);
}

void write_number_map(orvel::io::OStream& stream, const std::map<std::string, std::int32_t>& map)
{
    write_numbers(stream, map);
}

void read_number_map(orvel::io::IStream& stream, std::map<std::string, std::int32_t>& map)
{
    read_numbers(stream, map);
}

// Keeps the stored order and any repeated names, unlike the set and map readers. The count is read
// with the same flag as in read_bounded_list_count.
void read_name_list(orvel::io::IStream& stream, std::vector<std::string>& names)
{
    names.clear();
    const std::int32_t count = stream.read_count(true);
    if (!stream.good() || !check_count(stream, count, string_bytes))
        return;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        if (stream.good())
            names.push_back(std::move(name));
    }
}

} // namespace orvel::kiln_game::sun_vale
