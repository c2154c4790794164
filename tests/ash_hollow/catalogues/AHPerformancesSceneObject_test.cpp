// The second layer's performances catalogue: records read from a property
// file, every listed performance offered in order with one list per group
// kept for the game, viewings counted per day, live edits, selections and
// the saved block through a real file, older and newer versions.

#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "orvel/SharedPtrIo.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using orvel::kiln_game::ash_hollow::AHPerformancesSceneObject;
using Names = std::vector<std::string>;

// The lists have uneven spaces around their separators, so names must be trimmed to be found. Only
// clowns has a record of its own; lions, hamlet and faust appear in lists alone and get default
// values.
const char* const performances_town_xml = R"(<root><scenes>
    <town>
        <performances performances="circus; theatre ;empty">
            <circus performances="clowns; lions; clowns">
                <clowns price="7" time="2" morale="3" magic_units="1" spell_group="fun" spell_name="laugh"
                        skill_name="charm" skill_value="2"/>
            </circus>
            <theatre performances=" hamlet;faust "/>
            <empty performances=""/>
        </performances>
    </town>
</scenes></root>)";

// Gives each test a fresh town with the catalogue added to it. Days and viewings reach the
// catalogue as dispatched actions, the way the game would send them, rather than by direct calls.
class AHPerformances : public ::testing::Test
{
protected:
    void new_day() { town.session->dispatcher().dispatch(logic::BaseAction(logic::ActionId("new_day"))); }
    void viewed(const std::string& group, const std::string& name)
    {
        town.session->dispatcher().dispatch(sun_vale::PerformanceViewedAction(group, name));
    }

    // Must stay declared before the catalogue, because members are initialised in order and the
    // catalogue's initialiser calls town.add.
    Town town{performances_town_xml};
    boost::shared_ptr<AHPerformancesSceneObject> performances = town.add<AHPerformancesSceneObject>();
};

TEST_F(AHPerformances, RecordsComeFromThePropertyFileWithTheirDefaults)
{
    ASSERT_EQ(performances->group_count(), 3u);
    EXPECT_EQ(performances->group_name(1), "theatre");
    // Three groups have the indices 0 to 2, so 3 is the first index out of range. Access by index
    // throws, while a lookup by an unknown name further down gives null or a count of zero.
    EXPECT_THROW(performances->group_name(3), std::out_of_range);
    // A name listed twice counts twice and gives the same record.
    EXPECT_EQ(performances->group_item_count("circus"), 3u);
    // The two sides are pointers, so this checks that both places lead to one record and not to
    // two equal ones.
    EXPECT_EQ(performances->item_at("circus", 0), performances->item_at("circus", 2));
    EXPECT_THROW(performances->item_at("circus", 3), std::out_of_range);
    const auto* clowns = performances->find_item("circus", "clowns");
    ASSERT_TRUE(clowns);
    EXPECT_FLOAT_EQ(clowns->price, 7.0f);
    EXPECT_EQ(clowns->spell_name, "laugh");
    EXPECT_EQ(clowns->skill_value, 2u);
    const auto* lions = performances->find_item("circus", "lions");
    ASSERT_TRUE(lions);
    // The property file has no node for lions, so these are the defaults: a price of 100, a time
    // of 5 and 5 views to learn the spell.
    EXPECT_FLOAT_EQ(lions->price, 100.0f);
    EXPECT_FLOAT_EQ(lions->time, 5.0f);
    EXPECT_EQ(lions->learn_spell_views_count, 5u);
    EXPECT_EQ(performances->find_item("nothing", "lions"), nullptr);
    EXPECT_EQ(performances->group_item_count("nothing"), 0u);
}

TEST_F(AHPerformances, EachGroupOffersItsOwnListWhicheverIsAskedFirst)
{
    EXPECT_EQ(performances->offered_items("theatre"), (Names{"hamlet", "faust"}));
    EXPECT_EQ(performances->offered_items("circus"), (Names{"clowns", "lions", "clowns"}));
    // Theatre is asked again after circus, to show that making one group's offer leaves another's
    // in place.
    EXPECT_EQ(performances->offered_items("theatre"), (Names{"hamlet", "faust"}));
    EXPECT_TRUE(performances->offered_items("empty").empty());
    EXPECT_TRUE(performances->offered_items("nothing").empty());
}

