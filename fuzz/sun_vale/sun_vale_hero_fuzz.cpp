// Reads an arbitrary byte string as a saved hero, building or HUD object
// block (the first byte picks which, the rest is the stream header and the
// block): the hero's parameter record, skills, image and part sets, the
// building's flags and texts, the HUD's switches. Any outcome but an
// orvel::Exception (a crash, a leak, a hang, a huge allocation from a
// stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t kind = data[0] % 3;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        if (kind == 0) {
            orvel::kiln_game::sun_vale::HeroSceneObject hero;
            hero.read(in);
            (void)hero.param("charm");
        } else if (kind == 1) {
            orvel::kiln_game::sun_vale::BuildingSceneObject building;
            building.read(in);
            (void)building.is_enabled();
        } else {
            orvel::kiln_game::sun_vale::SVInterfaceSceneObject hud;
            hud.read(in);
        }
    } catch (const orvel::Exception&) {
    }
    return 0;
}
