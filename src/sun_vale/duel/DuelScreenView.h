#pragma once
// What the duel opponents object needs of the duel screen, whose class comes
// with the duel screen's own concern: the maker of the screen for a scene
// (process-wide, empty until that concern installs it; without it no duel
// opens) and the screen's "closed" flag, set once the player has dismissed
// the duel's result. Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class DuelScreenView
{
public:
    virtual ~DuelScreenView() = default;
    virtual bool closed() const = 0;
};

using DuelScreenMaker = boost::function<boost::shared_ptr<orvel::kiln::Control>(Scene* scene)>;
DuelScreenMaker& duel_screen_maker();

} // namespace orvel::kiln_game::sun_vale
