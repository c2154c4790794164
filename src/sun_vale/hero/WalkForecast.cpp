/*
 * Turns a walk's length into the time and morale the hero would have after it, leaving the hero
 * unchanged.
 */
#include "sun_vale/hero/WalkForecast.h"

#include "game/gui/ways/WayWalkController.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

float walk_length(gui::WayWalkController& walker, const std::string& point)
{
    // The next point must be empty too, so a walker with another point ahead is measured by its
    // route.
    if (!point.empty() && walker.current_point() == point && walker.next_point().empty())
        return 0;
    return walker.distance_to_point(point);
}

WalkForecast walk_forecast(const HeroSceneObject& hero, float length)
{
    const float left = std::max(0.0f, hero.params.time_units);
    const float speed = hero.subject_walker().speed();
    // Length 300 at speed 100 with time_units_k 2 costs 6, so 10 units become 4. A longer walk is
    // not cut to the day here, and its morale change is computed for the full t.
    const float t = length >= 0 && speed > 0 ? length / speed * hero.time_units_k : left;
    WalkForecast forecast;
    forecast.time_units = std::max(0.0f, hero.params.time_units - t);
    // std::clamp requires its upper bound not to be below the lower one, hence the floor of 0.
    const float top = std::max(0.0f, hero.effective_max_morale());
    forecast.morale = std::clamp(hero.params.morale + hero.vehicle_morale_change(t), 0.0f, top);
    return forecast;
}

} // namespace orvel::kiln_game::sun_vale
