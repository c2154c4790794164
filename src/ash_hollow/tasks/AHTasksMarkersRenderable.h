#pragma once
// orvel::kiln_game::ash_hollow::AHTasksMarkersRenderable: draws the task
// markers of the scene's AHTasksMarkersSceneObject as 50 x 50 outlines at
// each building's position plus its "offset" below
// "root/common/current_task/<name>" (followed live), rounded half away from
// zero: red once visited with nothing doable, green otherwise. A building
// without a place gets no outline; like the task mark it frames, none is
// drawn over a closed building or while the scene's input is locked. Main
// thread only.
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "sun_vale/map/BuildingIconPositions.h"

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AHTasksMarkersSceneObject;

class AHTasksMarkersRenderable : public BaseRenderable
{
public:
    static constexpr int marker_size = 50;

    // The scene is not owned and must outlive the renderable.
    explicit AHTasksMarkersRenderable(sun_vale::Scene& scene);
    ~AHTasksMarkersRenderable() override;

    const std::map<std::string, orvel::math::Point2<float>>& positions() const { return positions_.positions(); }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    sun_vale::Scene& scene_;
    sun_vale::BuildingIconPositions positions_{"AHTasksMarkersRenderable"};
    // Drawn every frame; a town mostly has no markers object to find.
    CachedSceneObjectLookup<AHTasksMarkersSceneObject> markers_lookup_;
};

} // namespace orvel::kiln_game::ash_hollow
