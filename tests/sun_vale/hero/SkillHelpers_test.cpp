// The building of a skill and the joined course names.
#include "sun_vale/hero/SkillHelpers.h"

#include "orvel_kiln_gui/skin/Skin.h"
#include "TestFiles.h"
#include "game_logic/LogicTestHelpers.h"
#include "kiln/app/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Names are compared as they stand, with no trimming and no change of case. Anything else, the
// empty name included, gives an empty building and no error.
TEST(SkillHelpers, EachSkillBelongsToItsBuildingByExactName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"intellect", "colledge"},
        {"magic_strength", "colledge"},
        {"charm", "colledge"},
        {"discipline", "arena"},
        {"health", "arena"},
        {"Health", ""},
        {" charm", ""},
        {"charm ", ""},
        {"time_units", ""},
        {"", ""},
    };
    for (const auto& [skill, building] : cases)
        EXPECT_EQ(sv::get_building_by_skill(skill), building) << skill;
}

class SkillHelpersTexts : public ::testing::Test
{
protected:
    // The text file and the language are set before the skin is created, so that it starts with
    // these names.
    void SetUp() override
    {
        test_files::write_file("skill_texts.xml",
                               "<root><skill_courses_names art=\"Art\" law=\"Law\" war=\"War\"/></root>");
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("skill_texts.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
    }
    // Runs before the members are destroyed, so the skin is gone while the manifests it was given
    // still exist.
    void TearDown() override { orvel::kiln::Skin::destroy_instances(); }

    // Made before SetUp runs, so the relative file name there falls into this folder.
    logic_test::WorkingFolder folder{"sun_vale_skill_helpers"};
    Kiln::ResourceManager manifests{nullptr};
};

// The list is neither sorted nor stripped of duplicates, and the separator stands only between
// names: one name has none, an empty list gives an empty text.
TEST_F(SkillHelpersTexts, CourseNamesJoinInListOrderWithOneSeparatorBetween)
{
    EXPECT_EQ(sv::join_skill_course_names({}), L"");
    EXPECT_EQ(sv::join_skill_course_names({"art"}), L"Art");
    EXPECT_EQ(sv::join_skill_course_names({"war", "art", "law"}), L"War, Art, Law");
    EXPECT_EQ(sv::join_skill_course_names({"art", "art"}), L"Art, Art");
}

} // namespace
