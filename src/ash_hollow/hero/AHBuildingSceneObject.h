#pragma once
// orvel::kiln_game::ash_hollow::AHBuildingSceneObject: a town building of
// the second layer, the first layer's building with two rules of its own.
// It always shows its own picture: the scene resources' image of its name
// (recorded for the property window in design mode), else its 3D animation
// held still at its start, else nothing; a locked building neither switches
// to its locked picture nor lies under clouds. And a new day keeps a
// pending arrival, so the arrival actions run when the hero gets there.
//
// Saved: the first layer's building block. Main thread only.
#include "sun_vale/hero/BuildingSceneObject.h"

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::ash_hollow {

class AHBuildingSceneObject : public sun_vale::BuildingSceneObject
{
public:
    AHBuildingSceneObject();
    explicit AHBuildingSceneObject(const std::string& name);
    ~AHBuildingSceneObject() override;

    boost::shared_ptr<sun_vale::SceneObjectRenderableInterface> create_renderable() override;
    bool cancels_arrival_on_new_day() const override { return false; }

private:
    boost::shared_ptr<Kiln::Image> image_;
};

} // namespace orvel::kiln_game::ash_hollow
