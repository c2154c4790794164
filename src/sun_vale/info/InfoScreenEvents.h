#pragma once
// What the task windows share in handling input and in leaving: they take
// every event but cursor events over the HUD's buttons, and they close by
// running "close_screen" at once, so that their opener slides them out.
// Main thread only.
#include "orvel_kiln_gui/controls/Event.h"

namespace orvel::kiln_game::sun_vale {

class Scene;

// Whether a window over the town consumes the event: not when another
// control handled it already, not for a cursor event over the HUD's
// buttons, otherwise yes.
bool info_screen_takes(const Scene& scene, const orvel::kiln::events::Event& event);

// Runs the one-record list "close_screen" with "action_delay" -1.00 for the
// scene.
void close_info_screen(Scene& scene);

} // namespace orvel::kiln_game::sun_vale
