#pragma once
// Where the icons over the town's buildings stand: each building's position
// plus its "offset" below "root/common/current_task/<name>" in the common
// property manager, followed live (an edit moves the icon at once, from the
// building's position of that moment). A building joins when it is first
// seen alive among the scene's buildings, so one added after the icons were
// set up gets its place too; a name without a place is logged once and left
// out of the drawing. Shared by the task and gather-items icons. Main thread
// only.
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class BuildingIconPositions
{
public:
    // `owner` names the icon in the log.
    explicit BuildingIconPositions(const char* owner);
    BuildingIconPositions(const BuildingIconPositions&) = delete;
    BuildingIconPositions& operator=(const BuildingIconPositions&) = delete;

    // Starts following every building of the scene not followed yet. The
    // scene is not owned and must outlive this object.
    void watch(Scene& scene);
    // The icon's place; false (and one log line per name) when the building
    // has none.
    bool find(const std::string& building, orvel::math::Point2<float>& out);

    const std::map<std::string, orvel::math::Point2<float>>& positions() const { return positions_; }

private:
    void on_offset(const std::string& building, const std::string& text);

    const char* owner_;
    Scene* scene_ = nullptr;
    std::set<std::string> watched_;
    std::set<std::string> reported_;
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> holders_;
    std::map<std::string, orvel::math::Point2<float>> positions_;
};

} // namespace orvel::kiln_game::sun_vale
