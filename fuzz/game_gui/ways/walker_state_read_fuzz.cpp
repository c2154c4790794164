// Reads an arbitrary byte string as a way walker's saved state, then walks
// it over a small way network. Any outcome but a failed stream or an
// orvel::Exception (a crash, a hang, undefined arithmetic) is a fault.

#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/WayWalkController.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// S(0, 0) - N(100, 0) - M(100, 100), kept in memory only: without a
// property manager the holder edits its own tables.
boost::shared_ptr<orvel::kiln_game::gui::SubjectPointsHolder> network()
{
    static boost::shared_ptr<orvel::kiln_game::gui::SubjectPointsHolder> ways;
    if (ways)
        return ways;
    ways.reset(new orvel::kiln_game::gui::SubjectPointsHolder("root/scenes/fuzz/subject_points", "fuzz"));
    ways->create_point(orvel::math::Point2<int>(0, 0));
    ways->create_point(orvel::math::Point2<int>(100, 0));
    ways->create_point(orvel::math::Point2<int>(100, 100));
    ways->link("point_1", "point_2");
    ways->link("point_2", "point_3");
    return ways;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    orvel::kiln_game::gui::WayWalkController walker(network(), nullptr);
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(data[0] & 1 ? 13 : 0);
        walker.read(in);
    } catch (const orvel::Exception&) {
    }
    for (int i = 0; i < 4; ++i) {
        walker.update(0.4f);
        walker.direction();
        walker.deep_level();
        walker.distance_to_point("point_3");
    }
    walker.go_to_point("point_1", false);
    walker.update(1);
    return 0;
}
