// The furniture catalogue: records, sub groups, owning (current values only,
// once each way), the default furnitures with their log lines, and its saved
// block, which refuses newer versions and damaged counts.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "orvel/LogCapture.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace catalogue_test;
using sun_vale::FurnituresSceneObject;

// Runs the furniture catalogue in a town whose hero records the skill changes it receives. Owning
// a piece passes its current skill values to the hero and giving it up passes the same values
// negated, while placing a piece is kept apart, under its sub group, and does not touch the hero.
// The default furnitures use both paths, own first and then placed, and are checked through the
// log as well. The saved block is tested with hand-written bytes for its older versions and for a
// damaged count.
const char* const furnitures_town_xml = R"(<root><scenes>
    <town>
        <furnitures groups="home; garden" morale_bonus="1.5">
            <home furnitures="bed; table; cot; rug">
                <bed sub_group="b" price="30" morale="2" magic="1" buy_once="true" inventory="true"
                     skills="health; charm" skills_sleep="charm">
                    <skills><health value="3"/></skills><skills_sleep><charm value="2"/></skills_sleep>
                </bed>
                <table sub_group="t"/>
                <cot sub_group="b" skills="health"><skills><health value="1"/></skills></cot>
            </home>
            <garden furnitures="bench"><bench sub_group="a_very_long_sub_group"/></garden>
        </furnitures>
    </town>
    <main><default_furnitures><b name="bed"/><a_very_long_sub_group name="stone"/></default_furnitures></main>
</scenes></root>)";

// The hero is in the scene before the catalogue joins, and its list of changes collects whatever
// owning and giving up a piece send to it.
class FurnituresTest : public ::testing::Test
{
protected:
    Town town{furnitures_town_xml};
    boost::shared_ptr<RecordingHero> hero = town.add_hero();
    boost::shared_ptr<FurnituresSceneObject> furnitures = town.add<FurnituresSceneObject>();
};

using Change = std::tuple<std::string, float, float>;

TEST_F(FurnituresTest, RecordsAndPresets)
{
    const auto bed = furnitures->find_item("home", "bed");
    ASSERT_TRUE(bed);
    EXPECT_EQ(bed->sub_group, "b");
    EXPECT_FLOAT_EQ(bed->price, 30.0f);
    EXPECT_FLOAT_EQ(bed->morale, 2.0f);
    EXPECT_FLOAT_EQ(bed->magic, 1.0f);
    EXPECT_TRUE(bed->buy_once);
    EXPECT_TRUE(bed->inventory);
    // Skills and sleep skills are separate tables, so charm is 0 in the first, where it has no
    // value node, and 2 in the second.
    EXPECT_EQ(bed->skills, (std::map<std::string, float>{{"charm", 0.0f}, {"health", 3.0f}}));
    EXPECT_EQ(bed->skills_sleep, (std::map<std::string, float>{{"charm", 2.0f}}));
    // Rug is listed without a node and shows the presets: price 100, morale 5, magic 0, both flags
    // off and no sub group.
    const auto rug = furnitures->find_item("home", "rug");
    ASSERT_TRUE(rug);
    EXPECT_TRUE(rug->sub_group.empty());
    EXPECT_FLOAT_EQ(rug->price, 100.0f);
    EXPECT_FLOAT_EQ(rug->morale, 5.0f);
    EXPECT_FLOAT_EQ(rug->magic, 0.0f);
    EXPECT_FALSE(rug->buy_once);
    EXPECT_FALSE(rug->inventory);
    EXPECT_TRUE(rug->skills.empty() && rug->skills_sleep.empty());
    EXPECT_FLOAT_EQ(furnitures->morale_bonus, 1.5f);
}

