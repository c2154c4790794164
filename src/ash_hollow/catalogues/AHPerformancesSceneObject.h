#pragma once
// orvel::kiln_game::ash_hollow::AHPerformancesSceneObject: the second
// layer's performances catalogue. Its groups, records and viewing counts
// are the first layer's (SVPerformancesSceneObject: read from
// "root/scenes/<scene>/performances", followed live in the property
// window, "performance_viewed" counted until "new_day"); what differs is
// the offer: a group offers every performance it lists, in order, with no
// draw, and the list a group got first stays for the rest of the game. Each
// group keeps its own list. The shop remembers the performance selected
// last in each group here.
//
// Saved block "IO" (version 2): int32 version, int32 0, the offered lists
// (count, then group name and list per group), the selections (a string
// map). Versions 0 and 1 held one list for whatever group was asked first;
// it is dropped on reading (the group's list is made again from the
// properties, with the same names), and version 0 has no selections. A
// newer block is refused with orvel::io::IOVersionException. Main thread
// only.
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

class AHPerformancesSceneObject : public sun_vale::SVPerformancesSceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    ~AHPerformancesSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    // Every performance of the group in listed order, made at the group's
    // first request that finds any; an absent or empty group gives an empty
    // list and is asked again next time.
    const std::vector<std::string>& todays_performances(const std::string& group) override;
    const std::vector<std::string>& offered_items(const std::string& group) { return todays_performances(group); }
    // The offer does not change with the day.
    void clear_todays_performances() override {}

    // The performance selected last in the group, empty when none.
    std::string selected_item(const std::string& group) const;

    // Written by the performance shop when the player selects.
    std::map<std::string, std::string> selected_items;
};

} // namespace orvel::kiln_game::ash_hollow
