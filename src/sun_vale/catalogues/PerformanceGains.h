#pragma once
// What watching a performance gives, less with each earlier watching:
// g - (needs_k x g) x views, with g the record's "morale" (or
// "magic_units"). Not clamped: past 1 / needs_k views the gain is negative.
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

float performance_morale_gain(const SVPerformancesSceneObject::PerformanceDataProp& record, std::uint32_t views);
float performance_magic_units_gain(const SVPerformancesSceneObject::PerformanceDataProp& record,
                                   std::uint32_t views);

} // namespace orvel::kiln_game::sun_vale
