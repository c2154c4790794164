#pragma once
// The shortest chain of way points between two points of a PointsGraph
// (Dijkstra over the float link costs). The distance table of one start
// point can be kept in a SearchCache and reused for further targets from the
// same start; the cache is keyed by the start alone and does not notice
// changes of the graph, so a caller that changes the graph drops its cache.
//
// Ties: among unsettled points of equal distance the lowest id is settled
// first; the chain is collected backwards from the target, each step taking
// the lowest-id neighbour that lies on a shortest chain (its distance is
// smaller by the link cost, within 0.01) and still leads to the start.
// Main thread only.

#include <list>
#include <vector>

#include "game/gui/ways/PointsGraph.h"

namespace orvel::kiln_game::gui {

struct SearchCache
{
    struct Record
    {
        PointId point = 0;
        bool visited = false;
        // 3.4028235e38 (the largest float): not reachable from the start.
        float distance = 0;
        // The records of the usable neighbours in ascending id, and the link
        // cost to each of them.
        std::vector<Record*> neighbours;
        std::vector<float> costs;
    };

    // One record per usable point in ascending id. The table reserves room
    // for every point before it fills, so records never move while they
    // point at each other.
    std::vector<Record> records;
    Record* start = nullptr;
    // The last target looked up.
    Record* target = nullptr;
};

// Empties `way` first. True when a chain exists: `way` then holds the ids
// from `start` to `target`, both included. An unknown or excluded start or
// target, or an unreachable target, gives false. `cache` may be null; a
// cache that belongs to another start is rebuilt.
bool create_subject_way(std::list<PointId>& way, const PointsGraph& graph, PointId start, PointId target,
                        SearchCache* cache);

} // namespace orvel::kiln_game::gui
