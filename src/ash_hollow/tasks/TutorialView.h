#pragma once
// What the second layer's tutorial needs of its overlay: the control that
// shows the spots of one tutorial action over the game screen and reports
// the player's click on a closing spot (hud/TutorialScreenControl, whose
// maker the layer's hooks install); without a maker the
// tutorial runs its action lists and keeps its record but shows nothing.
// Tests install fakes and put the previous maker back. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class TutorialView : public orvel::kiln::Control
{
public:
    using CloseHandler = boost::function<void(const std::string& action)>;

    // Called with the name of the action on display when the player ends it.
    virtual void set_close_handler(const CloseHandler& handler) = 0;
    // Builds the spots of the action; the owner shows the control after.
    virtual void open_action(const std::string& action) = 0;
    // Drops the spots, forgets the action and hides the control.
    virtual void close() = 0;
    // Whether the open action has something to show and to close it by;
    // an overlay without spots would only swallow the player's clicks.
    virtual bool has_spots() const { return true; }
};

using TutorialViewMaker = boost::function<boost::shared_ptr<TutorialView>(
    sun_vale::Scene& scene, const boost::shared_ptr<GameResources>& resources)>;
TutorialViewMaker& tutorial_view_maker();

} // namespace orvel::kiln_game::ash_hollow
