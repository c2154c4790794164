#pragma once
// orvel::kiln_game::ash_hollow::AHTasksMarkersSceneObject: which buildings
// the player has a task at. Each frame it drops the tasks that are gone or
// complete (and the buildings left without tasks, their visit flag with
// them) and gathers the active, incomplete tasks that want a map marker by
// their target building. A "visit_building" custom action marks the
// building visited. Once the scene is ready it adds an
// AHTasksMarkersRenderable, which draws green outlines (a task can be done
// now, or not visited yet) and red ones (visited, nothing doable).
//
// Stored block ("IO", version 1): int32 version, int32 0; the markers are
// not saved. A newer block throws IOVersionException. A factory copy keeps
// the buildings but registers and adds its own renderable when it is
// activated. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic
namespace orvel::kiln_game::sun_vale {
class BaseTaskSceneObject;
}

namespace orvel::kiln_game::ash_hollow {

class AHTasksMarkersRenderable;

class AHTasksMarkersSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    struct BuildingEntry
    {
        bool visited = false;
        std::vector<boost::weak_ptr<sun_vale::BaseTaskSceneObject>> tasks;
    };
    struct Marker
    {
        std::string building;
        bool achievable = false;
        bool visited = false;
    };

    AHTasksMarkersSceneObject();
    AHTasksMarkersSceneObject(const AHTasksMarkersSceneObject& other);
    AHTasksMarkersSceneObject& operator=(const AHTasksMarkersSceneObject&) = delete;
    ~AHTasksMarkersSceneObject() override;

    // The scene's markers object, or null.
    static boost::shared_ptr<AHTasksMarkersSceneObject> find(const logic::BaseScene* scene);

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // One marker per building entry, in name order.
    std::vector<Marker> markers() const;

    const std::map<std::string, BuildingEntry>& buildings() const { return buildings_; }
    const boost::shared_ptr<AHTasksMarkersRenderable>& renderable() const { return renderable_; }

private:
    void on_custom_action(const logic::BaseAction& action);

    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::map<std::string, BuildingEntry> buildings_;
    boost::shared_ptr<AHTasksMarkersRenderable> renderable_;
};

} // namespace orvel::kiln_game::ash_hollow
