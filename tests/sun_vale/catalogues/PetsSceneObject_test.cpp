// The pets catalogue: records and presets, owning (skills applied once per
// purchase), sub groups with the empty value first, owned records, and its
// saved block with the keeper's picture, older blocks and newer ones.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/PetsSceneObject.h"

#include <filesystem>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::PetsSceneObject;
using PetChange = std::tuple<std::string, float, float>;

// Buys and sells pets in a town with two groups and watches what reaches the hero. Ownership is a
// map from group to a set of names, kept apart from the xml records, so it outlives the
// catalogue's removal from the scene while the records do not. Buying looks the record up and
// passes its skills to the hero, whose log of changes the tests compare. The keeper's picture has
// a life of its own: on_ready makes it, deactivation releases it, and the saved block carries it
// after the owned pets.
const char* const pets_town_xml = R"(<root><scenes>
    <town>
        <pets groups="zoo; farm" morale_bonus="1.25">
            <zoo pets="cat; dog; owl; bat; cat">
                <cat sub_group="b" price="30" morale="2" skills="charm; wit" skills_sleep="health">
                    <skills><charm value="2"/><wit value="1"/></skills>
                    <skills_sleep><health value="0.5"/></skills_sleep>
                </cat>
                <dog sub_group="a"/>
                <owl sub_group="b"/>
            </zoo>
            <farm pets="cow"><cow sub_group="c"/></farm>
        </pets>
    </town>
</scenes></root>)";

class PetsTest : public ::testing::Test
{
protected:
    // The hero and the catalogue are both added through the town, so it has to be declared, and
    // thus built, first.
    Town town{pets_town_xml};
    boost::shared_ptr<RecordingHero> hero = town.add_hero();
    boost::shared_ptr<PetsSceneObject> pets = town.add<PetsSceneObject>();
};

TEST_F(PetsTest, RecordsAndPresets)
{
    const auto cat = pets->find_item("zoo", "cat");
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->sub_group, "b");
    EXPECT_FLOAT_EQ(cat->price, 30.0f);
    EXPECT_FLOAT_EQ(cat->morale, 2.0f);
    EXPECT_EQ(cat->skills, (std::map<std::string, float>{{"charm", 2.0f}, {"wit", 1.0f}}));
    EXPECT_EQ(cat->skills_sleep, (std::map<std::string, float>{{"health", 0.5f}}));
    // The zoo lists bat without an element, so this record holds presets only.
    const auto bat = pets->find_item("zoo", "bat");
    ASSERT_TRUE(bat);
    EXPECT_TRUE(bat->sub_group.empty());
    EXPECT_FLOAT_EQ(bat->price, 100.0f);
    EXPECT_FLOAT_EQ(bat->morale, 5.0f);
    EXPECT_TRUE(bat->skills.empty() && bat->skills_sleep.empty());
    EXPECT_FLOAT_EQ(pets->morale_bonus(), 1.25f);
    // The second cat counts as a slot of its own, the last of five, and shares the first one's
    // record.
    EXPECT_EQ(pets->group_item_count("zoo"), 5u);
    EXPECT_EQ(pets->item_at("zoo", 4), cat);
    // An unknown group gives an empty pointer, while an index past the end of a known group
    // throws.
    EXPECT_FALSE(pets->item_at("nothing", 0));
    EXPECT_THROW(pets->item_at("zoo", 5), std::out_of_range);
}

TEST_F(PetsTest, SubGroupsListTheEmptyValueFirst)
{
    // The old entry shows that the output vector is replaced, not added to. The empty value comes
    // from bat, and b appears once although cat and owl share it.
    std::vector<std::string> values{"stale"};
    pets->sub_groups("zoo", values);
    EXPECT_EQ(values, (std::vector<std::string>{"", "a", "b"}));
    // Items, unlike sub groups, keep the order and the repeats of the xml list, so cat comes back
    // twice.
    pets->sub_group_items("zoo", "b", values);
    EXPECT_EQ(values, (std::vector<std::string>{"cat", "owl", "cat"}));
    pets->sub_groups("nothing", values);
    EXPECT_TRUE(values.empty());
}

