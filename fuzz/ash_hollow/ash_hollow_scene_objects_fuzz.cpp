// Reads an arbitrary byte string as the saved block of one of the second
// layer's scene objects (the first byte picks which, the rest is the stream
// header and the block): the scene, the dusk, the quest and usage
// statistics, the home, the messages and home-upgrade pair, the spells,
// tasks, duel opponents, inventory and performances, the super-market item,
// the tutorial, its profile object, the task markers, the HUD object and
// the building. Any outcome but an orvel::Exception (a crash, a leak, a
// hang, a huge allocation from a stored count) is a fault.

#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"
#include "ash_hollow/hero/AHBuildingSceneObject.h"
#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/home/AHInventorySceneObject.h"
#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/DuskSceneObject.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"
#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"
#include "ash_hollow/tasks/AHTasksSceneObject.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

boost::shared_ptr<orvel::io::Object> make_object(std::uint8_t kind)
{
    switch (kind % 18) {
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
    default: return boost::make_shared<ah::AHBuildingSceneObject>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        const boost::shared_ptr<orvel::io::Object> object = make_object(data[0]);
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        object->read(in);
    } catch (const orvel::Exception&) {
    }
    return 0;
}
