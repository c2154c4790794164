// Reads an arbitrary byte string as the saved block of one of the town's
// catalogues (the first byte picks which: clothing, pets, super-market,
// daily discounts, performances), after the stream header. Any outcome but
// an orvel::Exception (a crash, a leak, a hang, a huge allocation from a
// stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace orvel::kiln_game::sun_vale;

template <class Catalogue> void read_catalogue_block(orvel::io::IStream& in)
{
    Catalogue catalogue;
    catalogue.read(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        switch (data[0] % 5) {
        case 0:
            read_catalogue_block<ClothingsSceneObject>(in);
            break;
        case 1:
            read_catalogue_block<PetsSceneObject>(in);
            break;
        case 2:
            read_catalogue_block<SuperMarketSceneObject>(in);
            break;
        case 3:
            read_catalogue_block<DiscountsSceneObject>(in);
            break;
        default:
            read_catalogue_block<SVPerformancesSceneObject>(in);
            break;
        }
    } catch (const orvel::Exception&) {
    }
    return 0;
}
