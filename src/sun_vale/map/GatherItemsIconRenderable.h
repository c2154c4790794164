#pragma once
// The marks of a gather-items task over its marked buildings: the scene
// animation "gui/common/current_task" at each building's icon place
// (BuildingIconPositions), all at one shared time, drawn while the task is
// active and not complete, whatever the input lock and whether the buildings
// are enabled or not. The names are copied from the task by the first update
// at which it has some; a building without a place is left out (logged once),
// so drawing never throws. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"

#include "orvel/Math2D.h"

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class BuildingIconPositions;
class GatherItemsTaskSceneObject;

class GatherItemsIconRenderable : public BaseRenderable
{
public:
    // The task must outlive the renderable (it kills the icon when it goes).
    explicit GatherItemsIconRenderable(GatherItemsTaskSceneObject& task);
    ~GatherItemsIconRenderable() override;

    float time() const;
    const std::vector<std::string>& names() const;
    const BuildingIconPositions& positions() const;
    // Where the last draw put its marks, in drawing order.
    const std::vector<orvel::math::Point2<float>>& last_drawn() const;

    struct Impl;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
