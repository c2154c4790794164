#pragma once
// What a walk of the hero costs, as the HUD shows it before and while the
// hero walks (a building's visit, a map person's or item's call, the
// travel preview): the time units left and the morale afterwards. The HUD
// bars take the forecast as their value once the walk ends, so it must be a
// value the hero can have. Main thread only.
#include <string>

namespace orvel::kiln_game::gui {
class WayWalkController;
}

namespace orvel::kiln_game::sun_vale {

class HeroSceneObject;

struct WalkForecast
{
    float time_units = 0;
    float morale = 0;
};

// The length of the walker's walk to `point`: 0 when it stands on the point
// (as after an instant move, or when the player sends the hero to the
// building he stands at; the walker finds no route from a point to itself),
// else its distance along the routes, -1 when no route leads there.
float walk_length(gui::WayWalkController& walker, const std::string& point);

// The forecast of a walk of `length` at the walker's speed. A negative
// length (no route) or a walker that cannot move takes the rest of the day.
// The time units stay 0 or more, and the morale between 0 and the hero's
// effective maximum, as the walk itself keeps them: a vehicle that tires
// (fun factor below 1) over an endless walk made the morale a huge negative
// number, which the HUD showed as an empty bar and -2147483648.
WalkForecast walk_forecast(const HeroSceneObject& hero, float length);

} // namespace orvel::kiln_game::sun_vale
