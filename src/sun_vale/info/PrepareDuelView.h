#pragma once
// What the duel building's panel needs of the duel preparation screen, whose
// class comes with the information screens: a control that slides in over
// the panel, from which the player starts the duel, and that asks to close
// through a flag the panel polls and clears. The screen is made by a
// process-wide maker that the preparation screen's concern installs; until
// then the maker is empty and the panel shows no preparation (the go-duel
// button still checks the hero). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class Scene;

class PrepareDuelView : public orvel::kiln::Control
{
public:
    // Set when the player leaves the preparation without a duel.
    virtual bool close_requested() const = 0;
    virtual void clear_close_request() = 0;
};

// The preparation for a scene under a layout name ("duel" for the duel
// building).
using PrepareDuelMaker =
    boost::function<boost::shared_ptr<PrepareDuelView>(Scene* scene, const std::string& name)>;
PrepareDuelMaker& prepare_duel_maker();

} // namespace orvel::kiln_game::sun_vale
