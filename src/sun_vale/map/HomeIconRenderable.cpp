/*
 * Loads one scene animation at construction and adds up update time beside it; the draw step opens
 * a profiling scope and paints nothing, so both values serve just the accessors.
 */
#include "sun_vale/map/HomeIconRenderable.h"

#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

HomeIconRenderable::HomeIconRenderable(Scene& scene)
{
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        icon_ = resources->animation("icons/home");
}

void HomeIconRenderable::on_update(float seconds)
{
    time_ += seconds;
}

void HomeIconRenderable::on_draw(Kiln::Graphics*)
{
    orvel::ProfileScope profile("HomeIconRenderable::on_draw");
}

} // namespace orvel::kiln_game::sun_vale
