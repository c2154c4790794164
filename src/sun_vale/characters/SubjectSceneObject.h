#pragma once
// A character that walks the town map along the scene's subject ways (the
// hero, the second layer's town population): a walker that moves it from
// way point to way point at the speed of its vehicle, the choice of vehicle
// from the scene's vehicles catalogue, and a renderable that draws it at the
// walker's position (SubjectRenderable unless a derived class makes its own
// through create_renderable). The subject's name selects its pictures in
// the scene resources ("subjects/" + name + ...).
//
// Stored block: the SceneObject block, int32 version 0, the name, the
// vehicle group, the vehicle and the walker's block. The renderable is not
// stored; activation chooses the saved vehicle again (restoring the speed)
// and on_ready makes a renderable. Main thread only.
#include "game/gui/ways/WayWalkController.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class BaseRenderable;
}

namespace orvel::kiln_game::sun_vale {

class SubjectSceneObject : public SceneObject
{
public:
    explicit SubjectSceneObject(const std::string& name);
    ~SubjectSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    // Binds the walker to the scene's ways and chooses the saved vehicle.
    void activate() override;
    // Unbinds the walker and kills the renderable.
    void deactivate() override;
    void on_ready() override;

    // Chooses a vehicle of the catalogue; an unknown one changes nothing. A
    // found one sets the walker's speed and, when a renderable exists,
    // replaces it so that it shows the new vehicle.
    void set_vehicle(const std::string& group, const std::string& name);
    virtual boost::shared_ptr<BaseRenderable> create_renderable();

    const std::string& subject_name() const { return name; }
    const std::string& current_vehicle_group() const { return vehicle_group; }
    const std::string& current_vehicle() const { return vehicle; }
    const gui::WayWalkController& subject_walker() const { return walker; }
    gui::WayWalkController& subject_walker() { return walker; }
    const boost::shared_ptr<BaseRenderable>& subject_renderable() const { return renderable; }

protected:
    // Replaces the renderable and hands the new one to the game screen
    // ("add_renderable", map group 0, layer 0).
    void attach_renderable();

    std::string name;
    std::string vehicle_group;
    std::string vehicle;
    gui::WayWalkController walker{nullptr, nullptr};
    boost::shared_ptr<BaseRenderable> renderable;
};

} // namespace orvel::kiln_game::sun_vale