TEST_F(PetsTest, SkillsApplyOncePerPurchase)
{
    // The second purchase finds cat already owned and changes nothing, and ghost has no record to
    // buy. Cat's sleep skill, health, is not applied by buying.
    pets->add_pet("zoo", "cat");
    pets->add_pet("zoo", "cat");
    pets->add_pet("zoo", "ghost");
    EXPECT_EQ(hero->changes, (std::vector<PetChange>{{"charm", 2.0f, 0.0f}, {"wit", 1.0f, 0.0f}}));
    EXPECT_TRUE(pets->contains("zoo", "cat"));
    EXPECT_FALSE(pets->contains("zoo", "ghost"));
    // Giving a pet up takes no skill back, so the log stays at two entries. The emptied group also
    // leaves the map. Buying cat again applies both skills once more, which makes four.
    pets->remove_pet("zoo", "cat");
    EXPECT_EQ(hero->changes.size(), 2u);
    EXPECT_TRUE(pets->owned_pets().empty());
    pets->add_pet("zoo", "cat");
    EXPECT_EQ(hero->changes.size(), 4u);
}

TEST_F(PetsTest, OwnedRecordsFollowTheListsAndStopAfterDeactivation)
{
    // The farm is bought from first, yet zoo records lead because the catalogue's group order
    // decides. Two owned pets give three records, since the zoo lists cat twice.
    pets->add_pet("farm", "cow");
    pets->add_pet("zoo", "cat");
    std::vector<PetsSceneObject::PetPtr> owned;
    pets->owned_records(owned);
    ASSERT_EQ(owned.size(), 3u);
    EXPECT_EQ(owned[0]->name, "cat");
    EXPECT_EQ(owned[1]->name, "cat");
    EXPECT_EQ(owned[2]->name, "cow");
    town.scene->remove_object(pets.get());
    pets->owned_records(owned);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(pets->owned_pets().size(), 2u);
}

TEST_F(PetsTest, TheKeepersPictureIsMadeWhenReadyAndReleasedOnDeactivation)
{
    const std::string folder = "data/game/levels/town/character/zooshop";
    std::filesystem::create_directories(folder);
    // The layer file is in place before on_ready, the step that makes the picture; adding the
    // catalogue alone does not.
    test_files::write_file(
        folder + "/layer_positions.xml",
        R"(<root><zooshop><body><body1><p position="0; 0" deep_level="0"/></body1></body></zooshop></root>)");
    EXPECT_FALSE(pets->keeper_image().created());
    pets->on_ready();
    ASSERT_TRUE(pets->keeper_image().created());
    EXPECT_EQ(pets->keeper_image().folder(), folder);
    EXPECT_EQ(pets->keeper_image().kind(), "pets");
    EXPECT_EQ(pets->keeper_image().subject(), "zooshop");
    town.scene->remove_object(pets.get());
    EXPECT_FALSE(pets->keeper_image().created());
}

TEST_F(PetsTest, TheBlockRoundTripsWithTheKeepersPicture)
{
    // The cow is bought and given up again, so the farm must not appear in the block that is read
    // back.
    pets->add_pet("zoo", "cat");
    pets->add_pet("zoo", "dog");
    pets->add_pet("farm", "cow");
    pets->remove_pet("farm", "cow");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { pets->write(out); });
    PetsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.owned_pets(), (sun_vale::StringSetMap{{"zoo", {"cat", "dog"}}}));
    // The keeper's picture block follows and is read whole.
    const std::string again = logic_test::saved([&](orvel::io::OStream& out) { back.write(out); });
    // Comparing the bytes of a second save also covers the picture, about which owned_pets says
    // nothing.
    EXPECT_EQ(again, bytes);
}

TEST(PetsBlock, VersionZeroHasNoPictureAndNewerBlocksAreRefused)
{
    const std::string old = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{1});
        out.write_string("zoo");
        out.write_raw32(std::int32_t{1});
        out.write_string("cat");
    });
    PetsSceneObject target;
    EXPECT_EQ(load_into(target, old), "");
    EXPECT_TRUE(target.contains("zoo", "cat"));
    // A refused block leaves the target as it was, so the cat from the earlier load is still
    // owned.
    EXPECT_EQ(load_into(target, header_only(2)), newer_text(2, 1));
    EXPECT_TRUE(target.contains("zoo", "cat"));
}

} // namespace
