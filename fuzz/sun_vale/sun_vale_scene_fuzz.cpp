// Reads an arbitrary byte string as a saved town scene (the stream header
// followed by the scene's shared reference, as a saved game holds it): its
// objects, typed table, lists, delayed actions, marks and scroll items. Any
// outcome but an orvel::Exception (a crash, a leak, a hang, a huge
// allocation from a stored count) is a fault.

#include "game/core/BaseScene.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/scene/Scene.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> scene;
        orvel::io::read_shared_ptr(in, scene);
        // Naming the scene's class links the layer's scene classes, and with
        // them their factories.
        if (auto town = boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::Scene>(scene))
            (void)town->materials.size();
    } catch (const orvel::Exception&) {
    }
    return 0;
}
