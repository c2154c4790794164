// The task-race rivals on the town map when their target cannot be reached:
// 10 rivals whose only open destination stands on a way point without links
// in a 300-point way network, over 1,000 frames of the visualizer, next to
// Boost.Graph's dijkstra_shortest_paths run once per rival and frame on the
// same network, which is what asking for the route anew every frame would
// cost at least.

#include "BenchCommon.h"
#include "SunValeBenchCases.h"

#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/map/OpponentActionsVisualizerSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace orvel::kiln_game;

using OpponentsBenchGraph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, float>>;

// Compares the visualizer's handling of an unreachable destination with repeated Dijkstra searches
// over one generated network. The network is written out as a scene description for the game side
// and turned into a weighted graph for the reference, so both work on the same points and links.
// The game side needs its property manager registered before the scene is built, and its objects
// removed before that manager and the temporary folder go. Rivals times frames gives 10,000
// searches in each reference run.
constexpr int opponents_bench_points = 300;
constexpr int opponents_bench_rivals = 10;
constexpr int opponents_bench_frames = 1000;

// The index into `at` is the point's number everywhere: in the links, in the names p_0 to p_299
// and as the graph's vertex.
struct OpponentsBenchNetwork
{
    std::vector<std::pair<int, int>> at;
    std::vector<std::pair<int, int>> links;
};

// A chain through the points keeps them connected; more links join near
// neighbours. The last point stays without links: the island.
OpponentsBenchNetwork opponents_bench_network()
{
    OpponentsBenchNetwork net;
    // The fixed seed gives the same network on every run with the same standard library, which
    // keeps results comparable.
    std::mt19937 random(55);
    std::uniform_int_distribution<int> x(0, 2000);
    std::uniform_int_distribution<int> y(0, 1500);
    for (int i = 0; i < opponents_bench_points; ++i)
        net.at.emplace_back(x(random), y(random));
    // Joins 0-1 up to 297-298, which makes 298 links and leaves out point 299.
    for (int i = 1; i < opponents_bench_points - 1; ++i)
        net.links.emplace_back(i - 1, i);
    // The upper bound is 298, so no random link can touch the island either; raising it would make
    // the destination reachable.
    std::uniform_int_distribution<int> any(0, opponents_bench_points - 2);
    // The chain counts towards the total of 900, so 602 links are drawn at random. A pair that
    // repeats is kept, while a point paired with itself is drawn again.
    while (net.links.size() < std::size_t(opponents_bench_points * 3)) {
        const int a = any(random);
        const int b = any(random);
        if (a != b)
            net.links.emplace_back(a, b);
    }
    return net;
}

std::string opponents_bench_description(const OpponentsBenchNetwork& net)
{
    std::string names;
    std::string points;
    std::vector<std::string> linked(net.at.size());
    // Each link is listed once, under its first end. Links 0-1 and 0-57 give point 0 the list
    // "p_1; p_57", and a point that starts no link gets an empty list.
    for (const auto& [a, b] : net.links)
        linked[a] += (linked[a].empty() ? "p_" : "; p_") + std::to_string(b);
    for (std::size_t i = 0; i < net.at.size(); ++i) {
        names += (i ? "; p_" : "p_") + std::to_string(i);
        points += "<p_" + std::to_string(i) + " position=\"" + std::to_string(net.at[i].first) + "; " +
                  std::to_string(net.at[i].second) + "\" dimensions=\"0; 0\" linked_points=\"" + linked[i] +
                  "\"/>";
    }
    std::string rivals;
    for (int i = 0; i < opponents_bench_rivals; ++i)
        rivals += (i ? "; rival_" : "rival_") + std::to_string(i);
    // The mill stands on p_0, which is also the reference's starting vertex, and the island on the
    // last point, p_299. The race has one task, visiting the island.
    return "<root><scenes><bench_town><subject_points names=\"" + names + "\">" + points +
           "</subject_points><objects><mill subject_point=\"p_0\"/><island subject_point=\"p_" +
           std::to_string(opponents_bench_points - 1) + "\"/></objects><opponents opponents=\"" + rivals +
           "\"/><tasks><race><tasks tasks=\"visit_building\"><visit_building building_name=\"island\"/>"
           "</tasks></race></tasks></bench_town></scenes></root>";
}

