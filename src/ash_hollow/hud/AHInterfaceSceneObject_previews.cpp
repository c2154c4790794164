#include "ash_hollow/hud/AHInterfaceSceneObject.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::ash_hollow {

// The previews go through the scene's interface, which is this object in a
// second-layer scene; the clamping is the shops' own.

void AHInterfaceSceneObject::preview_skill_course(const std::string& group,
                                                  const sun_vale::SkillCoursesSceneObject::SkillCourseDataProp& course)
{
    const auto* town = dynamic_cast<const sun_vale::Scene*>(scene());
    if (!town || !town->hero || !town->skill_courses)
        return;
    if (town->hero->params.time_units - course.time < 0 || !town->skill_courses->conditions_met(group, course.name) ||
        town->skill_courses->is_learned(group, course.name))
        return;
    show_work_preview(*town, course.morale_bonus, course.mana_bonus);
}

void AHInterfaceSceneObject::preview_spell(const std::string& group,
                                           const sun_vale::SpellsSceneObject::SpellDataProp& spell)
{
    const auto* town = dynamic_cast<const sun_vale::Scene*>(scene());
    if (!town || !town->hero || !town->spells)
        return;
    if (town->hero->params.time_units - spell.learn_time < 0 || !town->spells->conditions_met(group, spell.name) ||
        town->spells->is_learned(group, spell.name))
        return;
    show_work_preview(*town, spell.spend_morale, spell.spend_magic_units);
}

void AHInterfaceSceneObject::preview_food(const sun_vale::FoodsSceneObject::FoodDataProp& food)
{
    if (const auto* town = dynamic_cast<const sun_vale::Scene*>(scene()))
        show_morale_preview(*town, food);
}

} // namespace orvel::kiln_game::ash_hollow
