#include "ash_hollow/hud/AHInterfaceSceneObject.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::ash_hollow {

// The previews go through the scene's interface, which is this object in a
// second-layer scene; the conditions and the clamping are the shops' own.

void AHInterfaceSceneObject::preview_skill_course(
    const std::string& group, const sun_vale::SkillCoursesSceneObject::SkillCourseDataProp& course)
{
    if (const auto* town = dynamic_cast<const sun_vale::Scene*>(scene()))
        show_param_previews_for_course(*town, group, course);
}

void AHInterfaceSceneObject::preview_spell(const std::string& group,
                                           const sun_vale::SpellsSceneObject::SpellDataProp& spell)
{
    if (const auto* town = dynamic_cast<const sun_vale::Scene*>(scene()))
        preview_spell_lesson(*town, spell, group);
}

void AHInterfaceSceneObject::preview_food(const sun_vale::FoodsSceneObject::FoodDataProp& food)
{
    if (const auto* town = dynamic_cast<const sun_vale::Scene*>(scene()))
        show_morale_preview(*town, food);
}

} // namespace orvel::kiln_game::ash_hollow
