// One frame of a hardcore town scene with 500 scene objects, the tasks
// object running a set of 10 mark tasks and 4 task-race opponents (the
// completion check, the opponents' progress and the tasks' polls), next to
// the same look-ups (500 objects walked, 10 marks, 4 opponents' places) in
// unordered maps.

#include "BenchCommon.h"
#include "SunValeBenchCases.h"

#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using namespace orvel::kiln_game;

// Measures whole scene updates against the bare look-ups they involve. A generated description
// names the opponents and the tasks, and the scene is filled and its task set activated before
// timing starts. The reference then walks standard hash containers holding matching names, built
// outside the timed part. Teardown runs in reverse: scenes, session, property manager, folder.
constexpr int tasks_frame_objects = 500;
constexpr int tasks_frame_tasks = 10;

std::string tasks_frame_description()
{
    std::string tasks;
    std::string nodes;
    for (int i = 1; i <= tasks_frame_tasks; ++i) {
        // The same name goes into the task list and becomes the task's own element, and the two
        // must agree. For i = 3 the task wait_for_mark_3 waits for mark_3.
        const std::string name = "wait_for_mark_" + std::to_string(i);
        tasks += (tasks.empty() ? "" : "; ") + name;
        nodes += "<" + name + " mark=\"mark_" + std::to_string(i) + "\"/>";
    }
    return "<root><scenes><bench_town><opponents opponents=\"ann; bob; cid; dan\"/><tasks><race><tasks "
           "tasks=\"" +
           tasks + "\">" + nodes + "</tasks></race></tasks></bench_town></scenes></root>";
}

void bench_tasks_frame()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tasks_frame_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "bench_town.xml").string();
    // The unnamed stream is closed when the statement ends, so the file is complete before it is
    // registered.
    std::ofstream(file) << tasks_frame_description();
    auto selecter =
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    selecter->register_property_manager("bench_town", file);

    double ours = 0;
    double reference = 0;
    {
        auto session = boost::make_shared<sun_vale::GameSession>((folder / "profiles").string());
        auto game = boost::make_shared<sun_vale::Game>();
        // The mode is set before the session starts the game.
        game->set_game_mode(1);
        session->start_game(game, false);
        auto scene = boost::make_shared<sun_vale::Scene>("bench_town");
        game->add_object(scene);
        for (int i = 0; i < tasks_frame_objects; ++i)
            scene->add_object(
                boost::make_shared<sun_vale::RenderableSceneObject>("object_" + std::to_string(i)));
        scene->add_object(boost::make_shared<sun_vale::OpponentsSceneObject>());
        auto tasks = boost::make_shared<sun_vale::TasksSceneObject>();
        scene->add_object(tasks);
        // Activated after the tasks object and the opponents have joined the scene, whose name
        // leads to the description holding the set "race".
        tasks->activate_task_set("race");
        // Half the marks are set; the opponents are half-way.
        for (int i = 1; i <= tasks_frame_tasks; i += 2)
            scene->marks.insert("mark_" + std::to_string(i));

        const int frames = 200;
        // Marks 1, 3, 5, 7 and 9 are present and the even ones are not, so half of the tasks still
        // wait while the frames run.
        ours = bench::best_seconds([&] {
            for (int frame = 0; frame < frames; ++frame)
                scene->on_update(0.0f);
        });

        std::unordered_map<std::string, int> objects;
        for (int i = 0; i < tasks_frame_objects; ++i)
            objects["object_" + std::to_string(i)] = i;
        // A copy of the scene's marks taken after the timed frames, so the hits and misses match
        // what the tasks saw at the end.
        std::unordered_set<std::string> marks(scene->marks.begin(), scene->marks.end());
        std::unordered_map<std::string, int> places{{"ann", 1}, {"bob", 2}, {"cid", 3}, {"dan", 4}};
        std::vector<std::string> wanted;
        for (int i = 1; i <= tasks_frame_tasks; ++i)
            wanted.push_back("mark_" + std::to_string(i));
        const std::vector<std::string> racers{"ann", "bob", "cid", "dan"};
        // With those five marks a frame adds 250 for the odd objects, 5 for the marks and 1 + 2 +
        // 3 + 4 = 10 for the places: 265 in all, or 53,000 over 200 frames.
        long found = 0;
        reference = bench::best_seconds([&] {
            for (int frame = 0; frame < frames; ++frame) {
                for (const auto& entry : objects)
                    found += entry.second & 1;
                for (const std::string& mark : wanted)
                    found += static_cast<long>(marks.count(mark));
                // The result of find is used without a check, so every racer must have an entry in
                // places.
                for (const std::string& racer : racers)
                    found += places.find(racer)->second;
            }
        });
        // Uses the sum, so that the compiler cannot drop the reference loops as dead code.
        bench::keep(found);
        // Empties the game of scenes before the session stops; the loop relies on each removal
        // shortening the list.
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        session->stop_game();
    }
    orvel::kiln::PropertyManagerSelecter::set_instance({});
    std::filesystem::remove_all(folder);
    bench::report("tasks_frame_500_objects_10_tasks_4_opponents", ours, reference);
}

// Its constructor adds the case to the shared map during static initialisation, so defining this
// object is all the registration needed.
const sun_vale_bench::SunValeBenchCase tasks_frame_case("tasks_frame", bench_tasks_frame);

} // namespace
