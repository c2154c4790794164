#include "sun_vale/catalogues/PerformanceGains.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// Formed in extended precision and rounded to a float once, at the end, as
// the shop's shown numbers always were.
float diminished_gain(float gain, float needs_k, std::uint32_t views)
{
    const long double first = gain;
    return static_cast<float>(first - (static_cast<long double>(needs_k) * first) * static_cast<long double>(views));
}

} // namespace

float performance_morale_gain(const SVPerformancesSceneObject::PerformanceDataProp& record, std::uint32_t views)
{
    return diminished_gain(record.morale, record.needs_k, views);
}

float performance_magic_units_gain(const SVPerformancesSceneObject::PerformanceDataProp& record,
                                   std::uint32_t views)
{
    return diminished_gain(record.magic_units, record.needs_k, views);
}

} // namespace orvel::kiln_game::sun_vale
