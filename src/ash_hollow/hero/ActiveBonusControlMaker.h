#pragma once
// The way the timed bonuses reach the interface's bonus icon, which belongs
// to the layer's HUD: a maker the HUD installs, given the scene, the bonus's
// name, its end time (game time in time units) and the callback the icon
// calls once when its remaining time runs out. Without a maker (a program
// or test without the layer's HUD) no icon is shown and the bonus still
// runs and ends. Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

using ActiveBonusControlMaker = boost::function<boost::shared_ptr<orvel::kiln::Control>(
    logic::BaseScene& scene, const std::string& bonus, float end_time, const boost::function<void()>& on_expired)>;

// The installed maker (empty at first); whoever installs one puts the
// previous one back when it goes.
ActiveBonusControlMaker& active_bonus_control_maker();

} // namespace orvel::kiln_game::ash_hollow
