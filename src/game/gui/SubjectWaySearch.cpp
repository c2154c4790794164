#include "game/gui/SubjectWaySearch.h"

#include <cfloat>
#include <cmath>
#include <map>

#include "orvel/Profiler.h"

namespace orvel::kiln_game::gui {

namespace {

using Record = SearchCache::Record;

constexpr float kUnreachable = FLT_MAX;

void fill_points(SearchCache& table, const PointsGraph& graph, PointId start, PointId target)
{
    ProfileScope scope("fill_points");
    table.records.clear();
    table.records.reserve(graph.points.size());
    std::map<PointId, Record*> by_id;
    for (PointId id : graph.points) {
        if (graph.excluded.count(id))
            continue;
        Record& record = table.records.emplace_back();
        record.point = id;
        record.distance = id == start ? 0.0f : kUnreachable;
        if (id == start)
            table.start = &record;
        else if (id == target)
            table.target = &record;
        by_id[id] = &record;
    }
    for (Record& record : table.records) {
        auto links = graph.links.find(record.point);
        if (links == graph.links.end())
            continue;
        record.neighbours.reserve(links->second.size());
        record.costs.reserve(links->second.size());
        for (const auto& [neighbour, cost] : links->second) {
            auto found = by_id.find(neighbour);
            if (found == by_id.end())
                continue;
            record.neighbours.push_back(found->second);
            record.costs.push_back(cost);
        }
    }
}

// Settles the nearest unvisited record at each step; the scan over the whole
// table keeps the lowest id first on equal distances.
void compute_distances(SearchCache& table)
{
    for (;;) {
        Record* nearest = nullptr;
        for (Record& record : table.records) {
            if (!record.visited && (!nearest || record.distance < nearest->distance))
                nearest = &record;
        }
        if (!nearest)
            return;
        if (nearest->distance != kUnreachable) {
            for (std::size_t i = 0; i < nearest->neighbours.size(); ++i) {
                const float through = nearest->distance + nearest->costs[i];
                if (nearest->neighbours[i]->distance > through)
                    nearest->neighbours[i]->distance = through;
            }
        }
        nearest->visited = true;
    }
}

// Depth first from the target back to the start: a branch that does not
// reach the start leaves nothing in the chain. Every step goes to a strictly
// smaller distance, so the walk ends. A record from which the start cannot
// be reached fails the same way from every branch, so it is tried once
// (`dead`, by record index): equal-length detours through zero-cost links
// cannot make the walk exponential.
bool collect_back(const SearchCache& table, const Record& record, std::vector<const Record*>& chain,
                  std::vector<bool>& dead)
{
    chain.push_back(&record);
    // Only the start ends the walk: a point joined to it by a zero-cost link
    // also has distance 0, and a chain ending there would not begin at the
    // start.
    if (&record == table.start)
        return true;
    for (std::size_t i = 0; i < record.neighbours.size(); ++i) {
        const Record& neighbour = *record.neighbours[i];
        const float d = record.distance - neighbour.distance;
        if (d > 0 && std::fabs(d - record.costs[i]) < 0.01f &&
            !dead[std::size_t(&neighbour - table.records.data())] && collect_back(table, neighbour, chain, dead))
            return true;
    }
    dead[std::size_t(&record - table.records.data())] = true;
    chain.pop_back();
    return false;
}

} // namespace

bool create_subject_way(std::list<PointId>& way, const PointsGraph& graph, PointId start, PointId target,
                        SearchCache* cache)
{
    ProfileScope scope("create_subject_way");
    way.clear();
    SearchCache fresh;
    SearchCache& table = cache ? *cache : fresh;
    if (!table.start || table.start->point != start) {
        table.records.clear();
        table.start = nullptr;
        table.target = nullptr;
    }
    if (table.records.empty()) {
        fill_points(table, graph, start, target);
        compute_distances(table);
    } else {
        ProfileScope lookup("create_subject_way::cached_find_point_to");
        table.target = nullptr;
        for (Record& record : table.records) {
            if (record.point == target) {
                table.target = &record;
                break;
            }
        }
    }
    if (!table.start || !table.target)
        return false;
    std::vector<const Record*> chain;
    std::vector<bool> dead(table.records.size(), false);
    collect_back(table, *table.target, chain, dead);
    if (chain.empty() || chain.back() != table.start)
        return false;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        way.push_back((*at)->point);
    return true;
}

} // namespace orvel::kiln_game::gui
