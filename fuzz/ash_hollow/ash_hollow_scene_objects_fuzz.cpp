// Reads an arbitrary byte string as the saved block of one of the second
// layer's scene objects (the first byte picks which, the rest is the stream
// header and the block): the scene, the dusk, the quest and usage
// statistics, the home, the messages and home-upgrade pair, the spells,
// tasks, duel opponents, inventory and performances, the super-market item,
// the tutorial, its profile object, the task markers, the HUD object, the
// building, the rain, the blood rain, the blood dusk, the bonuses, the town
// population and the scroll items. Any outcome but an orvel::Exception
// while reading (a crash, a leak, a hang, a huge allocation from a stored
// count) is a fault.
//
// A scene object that was read whole then runs as a loaded game's would:
// it takes the place of the object of its class in a second-layer town
// built by the layer's builder in a running game (which activates it), the
// town's resources are stepped to their end, and the town is updated a few
// times, with a dusk and a blood rain switched on and off between, before
// it leaves. The world around it is an application with a resource
// manager, no level files and empty property files for the common,
// language and scene managers, so that what the block held decides. Any
// exception at all once it runs is a fault.

#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/characters/AHPopulationSceneObject.h"
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"
#include "ash_hollow/hero/AHBuildingSceneObject.h"
#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/home/AHInventorySceneObject.h"
#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/map/BloodDuskSceneObject.h"
#include "ash_hollow/map/BloodRainSceneObject.h"
#include "ash_hollow/map/RainSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/AHSceneBuilder.h"
#include "ash_hollow/scene/DuskSceneObject.h"
#include "ash_hollow/scene/ScrollItemsSceneObject.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"
#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"
#include "ash_hollow/tasks/AHTasksSceneObject.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "a3d/ResourceA3d.h"
#include "fuzz/sun_vale/SceneFuzzHost.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseSceneObject.h"
#include "game/logic/CustomAction.h"
#include "game/core/BaseGame.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

#include <unistd.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

namespace logic = orvel::kiln_game::logic;

boost::shared_ptr<orvel::io::Object> make_object(std::uint8_t kind)
{
    switch (kind % 24) {
    case 0: return boost::make_shared<ah::AHScene>();
    case 1: return boost::make_shared<ah::DuskSceneObject>();
    case 2: return boost::make_shared<ah::HeroParamsStatistics>();
    case 3: return boost::make_shared<ah::WebStatisticsSceneObject>();
    case 4: return boost::make_shared<ah::AHHomeSceneObject>();
    case 5: return boost::make_shared<ah::AHMessagesSceneObject>();
    case 6: return boost::make_shared<ah::AHHomeUpgradeSceneObject>();
    case 7: return boost::make_shared<ah::AHSpellsSceneObject>();
    case 8: return boost::make_shared<ah::AHTasksSceneObject>();
    case 9: return boost::make_shared<ah::AHDuelOpponentsSceneObject>();
    case 10: return boost::make_shared<ah::AHInventorySceneObject>();
    case 11: return boost::make_shared<ah::AHPerformancesSceneObject>();
    case 12: return boost::make_shared<ah::SuperMarketInventoryItemSceneObject>();
    case 13: return boost::make_shared<ah::AHTutorialSceneObject>();
    case 14: return boost::make_shared<ah::TutorialProfileObject>();
    case 15: return boost::make_shared<ah::AHTasksMarkersSceneObject>();
    case 16: return boost::make_shared<ah::AHInterfaceSceneObject>();
    case 17: return boost::make_shared<ah::AHBuildingSceneObject>();
    case 18: return boost::make_shared<ah::RainSceneObject>();
    case 19: return boost::make_shared<ah::BloodRainSceneObject>();
    case 20: return boost::make_shared<ah::BloodDuskSceneObject>();
    case 21: return boost::make_shared<ah::BonusesSceneObject>();
    case 22: return boost::make_shared<ah::AHPopulationSceneObject>();
    default: return boost::make_shared<ah::ScrollItemsSceneObject>();
    }
}

using scene_fuzz::FuzzApp;
using scene_fuzz::empty_properties;
using scene_fuzz::install_property_managers;

void switch_weather(logic::BaseGameSession& session, const char* name, bool on)
{
    orvel::kiln_game::NamedProperties record(name);
    record.set_value("enable", std::string(on ? "true" : "false"));
    session.dispatcher().dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
}

// Runs the object in a town of a running game, as a loaded game would, for
// a few updates.
void run_in_town(const boost::shared_ptr<logic::BaseSceneObject>& object)
{
    install_property_managers("main");
    boost::shared_ptr<logic::BaseScene> built;
    ah::AHGame::create_scene_builder()->build_scene(built, "main", &ah::AHGame::create_scene);
    const auto town = boost::dynamic_pointer_cast<ah::AHScene>(built);
    if (!town)
        return;
    const auto session = boost::make_shared<logic::BaseGameSession>();
    const auto game = boost::make_shared<logic::BaseGame>();
    session->start_game(game, false);
    const logic::BaseSceneObject& read = *object;
    for (const logic::BaseScene::Entry& entry : std::vector<logic::BaseScene::Entry>(town->objects())) {
        const logic::BaseSceneObject& built_one = *entry;
        if (typeid(built_one) == typeid(read))
            town->remove_object(entry.get());
    }
    town->add_object(object);
    game->add_object(town);
    if (town->scene_resources)
        for (int step = 0; step < 100000 && town->scene_resources->load_next(); ++step) {
        }
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 2) {
            switch_weather(*session, "enable_dusk", true);
            switch_weather(*session, "enable_blood_dusk", true);
        } else if (frame == 4) {
            switch_weather(*session, "enable_dusk", false);
            switch_weather(*session, "enable_blood_dusk", false);
            switch_weather(*session, "enable_blood_rain", false);
        }
        town->on_update(0.5f);
    }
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
    // tests run it), so the town's resources find nothing to load.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("ash_hollow_scene_objects_fuzz_" + std::to_string(::getpid()));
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
    if (size == 0)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const boost::shared_ptr<orvel::io::Object> object = make_object(data[0]);
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        object->read(in);
        if (!in.good())
            return 0;
    } catch (const orvel::Exception&) {
        return 0;
    }
    if (const auto scene_object = boost::dynamic_pointer_cast<logic::BaseSceneObject>(object))
        run_in_town(scene_object);
    return 0;
}
