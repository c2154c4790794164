// The faculty table: names and skills from the common property file, edits
// that rebuild a level, and lookups for missing faculties and indexes.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/FacultyParams.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::FacultyParams;

// Reads the faculty table from the common properties and checks its lookups and its response to
// edits. One list names the faculties, a list in each faculty names its skills, and the values sit
// in a nested skills node. The table is one shared instance, so the fixture destroys it around
// each test and the first instance() call then reads that test's own properties.
const char* const faculties_common_xml = R"(<root><common>
    <faculties faculties="a; b; a">
        <a skills="intellect; charm; intellect"><skills><intellect value="2"/></skills></a>
        <b skills="health"><skills><health value="1.5"/></skills></b>
    </faculties>
</common></root>)";

class FacultyParamsTest : public ::testing::Test
{
protected:
    void SetUp() override { FacultyParams::destroy(); }
    void TearDown() override { FacultyParams::destroy(); }
    Town town{"<root/>", {{"common_property_manager_id", faculties_common_xml}}};
};

TEST_F(FacultyParamsTest, NamesSkillsAndValues)
{
    const FacultyParams& table = FacultyParams::instance();
    EXPECT_EQ(&table, &FacultyParams::instance());
    EXPECT_EQ(table.faculty_names, (std::vector<std::string>{"a", "b", "a"}));
    // The list names a twice, which gives three names but two records.
    EXPECT_EQ(table.faculties.size(), 2u);
    // Skills keep their repeats too: intellect counts at positions 0 and 2.
    EXPECT_EQ(table.skill_count("a"), 3u);
    EXPECT_EQ(table.skill_name("a", 0), "intellect");
    EXPECT_EQ(table.skill_name("a", 1), "charm");
    EXPECT_FLOAT_EQ(table.skill_value("a", "intellect"), 2.0f);
    EXPECT_FLOAT_EQ(table.skill_value("a", "charm"), 0.0f);
    EXPECT_FLOAT_EQ(table.skill_value("b", "health"), 1.5f);
    EXPECT_FLOAT_EQ(table.skill_value("c", "health"), 0.0f);
    // An index past the end throws for a known faculty, whereas an unknown faculty answers with an
    // empty name even at index 42.
    EXPECT_THROW(table.skill_name("a", 3), std::out_of_range);
    EXPECT_EQ(table.skill_name("c", 42), "");
    EXPECT_EQ(table.skill_count("c"), 0u);
}

TEST_F(FacultyParamsTest, EditsRebuildTheirLevel)
{
    FacultyParams& table = FacultyParams::instance();
    Town::edit("root/common/faculties/a", "skills", "charm", "common_property_manager_id");
    EXPECT_EQ(table.skill_count("a"), 1u);
    // The value 2 is still in the properties, but a skill that is no longer listed reads as 0.
    EXPECT_FLOAT_EQ(table.skill_value("a", "intellect"), 0.0f);
    Town::edit("root/common/faculties", "faculties", "b", "common_property_manager_id");
    EXPECT_EQ(table.faculty_names, (std::vector<std::string>{"b"}));
    EXPECT_EQ(table.skill_count("a"), 0u);
}

TEST(FacultyParamsWithoutManager, TheTableStaysEmpty)
{
    FacultyParams::destroy();
    // Built directly with no town around it, so there is no property manager to read from.
    FacultyParams table;
    EXPECT_TRUE(table.faculty_names.empty());
    EXPECT_EQ(table.skill_count("a"), 0u);
}

} // namespace
