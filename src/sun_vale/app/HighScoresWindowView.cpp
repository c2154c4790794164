/*
 * Keeps one maker function for the whole program and calls it on request, returning an empty
 * pointer while none is set.
 */
#include "sun_vale/app/HighScoresWindowView.h"

namespace orvel::kiln_game::sun_vale {

namespace {

HighScoresWindowMaker& installed_high_scores_window_maker()
{
    // Built on first use, so a maker can be installed even during the construction of globals.
    static HighScoresWindowMaker maker;
    return maker;
}

} // namespace

void set_high_scores_window_maker(const HighScoresWindowMaker& maker)
{
    installed_high_scores_window_maker() = maker;
}

boost::shared_ptr<HighScoresWindowView> make_high_scores_window(GameSession& session)
{
    const HighScoresWindowMaker& maker = installed_high_scores_window_maker();
    return maker ? maker(session) : boost::shared_ptr<HighScoresWindowView>();
}

} // namespace orvel::kiln_game::sun_vale