void bench_opponents_on_map()
{
    const OpponentsBenchNetwork net = opponents_bench_network();
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("opponents_map_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "bench_town.xml").string();
    // The temporary stream closes at the end of this statement, so the whole description is on
    // disk before the file is registered.
    std::ofstream(file) << opponents_bench_description(net);
    auto selecter =
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    // The name must match both the scene created below and the element under scenes in the file.
    selecter->register_property_manager("bench_town", file);

    double ours = 0;
    std::uint64_t searches = 0;
    {
        // The session, game and scene objects live in this inner block, so these pointers are
        // released before the property manager is taken away.
        auto session = boost::make_shared<sun_vale::GameSession>((folder / "profiles").string());
        auto game = boost::make_shared<sun_vale::Game>();
        session->start_game(game, false);
        auto scene = boost::make_shared<sun_vale::Scene>("bench_town");
        game->add_object(scene);
        auto mill = boost::make_shared<sun_vale::BuildingSceneObject>("mill");
        auto island = boost::make_shared<sun_vale::BuildingSceneObject>("island");
        scene->add_object(mill);
        scene->add_object(island);
        scene->add_object(boost::make_shared<sun_vale::OpponentsSceneObject>());
        auto tasks = boost::make_shared<sun_vale::TasksSceneObject>();
        scene->add_object(tasks);
        auto visualizer = boost::make_shared<sun_vale::OpponentActionsVisualizerSceneObject>();
        scene->add_object(visualizer);
        tasks->activate_task_set("race");
        scene->days = 5;
        // Every rival stands at the closed mill and is idle: the island is
        // the only open building, and no route reaches it.
        mill->set_enabled(false);
        for (int i = 0; i < opponents_bench_rivals; ++i)
            visualizer->states["rival_" + std::to_string(i)] = sun_vale::OpponentState{"mill", "race", 0, 0, 0};
        ours = bench::best_seconds([&] {
            // A zero step keeps time from moving the rivals on, so the frames repeat the same
            // situation.
            for (int frame = 0; frame < opponents_bench_frames; ++frame)
                visualizer->on_update(0.0f);
        });
        // Read this against the 10,000 rival and frame pairs of one timed run: a search for every
        // pair would give at least that many.
        searches = visualizer->route_searches();
        std::printf("opponents on map: %zu ways points, %llu route searches, rival_0 at %s\n",
                    scene->current_ways() ? scene->current_ways()->points().size() : std::size_t(0),
                    static_cast<unsigned long long>(searches), visualizer->states["rival_0"].building.c_str());
        // Takes the front scene until none is left, so it ends because remove_object shortens the
        // list.
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        session->stop_game();
    }
    // An empty pointer uninstalls the benchmark's selecter before its files are deleted.
    orvel::kiln::PropertyManagerSelecter::set_instance({});
    std::filesystem::remove_all(folder);

    OpponentsBenchGraph graph(opponents_bench_points);
    for (const auto& [a, b] : net.links) {
        const float dx = float(net.at[a].first - net.at[b].first);
        const float dy = float(net.at[a].second - net.at[b].second);
        // The weight is the straight distance: a difference of 300 by 400 gives 500. The graph is
        // undirected, so adding each pair once covers both directions.
        boost::add_edge(a, b, std::sqrt(dx * dx + dy * dy), graph);
    }
    // With vecS storage a vertex is a plain index, which lets bare pointers into these vectors
    // serve as the distance and predecessor maps.
    std::vector<float> distance(opponents_bench_points);
    std::vector<OpponentsBenchGraph::vertex_descriptor> previous(opponents_bench_points);
    double unreachable = 0;
    const double reference = bench::best_seconds([&] {
        for (int frame = 0; frame < opponents_bench_frames; ++frame) {
            for (int rival = 0; rival < opponents_bench_rivals; ++rival) {
                boost::dijkstra_shortest_paths(graph, 0,
                                               boost::predecessor_map(previous.data()).distance_map(distance.data()));
                // An unreached vertex keeps the largest float as its distance. The sum is a double
                // because adding two of those would already overflow a float.
                unreachable += distance[opponents_bench_points - 1];
            }
        }
    });
    bench::keep(unreachable);
    bench::report("opponents_on_map_10_rivals_300_points_unreachable_1000_frames", ours, reference);
}

const sun_vale_bench::SunValeBenchCase opponents_on_map_case("opponents_on_map", bench_opponents_on_map);

} // namespace
