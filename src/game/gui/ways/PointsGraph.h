#pragma once
// orvel::kiln_game::gui::PointsGraph: the graph the subject-way search walks.
// Its vertices are point ids (the caller numbers its way points 0, 1, 2 ...
// in the order of its point list); links carry a float cost and are entered
// in both directions. Every container is ordered by ascending id, and that
// order decides every tie of the search. The caller fills `points` and
// `excluded` itself; the search only reads the graph.

#include <cstdint>
#include <map>
#include <set>

namespace orvel::kiln_game::gui {

using PointId = std::uint32_t;

struct PointsGraph
{
    std::set<PointId> points;
    std::map<PointId, std::map<PointId, float>> links;
    // Points a route must neither pass through, start nor end at.
    std::set<PointId> excluded;

    // Sets the cost of a->b and of b->a, overwriting an existing cost.
    void add_link(PointId a, PointId b, float cost);
};

} // namespace orvel::kiln_game::gui
