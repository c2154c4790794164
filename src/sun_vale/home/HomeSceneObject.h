#pragma once
// The hero's home on the town map: a building in everything but its picture.
// Once the house is upgraded the picture follows the level of the scene's
// home-upgrade object ("home_upgrades/<name>_<level + 1>", the plain building
// picture standing for the first) and is rebuilt at once on "home_upgrade".
//
// Saved: int32 version (0; any value reads), then the building's block.
#include "sun_vale/hero/BuildingSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Tooltip;
}

namespace orvel::kiln_game::logic {
class ActionDispatcher;
class BaseScene;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class HomeSceneObject : public BuildingSceneObject
{
public:
    HomeSceneObject();
    explicit HomeSceneObject(const std::string& name);
    ~HomeSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    // Throws std::bad_cast when the scene's home-upgrade object is not the
    // first layer's kind; without one the home shows the plain building.
    boost::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;

    void on_home_upgrade(const logic::BaseAction& action);

private:
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
};

// Why the home function ("upgrade", "kitchen", "repair") is not open yet:
// the language's "root/common/@disabled_home_function_<function>" wrapped at
// 512 pixels in the common tooltip's frame.
boost::shared_ptr<orvel::kiln::Tooltip> make_disabled_function_tooltip(const std::string& function_name,
                                                                       const logic::BaseScene& scene);

// Dispatches "pop_modal_state" (no parameters) on the dispatcher.
void dispatch_pop_modal_state(logic::ActionDispatcher& dispatcher);

} // namespace orvel::kiln_game::sun_vale
