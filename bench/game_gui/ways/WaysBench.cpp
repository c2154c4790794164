// Route queries over a town-sized way network: the subject-way search next
// to Boost.Graph's dijkstra_shortest_paths on the same graph. Every query's
// route length is checked against the reference's distance.

#include "BenchCommon.h"

#include "game/gui/ways/PointsGraph.h"
#include "game/gui/ways/SubjectWaySearch.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <random>
#include <utility>
#include <vector>

namespace {

using orvel::kiln_game::gui::PointId;
using orvel::kiln_game::gui::PointsGraph;
using orvel::kiln_game::gui::SearchCache;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;

constexpr PointId kPoints = 500;
// Counts all links, the 499 of the chain included, so 1001 come from the random pairs.
constexpr int kLinks = 1500;
constexpr int kQueries = 1000;

// Holds the same network twice, once for each search. Vertices of the vecS graph are numbered from
// 0, so a PointId serves as a Boost vertex without translation.
struct Network
{
    PointsGraph graph;
    BoostGraph reference{kPoints};
    std::vector<std::pair<PointId, PointId>> queries;
};

// Points on a 2000 x 1500 map; a chain through all of them keeps the network
// connected, the other links join near neighbours, as way points are linked.
Network make_network()
{
    Network net;
    std::mt19937 random(28);
    std::uniform_int_distribution<int> x(0, 2000);
    std::uniform_int_distribution<int> y(0, 1500);
    std::vector<std::pair<int, int>> at;
    for (PointId i = 0; i < kPoints; ++i) {
        at.emplace_back(x(random), y(random));
        net.graph.points.insert(i);
    }
    // The weight is the straight distance between the points, 500 for a step of 300 by 400. It is
    // never negative, which Dijkstra's algorithm requires.
    auto cost = [&](PointId a, PointId b) {
        const float dx = float(at[a].first - at[b].first);
        const float dy = float(at[a].second - at[b].second);
        return std::sqrt(dx * dx + dy * dy);
    };
    int links = 0;
    // Adds a link to both graphs with the same weight, or to neither. Self links and repeats are
    // refused without being counted, so the loop below runs until 1500 links have really been
    // added.
    auto link = [&](PointId a, PointId b) {
        if (a == b || (net.graph.links.count(a) && net.graph.links[a].count(b)))
            return;
        net.graph.add_link(a, b, cost(a, b));
        boost::add_edge(a, b, cost(a, b), net.reference);
        ++links;
    };
    for (PointId i = 1; i < kPoints; ++i)
        link(i - 1, i);
    std::uniform_int_distribution<PointId> any(0, kPoints - 1);
    while (links < kLinks) {
        const PointId a = any(random);
        // Starting from a itself covers the case where all twelve draws hit a: link() then refuses
        // the pair and the outer loop tries again.
        PointId best = a;
        float nearest = 1e30f;
        for (int tries = 0; tries < 12; ++tries) {
            const PointId b = any(random);
            if (b != a && cost(a, b) < nearest) {
                nearest = cost(a, b);
                best = b;
            }
        }
        link(a, best);
    }
    for (int q = 0; q < kQueries; ++q)
        net.queries.emplace_back(any(random), any(random));
    return net;
}

float route_length(const PointsGraph& graph, const std::list<PointId>& route)
{
    float total = 0;
    for (auto at = route.begin(); at != route.end() && std::next(at) != route.end(); ++at)
        total += graph.links.at(*at).at(*std::next(at));
    return total;
}

// Sums of the route lengths, or -1 for a route missing.
double ours(const Network& net, std::vector<float>& lengths, bool by_start)
{
    lengths.assign(net.queries.size(), -1);
    // The cache lives for one call, so each timed pass starts with it empty and pays for filling
    // it.
    SearchCache cache;
    std::list<PointId> route;
    double total = 0;
    for (std::size_t q = 0; q < net.queries.size(); ++q) {
        const auto [from, to] = net.queries[q];
        if (create_subject_way(route, net.graph, from, to, by_start ? &cache : nullptr)) {
            lengths[q] = route_length(net.graph, route);
            // Only found routes add to the total. A query from a point to itself that yields no
            // route is entered as length 0 to match the reference; other missing routes keep their
            // -1.
            total += lengths[q];
        } else if (from == to) {
            lengths[q] = 0;
        }
    }
    return total;
}

// Runs Boost's search for each query, or once per run of equal starts when by_start is set. That
// mode gains only if the queries are sorted by start: 1000 queries over 500 points then need at
// most 500 searches.
double reference(const Network& net, std::vector<float>& lengths, bool by_start)
{
    lengths.assign(net.queries.size(), -1);
    std::vector<float> distance(kPoints);
    std::vector<BoostGraph::vertex_descriptor> previous(kPoints);
    double total = 0;
    // Valid ids end at kPoints - 1, so this value matches no start and the first query always
    // searches.
    PointId searched = kPoints;
    for (std::size_t q = 0; q < net.queries.size(); ++q) {
        const auto [from, to] = net.queries[q];
        if (!by_start || searched != from) {
            boost::dijkstra_shortest_paths(
                net.reference, from, boost::predecessor_map(previous.data()).distance_map(distance.data()));
            searched = from;
        }
        // The route itself, as the walker would need it.
        std::vector<PointId> route;
        // Walks the predecessors back from the goal, so the route comes out reversed. The walk
        // ends because the chain makes each point reachable; an unreachable one would be its own
        // predecessor and the loop would not stop.
        for (PointId at = to; at != from; at = PointId(previous[at]))
            route.push_back(at);
        route.push_back(from);
        bench::keep(route);
        lengths[q] = distance[to];
        total += distance[to];
    }
    return total;
}

} // namespace

