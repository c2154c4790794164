#pragma once
// The records of the task-set chain: one activation per activated set and
// one trophy per finished set (shown by the trophy room).
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::sun_vale {

struct TaskSetActivation
{
    std::string name;
    // The scene's day counter plus the spent part of that day at activation.
    float start_day = 0;
    // The hero's 0-based place once the set is finished; -1 before.
    std::int32_t place = -1;
};

namespace Trophies {

struct Trophy
{
    std::string task_set;
    // The hero's 0-based place; -1 when the hero was not ranked; at most
    // max_trophy_place, so that the 1-based place shown is an int too.
    std::int32_t place = -1;
    // The full text of every task of the set, in list order.
    std::vector<std::wstring> task_texts;
};

} // namespace Trophies

constexpr std::int32_t max_trophy_place = std::numeric_limits<std::int32_t>::max() - 1;

// The trophy list's saved form inside the tasks object's block: an int 0,
// the count, then per trophy an int 0, the set name, the place and the
// texts (a count, then the wide strings). write_trophies writes all of it;
// read_trophies starts after the leading 0, which belongs to the owner's
// block reader (it reads it among its own fields from version 5 on).
// Reading empties the list, accepts the count form -2 (the count follows)
// and checks every count against the bytes left before it drives the
// loop, so a damaged count fails the stream instead of asking for room;
// the trophies read whole before a failure stay in the list. A place below
// -1 or past max_trophy_place is read as -1 (not ranked).
void write_trophies(orvel::io::OStream& stream, const std::vector<Trophies::Trophy>& trophies);
void read_trophies(orvel::io::IStream& stream, std::vector<Trophies::Trophy>& trophies);
void write_trophy(orvel::io::OStream& stream, const Trophies::Trophy& trophy);

// The first trophy whose set name is exactly `name`, or null.
const Trophies::Trophy* find_trophy(const std::vector<Trophies::Trophy>& trophies, const std::string& name);

} // namespace orvel::kiln_game::sun_vale