TEST_F(FurnituresTest, SubGroupsOwnedRecordsAndPlacedItems)
{
    // Sub groups come back without repeats and sorted: bed and cot share b, and rug adds the empty
    // name, which sorts first although rug is last in the list.
    EXPECT_EQ(furnitures->sub_groups("home"), (std::vector<std::string>{"", "b", "t"}));
    EXPECT_TRUE(furnitures->sub_groups("nothing").empty());
    EXPECT_EQ(furnitures->items_of_sub_group("home", "b"), (std::vector<std::string>{"bed", "cot"}));
    EXPECT_EQ(furnitures->items_of_sub_group("home", "x"), std::vector<std::string>{});
    // Added in the order cot, bench, bed on purpose. The owned records come back in the order of
    // the catalogue's lists, home before garden and bed before cot, so neither the order of adding
    // nor the alphabet decides.
    furnitures->add_owned("home", "cot");
    furnitures->add_owned("garden", "bench");
    furnitures->add_owned("home", "bed");
    const auto owned = furnitures->owned_records();
    ASSERT_EQ(owned.size(), 3u);
    EXPECT_EQ(owned[0]->name, "bed");
    EXPECT_EQ(owned[1]->name, "cot");
    EXPECT_EQ(owned[2]->name, "bench");
    furnitures->placed_items["t"] = "table";
    // One entry for each sub group of the group, in the sorted order above, with an empty name
    // where nothing is placed.
    EXPECT_EQ(furnitures->placed_items_of_group("home"), (std::vector<std::string>{"", "", "table"}));
    EXPECT_EQ(furnitures->placed_item("z"), "");
    EXPECT_EQ(town.scene->furniture_recorded("home", "bed"), std::optional<bool>(true));
    // A known piece that is not owned is recorded as false, which is different from having no
    // entry.
    EXPECT_EQ(town.scene->furniture_recorded("home", "rug"), std::optional<bool>(false));
    // With 1 needed, the owned bed is enough. A need of 0 asks for the whole list, and rug is not
    // owned.
    EXPECT_TRUE(sun_vale::has_owned_items(*furnitures, "home", {"rug", "bed"}, 1));
    EXPECT_FALSE(sun_vale::has_owned_items(*furnitures, "home", {"rug", "bed"}, 0));
}

TEST_F(FurnituresTest, OwningMovesCurrentValuesOnceEachWay)
{
    furnitures->placed_items["b"] = "bed";
    furnitures->add_owned("home", "bed");
    // The second call finds the bed already owned and sends nothing, so the hero sees one pair of
    // changes: charm 0 and health 3.
    furnitures->add_owned("home", "bed");
    EXPECT_EQ(hero->changes, (std::vector<Change>{{"charm", 0.0f, 0.0f}, {"health", 3.0f, 0.0f}}));
    hero->changes.clear();
    // The table was not owned, so giving it up must not take anything from the hero.
    furnitures->remove_owned("home", "table");
    furnitures->remove_owned("home", "bed");
    furnitures->remove_owned("home", "bed");
    // The negated charm is -0.0, which compares equal to 0.0, so this line really tests the -3 of
    // health and the number of changes.
    EXPECT_EQ(hero->changes, (std::vector<Change>{{"charm", -0.0f, 0.0f}, {"health", -3.0f, 0.0f}}));
    // The group's entry goes together with its last item; no empty set is left behind.
    EXPECT_TRUE(furnitures->owned_items.empty());
    // Giving a piece up does not clear its place.
    EXPECT_EQ(furnitures->placed_item("b"), "bed");
}

