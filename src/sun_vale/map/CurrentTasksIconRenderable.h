#pragma once
// The marks over the buildings of the current tasks: the first active, open
// task with a map marker whose building is enabled gets the current-task
// animation ("gui/common/current_task"), the later buildings the
// secondary-task one ("gui/common/secondary_task"); one mark per building,
// and a disabled building neither shows a mark nor lets a later task of it
// show one. With no current task the buildings of the quests in progress are
// marked ("common/quests/current_quest" of the game resources, else a red
// debug label with the quest's character). Nothing is drawn without the
// current-task animation or while the scene's input is locked. Places come
// from BuildingIconPositions; a building without one is left out, so drawing
// never throws. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

class CurrentTasksIconRenderable : public BaseRenderable
{
public:
    // The scene must outlive the renderable.
    explicit CurrentTasksIconRenderable(Scene& scene);
    ~CurrentTasksIconRenderable() override;

    // What the last draw marked, in order: the building, whether it got the
    // current (first) mark, and where.
    struct Mark
    {
        std::string building;
        bool current = false;
        orvel::math::Point2<float> at;
    };
    const std::vector<Mark>& last_marks() const;
    float time() const;

    struct Impl;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
