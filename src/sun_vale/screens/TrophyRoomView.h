#pragma once
// What the home screen asks of the trophy room, which lands with the
// information screens (its class derives from this view and installs its
// maker). The home keeps the room while it is open and drops it once it
// reports itself closed; while no maker is installed the trophy button
// opens nothing. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class Scene;

class TrophyRoomView : public orvel::kiln::Control
{
public:
    virtual bool is_closed() const = 0;
    // Called once when the player closes the room.
    virtual void set_close_callback(const boost::function<void()>& callback) = 0;
};

// Built for the scene (the hero's picture, the tasks' data); empty while
// none is installed.
using TrophyRoomMaker = boost::function<boost::shared_ptr<TrophyRoomView>(Scene& scene)>;
TrophyRoomMaker& trophy_room_maker();

} // namespace orvel::kiln_game::sun_vale