TEST_F(FurnituresTest, TheDefaultFurnituresAreOwnedPlacedAndLoggedOnce)
{
    // Held in an optional so that a fresh capture can replace it further down and the second run
    // is counted alone.
    std::optional<orvel::LogCapture> logged;
    logged.emplace("SunVale.FurnituresSceneObject");
    town.scene->apply_default_furnitures();
    const std::string log = logged->text();
    // A short sub group name is padded on the left, while one longer than the column is written in
    // full.
    const std::vector<std::string> lines = {
        "Set default furnitures", "Group name: home", "Sub group:               b, furniture name: bed",
        "Group name: garden", "Sub group: a_very_long_sub_group, furniture name: stone"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        // The search starts behind the previous match, so the lines must appear in this order and
        // not merely somewhere in the log.
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found + line.size();
    }
    // Table has a sub group in home, but no default is given for it, so no line is written.
    EXPECT_EQ(log.find("Sub group:               t"), std::string::npos);
    EXPECT_EQ(hero->changes, (std::vector<Change>{{"charm", 0.0f, 0.0f}, {"health", 3.0f, 0.0f}}));
    EXPECT_TRUE(furnitures->contains("home", "bed"));
    // A name without a record is placed, not owned.
    EXPECT_FALSE(furnitures->contains("garden", "stone"));
    EXPECT_EQ(furnitures->placed_items,
              (std::map<std::string, std::string>{{"a_very_long_sub_group", "stone"}, {"b", "bed"}}));

    logged.emplace("SunVale.FurnituresSceneObject");
    // A second run logs again but finds the bed already owned: the hero's changes stay at the two
    // from the first run.
    sun_vale::set_default_furnitures(*furnitures, "town");
    EXPECT_EQ(hero->changes.size(), 2u);
    EXPECT_EQ(logged->count("Sub group:               b, furniture name: bed"), 1u) << logged->text();
}

TEST_F(FurnituresTest, TheStateRoundTripsOlderBlocksReadAndNewerOnesAreRefused)
{
    // The fields are set directly, so nothing reaches the hero and the block is tested by itself.
    furnitures->owned_items = {{"home", {"bed"}}};
    furnitures->bought_once_items = {{"home", {"cot"}}};
    furnitures->placed_items = {{"b", "bed"}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { furnitures->write(out); });
    FurnituresSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.owned_items, furnitures->owned_items);
    EXPECT_EQ(back.bought_once_items, furnitures->bought_once_items);
    EXPECT_EQ(back.placed_items, furnitures->placed_items);

    for (int version = 0; version <= 2; ++version) {
        const std::string old = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            // Version 0 holds one set of items, the owned ones; versions 1 and 2 add the
            // bought-once set. With min(version, 1) the loop writes one set for 0 and two for the
            // others.
            for (int set = 0; set <= std::min(version, 1); ++set) {
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_raw32(std::int32_t{1});
                out.write_string("x");
            }
            // The placed items, as pairs of sub group and name, came with version 2.
            if (version >= 2) {
                out.write_raw32(std::int32_t{1});
                out.write_string("s");
                out.write_string("x");
            }
        });
        FurnituresSceneObject target;
        // A marker entry: it survives a version 0 block, which has no bought-once set, and is
        // replaced by g from version 1 on.
        target.bought_once_items = {{"before", {}}};
        EXPECT_EQ(load_into(target, old), "") << version;
        EXPECT_EQ(target.owned_items.count("g"), 1u) << version;
        EXPECT_EQ(target.bought_once_items.count(version >= 1 ? "g" : "before"), 1u) << version;
        EXPECT_EQ(target.placed_items.size(), version >= 2 ? 1u : 0u) << version;
    }
    FurnituresSceneObject newer;
    newer.placed_items = {{"kept", "x"}};
    EXPECT_EQ(load_into(newer, header_only(3)), newer_text(3, 2));
    // A refused version leaves the object's state as it was.
    EXPECT_EQ(newer.placed_items.size(), 1u);
}

TEST(FurnituresBlock, ACountBeyondTheBytesLeftFailsTheStream)
{
    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{2});
        out.write_raw32(std::int32_t{0});
        // The block claims 2147483647 groups, but a single short string follows. Reading has to
        // fail the stream instead of trusting the count.
        out.write_raw32(std::int32_t{0x7fffffff});
        out.write_string("g");
    });
    std::stringbuf buf(bytes);
    // The stream is built here by hand so that its state can be asked after the read.
    orvel::io::IStream in(&buf);
    in.read_header();
    FurnituresSceneObject target;
    target.read(in);
    EXPECT_FALSE(in.good());
    EXPECT_TRUE(target.owned_items.empty());
}

} // namespace
