/*
 * Draws one animation at the place of each marked building, with a clock that on_update advances
 * and on_draw only reads. The constructor takes the animation from the scene's resources,
 * on_update fetches the names from the task, and draw looks up each name's place anew.
 */
#include "sun_vale/map/GatherItemsIconRenderable.h"

#include "a3d/Animation.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "sun_vale/map/BuildingIconPositions.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

struct GatherItemsIconRenderable::Impl
{
    // Both lookups may come out null: scene when the owner's scene is not a Scene, animation when
    // there are no resources. The later code tests each before use.
    explicit Impl(GatherItemsTaskSceneObject& owner)
        : task(&owner), scene(dynamic_cast<Scene*>(owner.scene()))
    {
        if (const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(owner))
            animation = resources->animation("gui/common/current_task");
    }

    void draw(Kiln::Graphics* graphics)
    {
        // Cleared before the early return, so last_drawn is empty after a draw for an inactive or
        // complete task.
        drawn.clear();
        if (!task->is_active() || task->is_complete())
            return;
        for (const std::string& name : names) {
            orvel::math::Point2<float> at;
            if (!positions.find(name, at))
                continue;
            // Noted even when there is no animation or no graphics, so last_drawn tells the places
            // and not what was painted.
            drawn.push_back(at);
            if (animation && graphics)
                animation->render_at(*graphics, at.x, at.y, time, 1.0f, 255, 255, 255, 255, -1);
        }
    }

    GatherItemsTaskSceneObject* task;
    Scene* scene;
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    float time = 0;
    BuildingIconPositions positions{"GatherItemsIconRenderable"};
    std::vector<std::string> names;
    std::vector<orvel::math::Point2<float>> drawn;
};

GatherItemsIconRenderable::GatherItemsIconRenderable(GatherItemsTaskSceneObject& task)
    : impl_(std::make_unique<Impl>(task))
{
}

GatherItemsIconRenderable::~GatherItemsIconRenderable() = default;

void GatherItemsIconRenderable::on_update(float seconds)
{
    // A dead icon's task may be gone already.
    if (is_dead())
        return;
    if (impl_->scene)
        impl_->positions.watch(*impl_->scene);
    // Tried at each update while the list is empty, then never refreshed. The resize has to come
    // first, because the copy fills existing entries and adds none: into an empty vector it would
    // copy nothing.
    if (impl_->names.empty()) {
        const std::size_t count = impl_->task->marked_buildings().size();
        impl_->names.resize(count);
        impl_->task->copy_marked_buildings(count, impl_->names);
    }
    impl_->time += seconds;
}

void GatherItemsIconRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("GatherItemsIconRenderable::on_draw");
    if (is_dead())
        return;
    impl_->draw(graphics);
}

float GatherItemsIconRenderable::time() const
{
    return impl_->time;
}

const std::vector<std::string>& GatherItemsIconRenderable::names() const
{
    return impl_->names;
}

const BuildingIconPositions& GatherItemsIconRenderable::positions() const
{
    return impl_->positions;
}

const std::vector<orvel::math::Point2<float>>& GatherItemsIconRenderable::last_drawn() const
{
    return impl_->drawn;
}

} // namespace orvel::kiln_game::sun_vale
