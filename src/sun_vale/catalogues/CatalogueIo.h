#pragma once
// The saved forms of the catalogues' run-time state. Every block starts with
// the catalogue's int32 version and the scene object's own int32 block (0,
// read and ignored); the containers follow in the catalogue's order. Writers
// stop once the stream fails. Readers empty their container first, store
// each entry once it is complete (a repeated key keeps the last one) and stop
// at the first failed read, keeping what was read. Every count is checked
// against the bytes the stream has left: a count that could not fit fails
// the stream instead of driving the reader.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::sun_vale {

using StringSetMap = std::map<std::string, std::set<std::string>>;
using FloatTable = std::map<std::string, std::map<std::string, float>>;
using CountTable = std::map<std::string, std::map<std::string, std::int32_t>>;

// The version and the scene object block. With `check`, a version above
// `max` throws orvel::io::IOVersionException for the block "IO". A failed
// stream gives 0.
std::int32_t read_catalogue_header(orvel::io::IStream& stream, std::int32_t max, bool check = true);
void write_catalogue_header(orvel::io::OStream& stream, std::int32_t version);

// A count word (no escape) that the stream could hold with entries of at
// least `min_entry_bytes` each; otherwise the stream fails and 0 comes back.
std::int32_t read_bounded_count(orvel::io::IStream& stream, std::int32_t min_entry_bytes);
// The same for a vector's count, which accepts the escape -2 (the count
// follows in the next word).
std::int32_t read_bounded_list_count(orvel::io::IStream& stream, std::int32_t min_entry_bytes);

void write_set_map(orvel::io::OStream& stream, const StringSetMap& map);
void read_set_map(orvel::io::IStream& stream, StringSetMap& map);
void write_name_map(orvel::io::OStream& stream, const std::map<std::string, std::string>& map);
void read_name_map(orvel::io::IStream& stream, std::map<std::string, std::string>& map);
void write_float_table(orvel::io::OStream& stream, const FloatTable& table);
void read_float_table(orvel::io::IStream& stream, FloatTable& table);
void write_count_table(orvel::io::OStream& stream, const CountTable& table);
void read_count_table(orvel::io::IStream& stream, CountTable& table);
// A map of names to 32-bit numbers (the jobs' counters, the opponents' points).
void write_number_map(orvel::io::OStream& stream, const std::map<std::string, std::uint32_t>& map);
void read_number_map(orvel::io::IStream& stream, std::map<std::string, std::uint32_t>& map);
void write_number_map(orvel::io::OStream& stream, const std::map<std::string, std::int32_t>& map);
void read_number_map(orvel::io::IStream& stream, std::map<std::string, std::int32_t>& map);
// A vector of names: int32 count (the reader accepts the escape -2), then the names.
void read_name_list(orvel::io::IStream& stream, std::vector<std::string>& names);

} // namespace orvel::kiln_game::sun_vale
