// The subject-way search over a points graph: shortest chains, ties, the
// 0.01 tolerance, excluded points and the per-start cache.

#include "game/gui/ways/PointsGraph.h"
#include "game/gui/ways/SubjectWaySearch.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <vector>

namespace {

using orvel::kiln_game::gui::create_subject_way;
using orvel::kiln_game::gui::PointId;
using orvel::kiln_game::gui::PointsGraph;
using orvel::kiln_game::gui::SearchCache;

PointsGraph graph_of(PointId count)
{
    PointsGraph graph;
    for (PointId id = 0; id < count; ++id)
        graph.points.insert(id);
    return graph;
}

std::vector<PointId> way(const PointsGraph& graph, PointId from, PointId to, SearchCache* cache = nullptr)
{
    std::list<PointId> found{99};
    const bool ok = create_subject_way(found, graph, from, to, cache);
    EXPECT_EQ(ok, !found.empty());
    return std::vector<PointId>(found.begin(), found.end());
}

TEST(SubjectWaySearch, ShortestChainAndTies)
{
    // 0 - 1 - 3 costs 5 + 5; 0 - 2 - 3 costs 4 + 6: equal lengths. Walking
    // back from 3 the lower id (1) lies on a shortest chain first.
    PointsGraph graph = graph_of(5);
    graph.add_link(0, 1, 5);
    graph.add_link(1, 3, 5);
    graph.add_link(0, 2, 4);
    graph.add_link(2, 3, 6);
    EXPECT_EQ(way(graph, 0, 3), (std::vector<PointId>{0, 1, 3}));
    EXPECT_EQ(way(graph, 3, 0), (std::vector<PointId>{3, 1, 0}));

    // A chain shorter by more than the tolerance wins.
    graph.add_link(2, 3, 5.9f);
    EXPECT_EQ(way(graph, 0, 3), (std::vector<PointId>{0, 2, 3}));
    // Within 0.01 both neighbours lie on a shortest chain: the lower id is taken.
    graph.add_link(2, 3, 5.995f);
    EXPECT_EQ(way(graph, 0, 3), (std::vector<PointId>{0, 1, 3}));

    // Unknown, unreachable (4 has no links) and self targets give nothing.
    EXPECT_TRUE(way(graph, 0, 4).empty());
    EXPECT_TRUE(way(graph, 0, 7).empty());
    EXPECT_TRUE(way(graph, 7, 0).empty());
    EXPECT_TRUE(way(graph, 2, 2).empty());
    // add_link overwrites both directions.
    EXPECT_FLOAT_EQ(graph.links[3][2], 5.995f);
}

TEST(SubjectWaySearch, ExcludedPointsAreNeitherStepsNorEnds)
{
    PointsGraph graph = graph_of(4);
    graph.add_link(0, 1, 1);
    graph.add_link(1, 2, 1);
    graph.add_link(0, 3, 5);
    graph.add_link(3, 2, 5);
    EXPECT_EQ(way(graph, 0, 2), (std::vector<PointId>{0, 1, 2}));
    graph.excluded.insert(1);
    EXPECT_EQ(way(graph, 0, 2), (std::vector<PointId>{0, 3, 2}));
    EXPECT_TRUE(way(graph, 0, 1).empty());
    EXPECT_TRUE(way(graph, 1, 2).empty());
    graph.excluded.insert(3);
    EXPECT_TRUE(way(graph, 0, 2).empty());
}

TEST(SubjectWaySearch, ZeroCostLinksAreNeverFollowedBack)
{
    // 1 lies on 0's spot: reachable with distance 0, but the walk back needs
    // a step to a strictly smaller distance.
    PointsGraph graph = graph_of(3);
    graph.add_link(0, 1, 0);
    graph.add_link(1, 2, 3);
    EXPECT_TRUE(way(graph, 0, 1).empty());
    EXPECT_TRUE(way(graph, 0, 2).empty());
    EXPECT_EQ(way(graph, 2, 1), (std::vector<PointId>{2, 1}));
}

TEST(SubjectWaySearch, TheCacheKeepsOneStartsDistances)
{
    PointsGraph graph = graph_of(4);
    graph.add_link(0, 1, 2);
    graph.add_link(1, 2, 2);
    graph.add_link(2, 3, 2);
    SearchCache cache;
    EXPECT_EQ(way(graph, 0, 3, &cache), (std::vector<PointId>{0, 1, 2, 3}));
    ASSERT_NE(cache.start, nullptr);
    EXPECT_EQ(cache.records.size(), 4u);
    EXPECT_FLOAT_EQ(cache.records[3].distance, 6);
    const SearchCache::Record* first = cache.records.data();

    // A change of the graph goes unnoticed while the start stays: the table
    // is only looked up, not rebuilt.
    graph.add_link(0, 3, 1);
    EXPECT_EQ(way(graph, 0, 2, &cache), (std::vector<PointId>{0, 1, 2}));
    EXPECT_EQ(way(graph, 0, 3, &cache), (std::vector<PointId>{0, 1, 2, 3}));
    EXPECT_EQ(cache.records.data(), first);
    EXPECT_EQ(cache.target->point, 3u);
    // The start asked as target of its own table is that one point.
    EXPECT_EQ(way(graph, 0, 0, &cache), (std::vector<PointId>{0}));
    EXPECT_TRUE(way(graph, 0, 9, &cache).empty());
    EXPECT_EQ(cache.target, nullptr);

    // Another start rebuilds the table and sees the new link.
    EXPECT_EQ(way(graph, 3, 0, &cache), (std::vector<PointId>{3, 0}));
    EXPECT_EQ(cache.start->point, 3u);
    EXPECT_EQ(way(graph, 0, 3, &cache), (std::vector<PointId>{0, 3}));
}

TEST(SubjectWaySearch, LowestIdSettledFirstOnEqualDistances)
{
    // 1 and 2 are both at distance 1; settling 1 first gives 3 its distance
    // through 1, and the walk back then still prefers the lowest id.
    PointsGraph graph = graph_of(4);
    graph.add_link(0, 2, 1);
    graph.add_link(0, 1, 1);
    graph.add_link(2, 3, 1);
    graph.add_link(1, 3, 1);
    SearchCache cache;
    EXPECT_EQ(way(graph, 0, 3, &cache), (std::vector<PointId>{0, 1, 3}));
    for (const SearchCache::Record& record : cache.records)
        EXPECT_TRUE(record.visited);
    EXPECT_FLOAT_EQ(cache.records[3].distance, 2);
}

TEST(SubjectWaySearch, DeadEndsAreTriedOnce)
{
    // Two layers x_i, y_i (ids 2i-1, 2i) fully cross-linked at cost 1, whose
    // first layer hangs on a_1 by zero-cost links: every node there looks
    // like a shortest-chain step but none leads to the start. The target T
    // is reached as early through them as through the real chain
    // S, a_1 .. a_n. Trying each dead end once keeps the walk back linear
    // (2^n steps otherwise).
    const PointId n = 60;
    const PointId S = 0;
    auto x = [](PointId i) { return 2 * i - 1; };
    auto y = [](PointId i) { return 2 * i; };
    auto a = [](PointId i) { return 2 * n + i; };
    const PointId T = 3 * n + 1;
    PointsGraph graph = graph_of(T + 1);
    graph.add_link(S, a(1), 1);
    for (PointId i = 1; i < n; ++i) {
        graph.add_link(a(i), a(i + 1), 1);
        graph.add_link(x(i), x(i + 1), 1);
        graph.add_link(x(i), y(i + 1), 1);
        graph.add_link(y(i), x(i + 1), 1);
        graph.add_link(y(i), y(i + 1), 1);
    }
    graph.add_link(x(1), a(1), 0);
    graph.add_link(y(1), a(1), 0);
    graph.add_link(a(n), T, 1);
    graph.add_link(x(n), T, 1);
    graph.add_link(y(n), T, 1);
    std::vector<PointId> expected{S};
    for (PointId i = 1; i <= n; ++i)
        expected.push_back(a(i));
    expected.push_back(T);
    EXPECT_EQ(way(graph, S, T), expected);
}

// The search as a plain table scan: the reference the search must match
// result for result, ties included.
std::vector<PointId> scan_reference(const PointsGraph& graph, PointId start, PointId target)
{
    std::map<PointId, float> distance;
    std::map<PointId, bool> visited;
    for (PointId id : graph.points) {
        if (!graph.excluded.count(id))
            distance[id] = id == start ? 0.0f : FLT_MAX;
    }
    if (!distance.count(start) || !distance.count(target) || start == target)
        return {};
    auto neighbours = [&](PointId id) {
        std::vector<std::pair<PointId, float>> out;
        if (graph.links.count(id)) {
            for (const auto& [other, cost] : graph.links.at(id)) {
                if (distance.count(other))
                    out.emplace_back(other, cost);
            }
        }
        return out;
    };
    for (;;) {
        PointId nearest = 0;
        bool any = false;
        for (const auto& [id, d] : distance) {
            if (!visited[id] && (!any || d < distance[nearest])) {
                nearest = id;
                any = true;
            }
        }
        if (!any)
            break;
        if (distance[nearest] != FLT_MAX) {
            for (const auto& [other, cost] : neighbours(nearest)) {
                if (distance[other] > distance[nearest] + cost)
                    distance[other] = distance[nearest] + cost;
            }
        }
        visited[nearest] = true;
    }
    std::vector<PointId> chain;
    std::function<bool(PointId)> back = [&](PointId id) {
        chain.push_back(id);
        if (id == start)
            return true;
        for (const auto& [other, cost] : neighbours(id)) {
            const float d = distance[id] - distance[other];
            if (d > 0 && std::fabs(d - cost) < 0.01f && back(other))
                return true;
        }
        chain.pop_back();
        return false;
    };
    if (!back(target))
        return {};
    return std::vector<PointId>(chain.rbegin(), chain.rend());
}

TEST(SubjectWaySearch, MatchesTheTableScanOnTiedGraphs)
{
    // Small integer costs (zero included) make many equal distances.
    std::mt19937 random(208);
    for (int round = 0; round < 200; ++round) {
        const PointId count = 2 + random() % 25;
        PointsGraph graph;
        for (PointId id = 0; id < count; ++id)
            graph.points.insert(id * 3 % 7 == 0 ? id + 1000 : id);
        std::vector<PointId> ids(graph.points.begin(), graph.points.end());
        const int links = int(random() % (3 * count));
        for (int i = 0; i < links; ++i)
            graph.add_link(ids[random() % count], ids[random() % count],
                           float(random() % 4) + (random() % 3) * 0.004f);
        if (random() % 3 == 0)
            graph.excluded.insert(ids[random() % count]);
        SearchCache cache;
        for (int query = 0; query < 6; ++query) {
            const PointId from = ids[random() % count];
            const PointId to = ids[random() % count];
            SCOPED_TRACE(testing::Message() << "round " << round << ": " << from << " -> " << to);
            if (from != to) {
                EXPECT_EQ(way(graph, from, to), scan_reference(graph, from, to));
            }
            // The cache answers as a fresh search, except for its own start.
            if (!cache.start || cache.start->point != from || from != to) {
                EXPECT_EQ(way(graph, from, to, &cache), way(graph, from, to));
            }
        }
    }
}

} // namespace
