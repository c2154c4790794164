/*
 * Wraps the high-scores window in a panel that its owner can slide, and forwards row moves and the
 * exit state. The factory makes a panel only for a scene whose game belongs to a GameSession.
 */
#include "sun_vale/app/HighScoresPanel.h"

#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "sun_vale/app/HighScoresRecordsControl.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

HighScoresPanel::HighScoresPanel(GameSession& session)
    : window_(boost::make_shared<HighScoresScreenControl>(&session))
{
    // The position is saved before the window moves to the panel's origin. A window designed at
    // (200, 80) puts the panel there and itself at (0, 0); carried_by still needs the old place.
    const orvel::math::Point2<int> layout = window_->position();
    set_position(layout);
    set_dimensions(window_->dimensions());
    window_->set_position({0, 0});
    attach(window_.get());
    window_->carried_by(*this, layout);
}

HighScoresPanel::~HighScoresPanel()
{
    window_->detach();
}

int HighScoresPanel::hero_row()
{
    return window_->records().current_row();
}

void HighScoresPanel::animate_row_move(int from, int to)
{
    // Cast to unsigned, -1 would become a huge row number, so negative rows are dropped first.
    if (from < 0 || to < 0)
        return;
    window_->animate_record_change(static_cast<unsigned>(from), static_cast<unsigned>(to));
}

bool HighScoresPanel::done() const
{
    return window_->exit_pressed();
}

boost::shared_ptr<HighScoresPanelView> make_high_scores_panel_for(Scene& scene)
{
    logic::BaseGame* game = scene.owner();
    // The cast also gives null for an owner of another type, which ends in the same empty result
    // as no game.
    auto* session = game ? dynamic_cast<GameSession*>(game->owner()) : nullptr;
    if (!session)
        return {};
    return boost::make_shared<HighScoresPanel>(*session);
}

} // namespace orvel::kiln_game::sun_vale
