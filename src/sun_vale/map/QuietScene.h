#pragma once
// Whether the town is quiet enough for a task to start a dialog or a
// full-screen animation: no dialog on the scene's dialog manager, the tasks
// object not presenting a result (its screen up or pending), and the hero
// not in its sleep sequence (its sleep screen up). The scene has no
// suspension flag of its own yet; once it has one, it joins here. Main
// thread only.

namespace orvel::kiln_game::sun_vale {

class Scene;

bool scene_is_quiet(const Scene& scene);

} // namespace orvel::kiln_game::sun_vale
