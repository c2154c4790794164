#pragma once
// The interface previews the second layer's shops show while an item is
// hovered: the hero's morale and magic units after the action, each clamped
// to 0 and its maximum. Without a hero or a previewing interface they do
// nothing. Main thread only.
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

void show_morale_preview(const sun_vale::Scene& scene, const sun_vale::FoodsSceneObject::FoodDataProp& food);
void show_job_preview(const sun_vale::Scene& scene, const sun_vale::JobsSceneObject::JobDataProp& job);
void show_work_preview(const sun_vale::Scene& scene, float morale_change, float magic_change);
// A lesson of the course of the group: previewed only while the hero has
// the time for it, its conditions hold and it is not complete yet.
void show_param_previews_for_course(const sun_vale::Scene& scene, const std::string& group,
                                    const sun_vale::SkillCoursesSceneObject::SkillCourseDataProp& course);
// A lesson of the spell of the group (the hovered button's): previewed only
// while the hero has the time for it, its conditions hold and it is not
// learned yet.
void preview_spell_lesson(const sun_vale::Scene& scene, const sun_vale::SpellsSceneObject::SpellDataProp& spell,
                          const std::string& group);

// Removes the previews of "morale" and "magic_units".
void hide_param_previews(const sun_vale::Scene& scene);

} // namespace orvel::kiln_game::ash_hollow
