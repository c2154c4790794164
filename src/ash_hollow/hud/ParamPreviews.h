#pragma once
// The interface previews the second layer's shops show while an item is
// hovered: the hero's morale and magic units after the action, each clamped
// to 0 and its maximum. Without a hero or a previewing interface they do
// nothing. Main thread only.
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

void show_morale_preview(const sun_vale::Scene& scene, const sun_vale::FoodsSceneObject::FoodDataProp& food);
void show_job_preview(const sun_vale::Scene& scene, const sun_vale::JobsSceneObject::JobDataProp& job);
void show_work_preview(const sun_vale::Scene& scene, float morale_change, float magic_change);

} // namespace orvel::kiln_game::ash_hollow
