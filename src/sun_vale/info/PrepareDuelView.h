#pragma once
// What the arena's building panel needs of the duel preparation screen: the
// maker of the screen for a scene and a host name ("duel"), process-wide and
// empty until `install_prepare_duel_screen_maker` (run by
// install_game_layer_hooks) puts the real one in, and the screen's
// close-requested flag, which the panel polls every frame, clears and then
// slides the screen out, and the offer of a special duel the panel makes as
// it slides the screen in. Without a maker the panel has no preparation
// screen to show. Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class PrepareDuelView
{
public:
    virtual ~PrepareDuelView() = default;
    // Raised when the player leaves the screen (its exit button, Escape, an
    // answered box); the screen never removes itself.
    virtual bool close_requested() const = 0;
    virtual void clear_close_requested() = 0;
    // Offers the duel of the first unfinished special duel task in a yes/no
    // box, when one stands: yes selects its opponent, no asks the screen to
    // close (the player declines the duel for now). Nothing without such a
    // task.
    virtual void offer_special_duel() {}
};

// The made control is a PrepareDuelView (a cross cast reaches it); it is
// neither placed nor attached.
using PrepareDuelScreenMaker =
    boost::function<boost::shared_ptr<orvel::kiln::Control>(Scene* scene, const std::string& host)>;
PrepareDuelScreenMaker& prepare_duel_screen_maker();

} // namespace orvel::kiln_game::sun_vale