TEST_F(AHPerformances, OffersStayOverDaysAndEditsWhileCountsStartAgain)
{
    // Held as a value of its own, so the later comparisons are with the list as it was before the
    // new day and the edits.
    const Names circus = performances->offered_items("circus");
    viewed("circus", "clowns");
    viewed("circus", "clowns");
    // Neither the group nor the name is in the catalogue, yet the viewing is counted: counts do
    // not depend on records.
    viewed("elsewhere", "ghost");
    EXPECT_EQ(performances->view_count("circus", "clowns"), 2u);
    EXPECT_EQ(performances->view_count("elsewhere", "ghost"), 1u);
    EXPECT_EQ(performances->view_count("circus", "lions"), 0u);
    new_day();
    EXPECT_EQ(performances->view_count("circus", "clowns"), 0u);
    EXPECT_EQ(performances->offered_items("circus"), circus);

    // A price edit lands in the record; a list edit rebuilds the group but
    // not the offer already made.
    const std::string circus_path = "root/scenes/town/performances/circus";
    Town::edit(circus_path + "/lions", "price", "12");
    EXPECT_FLOAT_EQ(performances->find_item("circus", "lions")->price, 12.0f);
    Town::edit(circus_path, "performances", "seals");
    // The group shrinks from three entries to one, while the offer made at the start still lists
    // clowns, lions, clowns.
    EXPECT_EQ(performances->group_item_count("circus"), 1u);
    EXPECT_EQ(performances->offered_items("circus"), circus);
    // This group has not been asked for an offer in this test, so its first offer is made from the
    // edited list. An edit thus counts only until a group's offer is made.
    Town::edit("root/scenes/town/performances/empty", "performances", "mime");
    EXPECT_EQ(performances->offered_items("empty"), (Names{"mime"}));
}

TEST_F(AHPerformances, SelectionsAreRemembered)
{
    // A group without a selection gives an empty name, not an error.
    EXPECT_EQ(performances->selected_item("circus"), "");
    performances->selected_items["circus"] = "lions";
    EXPECT_EQ(performances->selected_item("circus"), "lions");
    EXPECT_EQ(performances->selected_item("theatre"), "");
}

// Adds a path for the save file, made absolute when the fixture is built, so writing and reading
// use the same file even if the working directory changes in between.
struct AHPerformancesFiles : AHPerformances
{
    const std::filesystem::path file = std::filesystem::absolute("performances.sav");
};

TEST_F(AHPerformancesFiles, OffersAndSelectionsRoundTripThroughAFile)
{
    // An offer is made when it is first asked for, so both groups are asked here to have lists to
    // save.
    performances->offered_items("theatre");
    performances->offered_items("circus");
    performances->selected_items["theatre"] = "faust";
    viewed("circus", "lions");
    // Saving through the shared pointer also writes the class name, which the check below looks
    // for in the file.
    const std::string bytes = ash_hollow_test::saved_file(
        file, [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, performances); });
    ASSERT_NE(bytes.find("class orvel::kiln_game::ash_hollow::AHPerformancesSceneObject"), std::string::npos);

    // The pointer has the base type on purpose: the concrete class must come from the name in the
    // file, and the cast below proves that it did.
    boost::shared_ptr<logic::BaseSceneObject> read;
    {
        ash_hollow_test::FileLoad load(file);
        orvel::io::read_shared_ptr(load.in, read);
    }
    const auto back = boost::dynamic_pointer_cast<AHPerformancesSceneObject>(read);
    ASSERT_TRUE(back);
    // The loaded object was not added to a town, so its lists can only have come from the file.
    EXPECT_EQ(back->todays_lists(), performances->todays_lists());
    EXPECT_EQ(back->selected_item("theatre"), "faust");
    // The counts are the day's only.
    EXPECT_EQ(back->view_count("circus", "lions"), 0u);
}

TEST(AHPerformancesBlocks, OlderBlocksLoadAndNewerAreRefused)
{
    // Builds a block by hand: the version, a zero, a flat list of names and, if asked for, the map
    // of selections that version 0 lacks.
    const auto block = [](std::int32_t version, bool selections) {
        return logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(version);
            out.write_raw32(std::int32_t{0});
            orvel::io::write_strings(out, {"clowns", "lions"});
            if (selections)
                orvel::io::write_string_map(out, {{"circus", "lions"}});
        });
    };
    AHPerformancesSceneObject v0;
    // An empty result means the load raised no error; a refused block gives the error's text
    // instead, as at the end of this test.
    EXPECT_EQ(load_into(v0, block(0, false)), "");
    EXPECT_TRUE(v0.selected_items.empty());
    // The old list does not say which group clowns and lions belong to, and the names are not
    // carried over into the day's lists.
    EXPECT_TRUE(v0.todays_lists().empty());

    AHPerformancesSceneObject v1;
    // Read through a local stream, so its state can be checked after the selections have been
    // taken from it.
    logic_test::LoadStream load(block(1, true));
    v1.read(load.in);
    EXPECT_TRUE(load.in.good());
    EXPECT_EQ(v1.selected_item("circus"), "lions");
    EXPECT_TRUE(v1.todays_lists().empty());

    AHPerformancesSceneObject v3;
    // The newest known version is 2. A header alone is enough here, because the version is refused
    // before any content is needed.
    EXPECT_EQ(load_into(v3, header_only(3)), newer_text(3, 2));
}

} // namespace
