#pragma once
// The maker of the building screens that open when the hero arrives at a
// building; the scene makes one when it activates. The screens come with
// their own concern; a factory that makes no screen opens nothing.
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class BaseMainBuildingScreenControl;
class BuildingSceneObject;
class Scene;

class BuildingScreensFactory
{
public:
    virtual ~BuildingScreensFactory() = default;
    // The building's screen for its screen name and group text; empty when
    // the factory has none.
    virtual boost::shared_ptr<BaseMainBuildingScreenControl> create_tab_screen(const std::string& screen,
                                                                               const std::string& group,
                                                                               Scene& scene,
                                                                               BuildingSceneObject& building)
    {
        (void)screen;
        (void)group;
        (void)scene;
        (void)building;
        return {};
    }
    // The main screen framing the panel named `name` (built while `group` is
    // the resource manager's current group); empty when the factory has no
    // such panel. The last argument is accepted and not used.
    virtual boost::shared_ptr<BaseMainBuildingScreenControl> create_building_screen(const std::string& name,
                                                                                    const std::string& group,
                                                                                    Scene* scene, bool can_work,
                                                                                    int unused)
    {
        (void)name;
        (void)group;
        (void)scene;
        (void)can_work;
        (void)unused;
        return {};
    }
};

} // namespace orvel::kiln_game::sun_vale
