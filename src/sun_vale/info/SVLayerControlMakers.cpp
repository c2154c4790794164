/*
 * Supplies the sleep screen to code that knows only the LayerControlMakers interface: the
 * installed maker casts the scene to Scene and builds the screen on it, and a failed cast yields
 * an empty pointer that callers must check.
 */
#include "sun_vale/info/SVLayerControlMakers.h"

#include "sun_vale/info/SVSleepScreenControl.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<SleepScreenControl> SVLayerControlMakers::make_sleep_screen(logic::BaseScene& scene,
                                                                              const SleepValues& values)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    return boost::make_shared<SVSleepScreenControl>(*town, values);
}

void install_layer_control_makers()
{
    set_layer_control_makers(boost::make_shared<SVLayerControlMakers>());
}

} // namespace orvel::kiln_game::sun_vale
