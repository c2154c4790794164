#pragma once
// How the trophy room is made for its two owners: the tasks object (after a
// won task set, through the task window makers) and the home (browsing,
// through its TrophyRoomView). Both take the scene's animations and
// pictures, the game's fonts, the hero's composed picture and the first
// name of its character image. Main thread only.
#include "sun_vale/info/TaskWindows.h"
#include "sun_vale/screens/TrophyRoomView.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln_game::sun_vale {

class SVTrophyRoomScreenControl;

// The room with the trophies given; an empty pointer for a scene that is
// not the first layer's town.
boost::shared_ptr<SVTrophyRoomScreenControl>
make_sv_trophy_room(logic::BaseScene& scene, const std::vector<Trophies::Trophy>& trophies);

// The home's view of a browsing room: a full-window frame holding the room,
// closed once the room has faded out.
class TrophyRoomHomeView : public TrophyRoomView
{
public:
    explicit TrophyRoomHomeView(const boost::shared_ptr<SVTrophyRoomScreenControl>& room);
    ~TrophyRoomHomeView() override;
    bool is_closed() const override;
    void set_close_callback(const boost::function<void()>& callback) override;
    SVTrophyRoomScreenControl& room() const { return *room_; }

private:
    boost::shared_ptr<SVTrophyRoomScreenControl> room_;
};

// Installs the home's maker: a browsing room over the tasks object's
// trophies. The tasks object's room comes from SVTaskWindowMakers.
void install_trophy_room_makers();

} // namespace orvel::kiln_game::sun_vale
