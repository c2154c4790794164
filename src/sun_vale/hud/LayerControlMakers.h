#pragma once
// The makers of what the hero, the buildings and the interface object open
// or show and whose classes land with the HUD, the building screens and the
// information screens: the interface control, the loading control, the
// newspaper, the statistics and sleep screens, the controls mover and the
// job and home icons. One set is installed for the process (the program
// installs the real one; tests install recording fakes); the default set
// makes the controls mover, the first layer's interface control
// (SVInterfaceControl, for an SVInterfaceSceneObject owner), the loading
// control, the newspaper page and the job and home icons (of a first-layer
// scene), the statistics window through the installed stat screen maker,
// and nothing else yet, and every caller takes its "none made" path for the
// rest. Main thread only.
#include "sun_vale/info/SleepScreenControl.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game {
class BaseRenderable;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class InterfaceControl;
class InterfaceSceneObject;
class LoadingControl;
class MoveControlsController;
class NewsControl;

class LayerControlMakers
{
public:
    virtual ~LayerControlMakers() = default;
    virtual boost::shared_ptr<InterfaceControl> make_interface_control(InterfaceSceneObject& owner);
    // Waits for the resource group `group`.
    virtual boost::shared_ptr<LoadingControl> make_loading_control(logic::BaseScene& scene, const std::string& group);
    virtual boost::shared_ptr<NewsControl> make_news_control(logic::BaseScene& scene, const std::string& path,
                                                             const std::string& manager_id);
    virtual boost::shared_ptr<orvel::kiln::Control> make_stat_screen(logic::BaseScene& scene);
    virtual boost::shared_ptr<SleepScreenControl> make_sleep_screen(logic::BaseScene& scene,
                                                                    const SleepValues& values);
    virtual std::unique_ptr<MoveControlsController> make_move_controls(const std::string& path,
                                                                       const std::string& manager_id);
    virtual boost::shared_ptr<BaseRenderable> make_job_icon(logic::BaseScene& scene);
    virtual boost::shared_ptr<BaseRenderable> make_home_icon(logic::BaseScene& scene);
};

// The installed set (the default one when none is).
LayerControlMakers& layer_control_makers();
// Installs a set; an empty pointer restores the default.
void set_layer_control_makers(const boost::shared_ptr<LayerControlMakers>& makers);

// What the default set's make_stat_screen makes (the information screens
// install the statistics window); an empty function makes nothing.
using StatScreenMaker = boost::function<boost::shared_ptr<orvel::kiln::Control>(logic::BaseScene&)>;
void set_stat_screen_maker(const StatScreenMaker& maker);

} // namespace orvel::kiln_game::sun_vale
