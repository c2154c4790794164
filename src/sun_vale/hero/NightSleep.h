#pragma once
// Going to bed for the night, as the home screens and the building screens
// put the hero there: the time units the day still had are set aside for
// the night (the morning's relax spends them), and the screen that asked
// closes. The callers differ in a few steps, which are the parameters here.
// Main thread only.

#include <boost/function.hpp>

namespace orvel::kiln_game::sun_vale {

class Scene;

struct NightSleep
{
    // Whether the day's time units join those set aside earlier (a second
    // bed in one day) or replace them.
    bool add_to_leftover = false;
    // Runs once the time units are set aside and before "sleepped": the
    // caller's screen closing.
    boost::function<void()> close_screen;
    // Whether the tasks hear "sleepped".
    bool send_sleepped = true;
    // Whether the night begins at once (the hero's time units are
    // exhausted), rather than at the hero's next step.
    bool end_day_at_once = false;
};

// Does nothing for a scene without a hero but close the screen and send
// what was asked.
void sleep_for_the_night(Scene& scene, const NightSleep& how);

} // namespace orvel::kiln_game::sun_vale
