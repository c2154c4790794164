#pragma once
// orvel::kiln_game::gui::DialogPageActionDispatcher: how a dialog runs the
// action lists of its pages and tests the conditions of its answers without
// knowing the game layer above: that layer implements it over its scene and
// gives it to the dialog manager with each pushed dialog. `busy` is set by
// the dialog control for the length of one dispatch_actions call, so that an
// implementation can tell a page's own actions from others. Held by
// boost::shared_ptr. Main thread only.

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

#include "orvel/Object.h"

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogPageActionDispatcher : public orvel::io::Object
{
public:
    using ActionList = std::list<boost::shared_ptr<orvel::kiln_game::NamedProperties>>;

    ~DialogPageActionDispatcher() override = default;

    // Runs the records in order (the records are read, not run, by the
    // dialog's action-list reader).
    virtual void dispatch_actions(const ActionList& actions) = 0;
    // Whether the conditions node at the path holds; without a condition
    // language everything holds.
    virtual bool check_conditions(const std::string&) { return true; }

    bool busy = false;
};

} // namespace orvel::kiln_game::gui
