#pragma once
// The high-score panel that the task winner window slides in when the
// hero's row in the high-score table moved. The panel itself lands with the
// first layer's high-scores screen; until its maker is installed none is
// made and the winner window only remembers the hero's new row, which it
// then reads from the session's high-score table itself. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class Scene;

class HighScoresPanelView : public orvel::kiln::Control
{
public:
    // The hero's row in the table shown (from 0), -1 when not listed.
    virtual int hero_row() = 0;
    // Shows the hero's row moving from one row to the other.
    virtual void animate_row_move(int from, int to) = 0;
    // True once the panel has shown what it had to.
    virtual bool done() const = 0;
};

using HighScoresPanelMaker = boost::function<boost::shared_ptr<HighScoresPanelView>(Scene&)>;

// Empty while no maker is installed.
boost::shared_ptr<HighScoresPanelView> make_high_scores_panel(Scene& scene);
// An empty maker restores the default (no panel).
void set_high_scores_panel_maker(const HighScoresPanelMaker& maker);

// The hero's row in the session's high-score table as the table displays
// it (the logged-in player's game merged in), -1 when the hero is not
// listed or the scene has no session or table.
int hero_high_score_row(Scene& scene);

} // namespace orvel::kiln_game::sun_vale
