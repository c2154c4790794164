// The super-market catalogue: records with the furniture group's own
// default, required furnitures as a set, the stock and its saved block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/SuperMarketSceneObject.h"

#include <sstream>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::SuperMarketSceneObject;

// Checks a super-market catalogue read from the small town below, where green has its attributes
// and red is only listed. Tests on the fixture read records through find_item, change the stock
// table directly and pass it through a saved block. The last test needs no town and feeds
// hand-made blocks to a bare catalogue.
const char* const super_market_town_xml = R"(<root><scenes>
    <town>
        <super_market groups="potions">
            <potions items="green; red">
                <green price="12" morale="3" time_units="1" magic_units="2" requiered_furniture_group="lab"
                       furnitures="still; cauldron; still"/>
            </potions>
        </super_market>
    </town>
</scenes></root>)";

class SuperMarketTest : public ::testing::Test
{
protected:
    Town town{super_market_town_xml};
    boost::shared_ptr<SuperMarketSceneObject> market = town.add<SuperMarketSceneObject>();
};

TEST_F(SuperMarketTest, RecordsPresetsAndRequiredFurnitures)
{
    const auto green = market->find_item("potions", "green");
    ASSERT_TRUE(green);
    EXPECT_FLOAT_EQ(green->price, 12.0f);
    EXPECT_FLOAT_EQ(green->morale, 3.0f);
    EXPECT_FLOAT_EQ(green->time_units, 1.0f);
    EXPECT_FLOAT_EQ(green->magic_units, 2.0f);
    EXPECT_EQ(green->requiered_furniture_group, "lab");
    // The attribute names "still" twice; the set keeps it once.
    EXPECT_EQ(green->furnitures, (std::set<std::string>{"cauldron", "still"}));
    // red has no element, so its values are presets.
    const auto red = market->find_item("potions", "red");
    ASSERT_TRUE(red);
    EXPECT_FLOAT_EQ(red->price, 100.0f);
    EXPECT_FLOAT_EQ(red->morale, 5.0f);
    EXPECT_FLOAT_EQ(red->time_units, 5.0f);
    EXPECT_FLOAT_EQ(red->magic_units, 0.0f);
    EXPECT_EQ(red->requiered_furniture_group, "lavka_chudes");
    EXPECT_TRUE(red->furnitures.empty());
    EXPECT_EQ(market->group_names(), std::vector<std::string>{"potions"});
}

TEST_F(SuperMarketTest, TheStockRoundTripsAndOutlivesItsRecords)
{
    market->stock["potions"]["green"] += 2;
    market->stock["potions"]["green"] -= 1;
    // Stock may name an item without a record; it is counted and saved all the same.
    market->stock["potions"]["gone"] += 4;
    EXPECT_EQ(market->stock_count("potions", "green"), 1);
    EXPECT_EQ(market->stock_count("potions", "blue"), 0);
    EXPECT_EQ(market->stock_count("none", "blue"), 0);
    // Asking for the unknown "blue" and "none" returned 0 without adding entries.
    EXPECT_EQ(market->stock.size(), 1u);
    EXPECT_EQ(market->stock["potions"].size(), 2u);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { market->write(out); });
    SuperMarketSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.stock, market->stock);
}

TEST(SuperMarketBlock, NewerBlocksAndDamagedCountsAreRefused)
{
    SuperMarketSceneObject target;
    target.stock["kept"]["x"] = 1;
    EXPECT_EQ(load_into(target, header_only(1)), newer_text(1, 0));
    // The version is checked before the stock is touched, so the old count stays.
    EXPECT_EQ(target.stock_count("kept", "x"), 1);

    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        // A huge group count with no data behind it: the read must fail at the end of the bytes,
        // not trust the count.
        out.write_raw32(std::int32_t{0x7fffffff});
    });
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    // The header has to be taken before read().
    in.read_header();
    target.read(in);
    EXPECT_FALSE(in.good());
    // Unlike the refused version above, this failure leaves even the earlier "kept" entry gone.
    EXPECT_TRUE(target.stock.empty());
}

} // namespace
