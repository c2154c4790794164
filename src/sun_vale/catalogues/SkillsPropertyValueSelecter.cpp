/*
 * Fills a picker's list with three fixed hero parameters, followed by the skill names of the given
 * scene's hero.
 */
#include "sun_vale/catalogues/SkillsPropertyValueSelecter.h"

#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

void SkillsPropertyValueSelecter::fill(Scene& scene, std::vector<std::string>& values) const
{
    // Assigning the braced list discards the vector's earlier contents, so filling it again does
    // not pile up duplicates.
    values = {"time_units", "magic_units", "morale"};
    // A scene without a hero offers the three parameters only.
    if (const HeroView* hero = hero_view(&scene))
        for (const std::string& skill : hero->skill_names())
            values.push_back(skill);
}

boost::shared_ptr<SkillsPropertyValueSelecter> make_skills_selecter(bool option1, bool option2)
{
    return boost::shared_ptr<SkillsPropertyValueSelecter>(new SkillsPropertyValueSelecter(option1, option2));
}

} // namespace orvel::kiln_game::sun_vale
