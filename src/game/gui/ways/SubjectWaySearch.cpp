#include "game/gui/ways/SubjectWaySearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

#include "orvel/Profiler.h"

namespace orvel::kiln_game::gui {

namespace {

using Record = SearchCache::Record;

constexpr float kUnreachable = FLT_MAX;

// The record of the id in the table (ascending ids), or null.
Record* find_record(SearchCache& table, PointId id)
{
    auto found = std::lower_bound(table.records.begin(), table.records.end(), id,
                                  [](const Record& record, PointId value) { return record.point < value; });
    return found != table.records.end() && found->point == id ? &*found : nullptr;
}

void fill_points(SearchCache& table, const PointsGraph& graph, PointId start, PointId target)
{
    ProfileScope scope("fill_points");
    table.records.clear();
    table.records.reserve(graph.points.size());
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
    }
    // The caller's ids are 0, 1, 2 ...: look neighbours up by id directly
    // then, by binary search over the table otherwise.
    std::vector<Record*> by_id;
    if (!graph.points.empty() && *graph.points.rbegin() < 4 * graph.points.size() + 64) {
        by_id.assign(std::size_t(*graph.points.rbegin()) + 1, nullptr);
        for (Record& record : table.records)
            by_id[record.point] = &record;
    }
    for (Record& record : table.records) {
        auto links = graph.links.find(record.point);
        if (links == graph.links.end())
            continue;
        record.neighbours.reserve(links->second.size());
        record.costs.reserve(links->second.size());
        for (const auto& [neighbour, cost] : links->second) {
            Record* found = by_id.empty()              ? find_record(table, neighbour)
                            : neighbour < by_id.size() ? by_id[neighbour]
                                                       : nullptr;
            if (!found)
                continue;
            record.neighbours.push_back(found);
            record.costs.push_back(cost);
        }
    }
}

// Settles the nearest unvisited record at each step, the lowest id first on
// equal distances. A heap ordered by (distance, position in the table)
// yields the same order as scanning the whole table for the minimum; stale
// entries (the record was lowered or settled since) are skipped. Records the
// start cannot reach are settled last without relaxing anything, so they are
// only marked.
void compute_distances(SearchCache& table)
{
    using Entry = std::pair<float, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    Record* const first = table.records.data();
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        if (first[i].distance != kUnreachable)
            open.emplace(first[i].distance, i);
    }
    while (!open.empty()) {
        const auto [distance, index] = open.top();
        open.pop();
        Record& nearest = first[index];
        if (nearest.visited || distance != nearest.distance)
            continue;
        for (std::size_t i = 0; i < nearest.neighbours.size(); ++i) {
            Record& neighbour = *nearest.neighbours[i];
            const float through = nearest.distance + nearest.costs[i];
            if (neighbour.distance > through) {
                neighbour.distance = through;
                if (!neighbour.visited)
                    open.emplace(through, std::size_t(&neighbour - first));
            }
        }
        nearest.visited = true;
    }
    for (Record& record : table.records)
        record.visited = true;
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
            !dead[std::size_t(&neighbour - table.records.data())] &&
            collect_back(table, neighbour, chain, dead))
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
        table.target = find_record(table, target);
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
