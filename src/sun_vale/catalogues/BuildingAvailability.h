#pragma once
// Whether a town building can be used today, as the daily discounts read it.
// The building's class is to offer it (its "enabled" flag or its forced
// availability); the discounts find it by a cross cast of the scene's
// building, and a building that does not offer it counts as available.
// Main thread only.

namespace orvel::kiln_game::sun_vale {

class BuildingAvailability
{
public:
    virtual ~BuildingAvailability() = default;
    // True while the building's "enabled" flag or its forced availability
    // is set.
    virtual bool available() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
