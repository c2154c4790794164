/*
 * Holds the one installed maker of high-score panels and looks up the hero's row in the session's
 * table. The lookup does not need a maker or a panel.
 */
#include "sun_vale/info/HighScoresPanelView.h"

#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

namespace {

HighScoresPanelMaker& installed_high_scores_panel_maker()
{
    // Constructed on first use, so it exists whichever of the functions below is called first.
    static HighScoresPanelMaker maker;
    return maker;
}

} // namespace

boost::shared_ptr<HighScoresPanelView> make_high_scores_panel(Scene& scene)
{
    const HighScoresPanelMaker& maker = installed_high_scores_panel_maker();
    return maker ? maker(scene) : boost::shared_ptr<HighScoresPanelView>();
}

void set_high_scores_panel_maker(const HighScoresPanelMaker& maker)
{
    installed_high_scores_panel_maker() = maker;
}

int hero_high_score_row(Scene& scene)
{
    logic::BaseGame* game = scene.owner();
    auto* session = game ? dynamic_cast<GameSession*>(game->owner()) : nullptr;
    if (!session || !session->high_scores())
        return -1;
    HighScoreTable& table = *session->high_scores();
    // The display list is built before it is read, because the search relies on the current flag
    // of its rows.
    table.build_display_list(*session);
    const std::vector<HighScoreRecord>& rows = table.display();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].current)
            return static_cast<int>(i);
    return -1;
}

} // namespace orvel::kiln_game::sun_vale
