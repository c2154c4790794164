// The requirement conditions of spells, skill courses and jobs, evaluated by
// the action language against the scene, whose answers come from the
// catalogues themselves.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;

// Puts one conditional and one unconditional item into each of three catalogues and asks
// conditions_met() before and after the state behind the condition changes. The light spell
// depends on a mark kept in the scene, the advanced course on progress in basics, and the boss job
// on expertise as a clerk. Items without conditions are met from the start.
const char* const conditions_town_xml = R"(<root><scenes><town>
    <spells groups="global"><global spells="light; free">
        <light><requirements conditions="have_mark"><have_mark name="door"/></requirements></light>
    </global></spells>
    <skill_courses groups="school"><school skill_courses="basics; advanced">
        <basics learn_units="10"/>
        <advanced>
            <requirements conditions="skill_course_learned">
                <skill_course_learned group_name="school" skill_course_name="basics"/>
            </requirements>
        </advanced>
    </school></skill_courses>
    <jobs jobs="clerk; boss">
        <clerk times_to_expert="1"/>
        <boss conditions="job_expert"><job_expert job_name="clerk"/></boss>
    </jobs>
</town></scenes></root>)";

TEST(CatalogueConditions, RequirementsAreReadAtTheItemsPathsAndAnsweredByTheCatalogues)
{
    Town town(conditions_town_xml);
    auto spells = town.add<sun_vale::SpellsSceneObject>();
    auto courses = town.add<sun_vale::SkillCoursesSceneObject>();
    auto jobs = town.add<sun_vale::JobsSceneObject>();

    EXPECT_FALSE(spells->conditions_met("global", "light"));
    EXPECT_TRUE(spells->conditions_met("global", "free"));
    town.scene->marks.insert("door");
    EXPECT_TRUE(spells->conditions_met("global", "light"));

    EXPECT_FALSE(courses->conditions_met("school", "advanced"));
    // basics takes 10 learn units, so a progress of 10 is just enough to count as learned.
    courses->learn_progress["school"]["basics"] = 10.0f;
    EXPECT_TRUE(courses->conditions_met("school", "advanced"));

    EXPECT_FALSE(jobs->conditions_met("boss"));
    EXPECT_TRUE(jobs->conditions_met("clerk"));
    // times_to_expert is 1 for the clerk, so a single piece of work makes an expert and opens the
    // boss job.
    jobs->add_work("clerk", 1);
    EXPECT_TRUE(jobs->conditions_met("boss"));
}

TEST(CatalogueConditions, ASceneWithoutTheCataloguesHasNoAnswers)
{
    Town town("<root/>");
    // With no catalogue in the scene the answer is nullopt, which differs from a plain "no".
    EXPECT_EQ(town.scene->goods_recorded("g", "x"), std::nullopt);
    EXPECT_EQ(town.scene->furniture_recorded("g", "x"), std::nullopt);
    EXPECT_EQ(town.scene->skill_course_learned("g", "x"), std::nullopt);
    EXPECT_EQ(town.scene->job_expert("x"), std::nullopt);
    // There is no result to check: the call only has to return when there are no furnitures.
    town.scene->apply_default_furnitures();
}

} // namespace