// Route queries next to Boost.Graph; non-zero when a route length differs.
int bench_ways()
{
    const Network net = make_network();
    std::printf("way network: %u points, %d links, %d queries\n", kPoints, kLinks, kQueries);

    for (bool by_start : {false, true}) {
        Network sorted = net;
        // Pairs sort by start first, which brings queries with the same start together for both
        // caches.
        if (by_start)
            std::sort(sorted.queries.begin(), sorted.queries.end());
        std::vector<float> our_lengths;
        std::vector<float> reference_lengths;
        ours(sorted, our_lengths, by_start);
        reference(sorted, reference_lengths, by_start);
        int mismatches = 0;
        for (std::size_t q = 0; q < our_lengths.size(); ++q) {
            // The two sides may add the same weights in a different order, so float rounding is
            // allowed for, growing with the length: 0.01 for short routes and 0.03 at 2000. A
            // missing route, marked -1, always exceeds this, because reference lengths are not
            // negative.
            if (std::fabs(our_lengths[q] - reference_lengths[q]) >
                0.01f * (1 + reference_lengths[q] / 1000)) {
                // Counts each difference but prints only the first five.
                if (++mismatches <= 5)
                    std::printf("route %u -> %u: ours %.3f reference %.3f\n", sorted.queries[q].first,
                                sorted.queries[q].second, our_lengths[q], reference_lengths[q]);
            }
        }
        std::printf("%s: %d of %d route lengths differ\n", by_start ? "cached by start" : "fresh", mismatches,
                    kQueries);
        // Times are reported only for a mode whose lengths agree, so a fast but different answer
        // yields no figure.
        if (mismatches)
            return 1;
        // The timed runs overwrite this vector and leave the checked lengths alone.
        std::vector<float> scratch;
        const double our_time = bench::best_seconds([&] { bench::keep(ours(sorted, scratch, by_start)); }, 3);
        const double reference_time =
            bench::best_seconds([&] { bench::keep(reference(sorted, scratch, by_start)); }, 3);
        bench::report(by_start ? "route_queries_cached_by_start" : "route_queries_500_points", our_time,
                      reference_time);
    }
    return 0;
}
