/*
 * Works out what the hero's morale and magic units would be after a meal, a job or a lesson and
 * shows the results on the interface. Jobs and lessons end in show_work_preview, lessons only
 * after their own checks. The functions read the hero without changing it, and one that returns
 * early leaves an earlier preview standing until hide_param_previews or a new preview replaces it.
 */
#include "ash_hollow/hud/ParamPreviews.h"

#include "ash_hollow/hud/ParamPreviewView.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

// A maximum below 0 would make the clamp's bounds cross.
float clamped(float value, float top)
{
    // With a top of 100, 110 gives 100 and -20 gives 0; a top of -5 counts as 0, so the result is
    // 0.
    return std::clamp(value, 0.0f, std::max(top, 0.0f));
}

} // namespace

ParamPreviewView* param_preview_view(const sun_vale::Scene& scene)
{
    // The cast gives null both when the scene has no interface and when its interface is not a
    // ParamPreviewView, so callers test one pointer for both.
    return dynamic_cast<ParamPreviewView*>(scene.interface.get());
}

void show_morale_preview(const sun_vale::Scene& scene, const sun_vale::FoodsSceneObject::FoodDataProp& food)
{
    ParamPreviewView* view = param_preview_view(scene);
    const sun_vale::HeroSceneObject* hero = scene.hero.get();
    if (!view || !hero)
        return;
    view->show_param_preview("morale", clamped(hero->params.morale + food.morale, hero->effective_max_morale()));
}

void show_job_preview(const sun_vale::Scene& scene, const sun_vale::JobsSceneObject::JobDataProp& job)
{
    show_work_preview(scene, job.morale, job.mana);
}

void show_work_preview(const sun_vale::Scene& scene, float morale_change, float magic_change)
{
    ParamPreviewView* view = param_preview_view(scene);
    const sun_vale::HeroSceneObject* hero = scene.hero.get();
    if (!view || !hero)
        return;
    view->show_param_preview("morale", clamped(hero->params.morale + morale_change, hero->effective_max_morale()));
    view->show_param_preview("magic_units",
                             clamped(hero->params.magic_units + magic_change, hero->effective_max_magic_units()));
}

void show_param_previews_for_course(const sun_vale::Scene& scene, const std::string& group,
                                    const sun_vale::SkillCoursesSceneObject::SkillCourseDataProp& course)
{
    const sun_vale::HeroSceneObject* hero = scene.hero.get();
    const sun_vale::SkillCoursesSceneObject* courses = scene.skill_courses.get();
    // The null tests come first because the later ones dereference both pointers. Spending the
    // last time is allowed: 3 units for a course of 3 leaves 0 and passes, 2 units leave -1 and
    // stop.
    if (!hero || !courses || hero->params.time_units - course.time < 0 || !courses->conditions_met(group, course.name))
        return;
    // Starts at 0 so that a lookup that writes nothing counts as no progress.
    float progress = 0;
    courses->get_learn_progress(group, course.name, progress);
    if (progress >= course.learn_units)
        return;
    show_work_preview(scene, course.morale_bonus, course.mana_bonus);
}

void preview_spell_lesson(const sun_vale::Scene& scene, const sun_vale::SpellsSceneObject::SpellDataProp& spell,
                          const std::string& group)
{
    const sun_vale::HeroSceneObject* hero = scene.hero.get();
    const sun_vale::SpellsSceneObject* spells = scene.spells.get();
    if (!hero || !spells || hero->params.time_units - spell.learn_time < 0 ||
        !spells->conditions_met(group, spell.name) || spells->is_learned(group, spell.name))
        return;
    // Both values are added as they stand, so a cost has to be negative: morale 20 with -5
    // previews 15.
    show_work_preview(scene, spell.spend_morale, spell.spend_magic_units);
}

void hide_param_previews(const sun_vale::Scene& scene)
{
    // Needs no hero, so the previews can be removed even after the hero is gone.
    if (ParamPreviewView* view = param_preview_view(scene)) {
        view->hide_param_preview("morale");
        view->hide_param_preview("magic_units");
    }
}

} // namespace orvel::kiln_game::ash_hollow
