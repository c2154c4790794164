// What the home's buying and customising share: groups by sub-group, the
// placed names, the variant search, the places of the tooltip lines, and
// the records a tooltip shows (none for the room's decor, which no group
// lists, nor for an unknown item).
#include "ash_hollow/home/screen/HomeFurnitures.h"

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

using namespace catalogue_test;
using orvel::kiln_game::ash_hollow::HomeFurnitures;
namespace ah = orvel::kiln_game::ash_hollow;

const char* const home_furnitures_xml = R"(<root><scenes>
    <town>
        <furnitures groups="sleep; living">
            <sleep furnitures="bed1; bed2; bed3; rug1">
                <bed1 sub_group="bed" price="100"/>
                <bed2 sub_group="bed" price="150"/>
                <bed3 sub_group="bed" price="200" skills="charm"><skills><charm value="2.5"/></skills></bed3>
                <rug1 sub_group="rug"/>
            </sleep>
            <living furnitures="table1; bed9"><table1 sub_group="table"/><bed9 sub_group="bed"/></living>
        </furnitures>
    </town>
</scenes></root>)";

class HomeFurnituresTest : public ::testing::Test
{
protected:
    Town town{home_furnitures_xml};
    boost::shared_ptr<orvel::kiln_game::sun_vale::FurnituresSceneObject> furnitures =
        town.add<orvel::kiln_game::sun_vale::FurnituresSceneObject>();
};

TEST_F(HomeFurnituresTest, GroupsPlacedNamesAndTheirLookUps)
{
    furnitures->placed_items["bed"] = "bed3";
    furnitures->placed_items["table"] = "table1";
    const HomeFurnitures home(*furnitures);
    EXPECT_EQ(home.sub_groups_by_group().at("sleep"), (std::vector<std::string>{"bed", "rug"}));
    // Groups in list order (a sub-group two groups list counts in both),
    // the decor last.
    EXPECT_EQ(home.placed_names(), (std::vector<std::string>{"bed3", "bed3", "table1", "decor1"}));
    // Two groups list "bed": the first in byte order wins.
    EXPECT_EQ(home.group_by_sub_group("bed"), "living");
    EXPECT_EQ(home.group_by_sub_group("rug"), "sleep");
    EXPECT_THROW(home.group_by_sub_group("decor"), std::exception);
    EXPECT_EQ(home.find_group("decor"), "");
}

TEST_F(HomeFurnituresTest, TooltipRecordsOnlyForKnownItems)
{
    const HomeFurnitures home(*furnitures);
    const auto rug = home.tooltip_item("rug1");
    ASSERT_TRUE(rug);
    EXPECT_EQ(rug->sub_group, "rug");
    // The decor part is in every home picture but in no group; an item the
    // catalogue lacks may stand in a picture part all the same.
    for (const char* name : {"decor1", "rug2", "table7", "", "7"})
        EXPECT_FALSE(home.tooltip_item(name)) << name;
}

TEST(HomeFurnitureVariantsTest, NamesSearchAndTooltipLines)
{
    std::string sub_group;
    int number = 0;
    ASSERT_TRUE(ah::split_variant("bed3", sub_group, number));
    EXPECT_EQ(sub_group, "bed");
    EXPECT_EQ(number, 3);
    ASSERT_TRUE(ah::split_variant("bed_3", sub_group, number));
    EXPECT_EQ(sub_group, "bed");
    EXPECT_FALSE(ah::split_variant("bed", sub_group, number));
    EXPECT_EQ(ah::variant_name("bed", 2), "bed2");

    // (current set, set count, candidates) -> index
    const std::vector<std::tuple<int, int, std::vector<int>, int>> searches = {
        {0, 3, {2}, 2},     {2, 3, {2}, 2},  {2, 3, {}, -1},   {0, 3, {0, 1, 2}, 1},
        {-1, 3, {0, 2}, 0}, {5, 3, {1}, 1},  {1, 3, {0, 1}, 0}, {0, 0, {0}, -1},
    };
    for (const auto& [current, count, candidates, expected] : searches) {
        const std::vector<int>& taken = candidates;
        EXPECT_EQ(ah::next_variant_index(
                      current, count,
                      [&taken](int index) { return std::find(taken.begin(), taken.end(), index) != taken.end(); }),
                  expected)
            << current << " of " << count;
    }

    const ah::ImproveOffsets both = ah::buy_improve_offsets(1, 1, 20);
    EXPECT_EQ(both.skill_lines, std::vector<int>{0});
    EXPECT_EQ(both.sleep_header, 40);
    EXPECT_EQ(both.sleep_lines, std::vector<int>{40});
    const ah::ImproveOffsets sleep_only = ah::buy_improve_offsets(0, 1, 20);
    EXPECT_EQ(sleep_only.sleep_header, 20);
    EXPECT_EQ(sleep_only.sleep_lines, std::vector<int>{20});
    EXPECT_EQ(ah::buy_improve_offsets(2, 0, 20).sleep_header, -1);
    const ah::ImproveOffsets customize = ah::customize_improve_offsets(2, 30);
    EXPECT_EQ(customize.sleep_lines, (std::vector<int>{20, 50}));
    EXPECT_EQ(ah::customize_improve_offsets(0, 30).sleep_header, -1);
}

} // namespace
