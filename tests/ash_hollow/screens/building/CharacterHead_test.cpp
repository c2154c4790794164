// The head a story character wears: its designed one unless that shares the
// hero's head group, else one of the smallest group no look of its set uses.
#include "ash_hollow/screens/building/CharacterHead.h"

#include "sun_vale/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

const char* const looks_design = R"(<root><scenes><main><characters>
    <girl_a char_set="girl_set" head="2"/>
    <girl_b char_set="girl_set" head="7"/>
    <girl_c char_set="girl_set" head="4"/>
    <boy_a char_set="boy_set" head="1"/>
    <boy_b char_set="boy_set" head="0"/>
    <boy_c char_set="boy_set" head="3"/>
    <other char_set="odd_set" head="2"/>
</characters></main></scenes></root>)";

struct HeadCase
{
    const char* look;
    const char* hero_set;
    int hero_head;
    int hero_head_count;
    std::vector<std::string> looks;
    int expected;
};

class ChooseHead : public testing::TestWithParam<HeadCase>
{
};

TEST_P(ChooseHead, KeepsTheCharacterOutOfTheHerosHeadGroup)
{
    sun_vale_test::ScreensDesign design(looks_design, "<root/>");
    const HeadCase& c = GetParam();
    EXPECT_EQ(ah::choose_head(c.look, c.hero_set, c.hero_head, c.hero_head_count, c.looks,
                              "common_property_manager_id"),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BuildingCharacterHeads, ChooseHead,
    testing::Values(
        // Another set than the hero's keeps its design.
        HeadCase{"girl_a", "boy_set", 2, 9, {"girl_a", "girl_b"}, 2},
        // The hero's set but another group keeps it too.
        HeadCase{"girl_a", "girl_set", 4, 9, {"girl_a", "girl_b"}, 2},
        // The hero wears set 1 (group 0 like head 2); groups 0 and 2 are
        // used, so group 1 with the designed hair style: 3 + 2.
        HeadCase{"girl_a", "girl_set", 1, 9, {"girl_a", "girl_b"}, 5},
        // Boys: step 1, the smallest head no boy look uses.
        HeadCase{"boy_a", "boy_set", 1, 5, {"boy_a", "boy_b", "boy_c"}, 2},
        // No looks at all: 0.
        HeadCase{"boy_a", "boy_set", 1, 5, {}, 0},
        // Every group used: the first group.
        HeadCase{"girl_c", "girl_set", 3, 9, {"girl_a", "girl_b", "girl_c"}, 1},
        // Looks of another set do not take groups.
        HeadCase{"boy_a", "boy_set", 1, 5, {"boy_a", "girl_a", "other"}, 0}));

TEST(CharacterLook, AMissingDesignReadsAsNoSetAndHeadZero)
{
    sun_vale_test::ScreensDesign design(looks_design, "<root/>");
    const ah::CharacterLookDesign look = ah::read_character_look("nobody", "common_property_manager_id");
    EXPECT_EQ(look.char_set, "");
    EXPECT_EQ(look.head, 0);
    EXPECT_EQ(ah::head_step("boy_set"), 1);
    EXPECT_EQ(ah::head_step("girl_set"), 3);
    EXPECT_EQ(ah::head_step(""), 3);
}

} // namespace
