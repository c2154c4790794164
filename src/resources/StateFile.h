#pragma once
// The group manager's state file ("grm.dat"): little-endian values with no
// header and no length fields, so the layout below is the whole definition.
//   int32 version (1), int32 stamp (when version > 0),
//   int32 T, T x { string key, int64 ms }          the load times
//   int32 G, G x { string name, group block }       the groups
// group block: int32 version (1), string name, int32 D, D x descriptor block,
//   and when version > 0: int32 E, E x { string key, int64 ms } (the delays)
// descriptor block: int32 version (0), string kind, string path, string options
// string: int32 length, then the bytes (-1 reads as empty).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "resources/Group.h"

namespace orvel::resources {

struct StateFileContent
{
    std::map<std::string, uint64_t> load_times;
    std::map<std::string, std::shared_ptr<Group>> groups;
};

// Reads `bytes` into `content` when the file's stamp equals `stamp`; a file of
// another stamp leaves `content` as it was. The tables are emptied before
// they are read, and a failure (a newer version, a truncated file, a negative
// count or length) ends the reading with what was read so far kept. Returns
// false with the reason in `error` on a failure.
bool read_state_file(const std::string& bytes, int32_t stamp, StateFileContent& content, std::string& error);

// The file's bytes for the stamp, the load times and the groups. The groups'
// descriptors and delays are copied under each group's lock.
std::string write_state_file(int32_t stamp, const std::map<std::string, uint64_t>& load_times,
                             const std::map<std::string, std::shared_ptr<Group>>& groups);

} // namespace orvel::resources
