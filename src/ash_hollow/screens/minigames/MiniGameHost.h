#pragma once
// orvel::kiln_game::ash_hollow::MiniGameHost: a building screen's side of
// its mini-game. start makes the panel for a name with its callback and
// attaches it to the screen, replacing a running one without its actions;
// update, once a frame, turns a completed game into a left one, runs the
// "on_complete" actions of a completed game once and drops the panel of a
// game that was left. Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AHMiniGameCallback;
class BaseMiniGameControl;

class MiniGameHost
{
public:
    MiniGameHost() = default;
    ~MiniGameHost();
    MiniGameHost(const MiniGameHost&) = delete;
    MiniGameHost& operator=(const MiniGameHost&) = delete;

    // The "start_mini_game" action's "name": an empty one starts nothing.
    void start(sun_vale::Scene* scene, const std::string& name, orvel::kiln::Control& screen);
    void update();

    const boost::shared_ptr<BaseMiniGameControl>& control() const { return control_; }
    const boost::shared_ptr<AHMiniGameCallback>& callback() const { return callback_; }

private:
    void drop();

    boost::shared_ptr<BaseMiniGameControl> control_;
    boost::shared_ptr<AHMiniGameCallback> callback_;
};

} // namespace orvel::kiln_game::ash_hollow
