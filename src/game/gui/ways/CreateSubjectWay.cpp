/*
 * Builds a way between two named points: it numbers the holder's points, copies their links into a
 * graph, runs the path search and turns the ids found back into points. The result is null when
 * there is no holder, either name is unknown or the search fails.
 */
#include "game/gui/ways/CreateSubjectWay.h"

#include <list>
#include <map>
#include <vector>

#include "game/gui/ways/PointsGraph.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/SubjectWaySearch.h"
#include "orvel/Profiler.h"

namespace orvel::kiln_game::gui {

boost::shared_ptr<SubjectWay> create_subject_way(const boost::shared_ptr<SubjectPointsHolder>& ways,
                                                 const std::string& from, const std::string& to,
                                                 const std::set<std::string>* blocked)
{
    ProfileScope scope("create_subject_way");
    if (!ways)
        return {};
    const SubjectPointsHolder::Points& points = ways->points();
    auto from_point = points.find(from);
    auto to_point = points.find(to);
    if (from_point == points.end() || to_point == points.end())
        return {};

    std::map<std::string, PointId> ids;
    std::vector<SubjectPointsHolder::PointPtr> by_id;
    PointsGraph graph;
    for (const auto& entry : points) {
        // The id is also the index in by_id, so the third point gets id 2 and is found at
        // by_id[2].
        const PointId id = PointId(by_id.size());
        ids[entry.first] = id;
        by_id.push_back(entry.second);
        graph.points.insert(id);
    }
    for (const auto& [name, linked] : ways->links()) {
        auto self = ids.find(name);
        // Links from or to a name that is not among the points are skipped.
        if (self == ids.end())
            continue;
        for (const std::string& other : linked) {
            auto neighbour = ids.find(other);
            if (neighbour != ids.end())
                graph.add_link(self->second, neighbour->second,
                               centre_distance(*by_id[self->second], *by_id[neighbour->second]));
        }
    }
    // A null set blocks nothing, and unknown names in it are ignored.
    if (blocked) {
        for (const std::string& name : *blocked) {
            if (auto id = ids.find(name); id != ids.end())
                graph.excluded.insert(id->second);
        }
    }

    std::list<PointId> path;
    // Both names were found above, so these lookups add no entries to ids.
    if (!create_subject_way(path, graph, ids[from], ids[to], nullptr))
        return {};
    boost::shared_ptr<SubjectWay> way(new SubjectWay(from + "_to_" + to));
    std::string previous;
    // For a path a, b, c this sets a as the start, then links b to a and c to b.
    for (PointId id : path) {
        if (previous.empty())
            way->set_start(by_id[id]);
        else
            way->add_link(previous, by_id[id]);
        previous = by_id[id]->name();
    }
    return way;
}

} // namespace orvel::kiln_game::gui
