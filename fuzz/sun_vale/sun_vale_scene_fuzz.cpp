// Reads an arbitrary byte string as a saved town scene (the stream header
// followed by the scene's shared reference, as a saved game holds it): its
// objects, typed table, lists, delayed actions, marks and scroll items. A
// town scene that was read whole then runs as a loaded game would: it joins
// a running first-layer game (which activates it and its objects), its
// resources are stepped to their end, it is updated once, and it leaves.
// The world around it is what the tests give a scene: an application with a
// resource manager, no level files and empty property files for the common,
// language and scene managers. Any outcome but an
// orvel::Exception while reading (a crash, a leak, a hang, a huge allocation
// from a stored count), and any exception at all once it runs, is a fault.

#include "a3d/ResourceA3d.h"
#include "fuzz/sun_vale/SceneFuzzHost.h"
#include "game/core/BaseScene.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/SharedPtrIo.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

using scene_fuzz::FuzzApp;
using scene_fuzz::empty_properties;
using scene_fuzz::install_property_managers;

// Runs a town scene as a loaded game does, for one update.
void run_scene(const boost::shared_ptr<sv::Scene>& town)
{
    install_property_managers(town->name());
    const auto session = boost::make_shared<sv::GameSession>("profiles");
    const auto game = boost::make_shared<sv::Game>();
    session->start_game(game, false);
    game->set_input_enabled(true);
    game->add_object(town);
    if (town->scene_resources)
        for (int step = 0; step < 100000 && town->scene_resources->load_next(); ++step) {
        }
    town->on_update(0.1f);
    while (!game->scenes().empty())
        game->remove_object(game->scenes().front().get());
    session->stop_game();
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // The working folder stays where the run started, so that findings are
    // written there; it holds no level files (the build folder, where the
    // tests run it), so the scene's resources find nothing to load.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sun_vale_scene_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    empty_properties() = (folder / "properties.xml").string();
    std::ofstream(empty_properties()) << "<root/>";
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    Kiln::InitTriangleRasterizers();
    // Kept for the whole run and never destroyed: its destructor would run
    // after the profiler's globals that it still uses are gone.
    static FuzzApp* const app = new FuzzApp;
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    boost::shared_ptr<orvel::kiln_game::logic::BaseScene> scene;
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        orvel::io::read_shared_ptr(in, scene);
    } catch (const orvel::Exception&) {
        return 0;
    }
    if (auto town = boost::dynamic_pointer_cast<sv::Scene>(scene))
        run_scene(town);
    return 0;
}
