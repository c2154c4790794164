#include "ash_hollow/tasks/AHTasksMarkersRenderable.h"

#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"
#include "game/logic/InputHandler.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/MathUtils.h"
#include "orvel/Profiler.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::ash_hollow {

AHTasksMarkersRenderable::AHTasksMarkersRenderable(sun_vale::Scene& scene) : scene_(scene) {}

AHTasksMarkersRenderable::~AHTasksMarkersRenderable() = default;

void AHTasksMarkersRenderable::on_update(float /*seconds*/)
{
    if (positions_.positions().empty())
        positions_.watch(scene_);
}

void AHTasksMarkersRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("AHTasksMarkersRenderable::on_draw");
    const boost::shared_ptr<AHTasksMarkersSceneObject> object = markers_lookup_.find(&scene_);
    if (!object)
        return;
    // The outline frames the building's task mark (CurrentTasksIconRenderable,
    // at the same place), which is not drawn while a mini-game or a spell
    // holds the map's input nor over a closed building: alone the outline
    // would be an empty square the player cannot read.
    const auto* input = dynamic_cast<const sun_vale::InputHandler*>(scene_.input_handler.get());
    if (input && input->locks() != 0)
        return;
    for (const AHTasksMarkersSceneObject::Marker& marker : object->markers()) {
        const auto place = positions_.positions().find(marker.building);
        if (place == positions_.positions().end())
            continue;
        const boost::shared_ptr<sun_vale::BuildingSceneObject> building =
            scene_.find_building(marker.building).lock();
        if (building && !building->is_enabled())
            continue;
        const orvel::math::Point2<int> at = orvel::math::round_to_int(place->second);
        const bool red = !marker.achievable && marker.visited;
        graphics->SetColor(red ? Kiln::Color(255, 0, 0, 255) : Kiln::Color(0, 255, 0, 255));
        graphics->DrawRect(at.x, at.y, marker_size, marker_size);
    }
}

} // namespace orvel::kiln_game::ash_hollow
