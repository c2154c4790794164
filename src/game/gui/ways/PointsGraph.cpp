/*
 * Stores an undirected link as two entries of equal cost.
 */
#include "game/gui/ways/PointsGraph.h"

namespace orvel::kiln_game::gui {

void PointsGraph::add_link(PointId a, PointId b, float cost)
{
    links[a][b] = cost;
    links[b][a] = cost;
}

} // namespace orvel::kiln_game::gui
