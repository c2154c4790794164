#pragma once
// The exit zones of the building screens: "n_zones" zones under the node
// (the owner passes the widened "root/gui/interface/exit-zones"), each at
// node + "/zone-<i>", handed to the game screen with "attach_control"
// (layer 0, order 5). A press on any zone runs on_exit. The zones live as
// long as this object. Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class InterfaceExitZoneControl;

class InterfaceExitZones
{
public:
    InterfaceExitZones(sun_vale::Scene* scene, const std::string& node);
    ~InterfaceExitZones();
    InterfaceExitZones(const InterfaceExitZones&) = delete;
    InterfaceExitZones& operator=(const InterfaceExitZones&) = delete;

    void set_enabled(bool enabled);
    void set_on_exit(const boost::function<void()>& callback);
    const std::vector<boost::shared_ptr<InterfaceExitZoneControl>>& zones() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
