#pragma once
// The high-score table of the first layer (read from and kept in the
// high-scores folder), as the session holds it: made when the session is
// made, through the maker the first layer installs in GameLayerHooks, and
// freed when the session goes, after the current player's profile was
// written. The table's own operations belong to the screens that show it.

namespace orvel::kiln_game::sun_vale {

class HighScoreTable
{
public:
    virtual ~HighScoreTable() = default;
};

} // namespace orvel::kiln_game::sun_vale
