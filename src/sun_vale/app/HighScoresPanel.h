#pragma once
// orvel::kiln_game::sun_vale::HighScoresPanel: the high-scores window as
// the task winner window's panel. The panel takes the window's place and
// size and carries it, so the owner slides the panel; the window's rows
// move once the panel stands where the window was designed. The hero's
// row is the window's logged-in player's row, and the panel is done once
// the window's exit button was pressed. Main thread only.
#include "sun_vale/info/HighScoresPanelView.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class GameSession;
class HighScoresScreenControl;

class HighScoresPanel : public HighScoresPanelView
{
public:
    // The session is not owned and must outlive the panel.
    explicit HighScoresPanel(GameSession& session);
    ~HighScoresPanel() override;

    int hero_row() override;
    // Rows outside the list (or -1) change nothing.
    void animate_row_move(int from, int to) override;
    bool done() const override;

    HighScoresScreenControl& window() const { return *window_; }

private:
    boost::shared_ptr<HighScoresScreenControl> window_;
};

// The panel for the scene's session; empty when the scene belongs to no
// first-layer session.
boost::shared_ptr<HighScoresPanelView> make_high_scores_panel_for(Scene& scene);

} // namespace orvel::kiln_game::sun_vale
