#pragma once
// What the final screen and the task-winner screen need of the high-scores
// window: a control that the owner attaches and slides in from above, and
// polls for its exit button. The window itself comes with the high-scores
// screen; until it is installed (set_high_scores_window_maker) no window is
// made and the owners take their "no window" path. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class GameSession;

class HighScoresWindowView : public orvel::kiln::Control
{
public:
    // Set by the exit button; never cleared.
    virtual bool exit_pressed() const = 0;
    // Where the window stands in its design (its position when built).
    virtual orvel::math::Point2<int> layout_position() const = 0;
};

using HighScoresWindowMaker = boost::function<boost::shared_ptr<HighScoresWindowView>(GameSession&)>;

// An empty maker restores the default, which makes nothing.
void set_high_scores_window_maker(const HighScoresWindowMaker& maker);
boost::shared_ptr<HighScoresWindowView> make_high_scores_window(GameSession& session);

} // namespace orvel::kiln_game::sun_vale
