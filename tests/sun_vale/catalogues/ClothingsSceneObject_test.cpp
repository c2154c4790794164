// The clothing catalogue: lazy loading under the hero image's name, records
// and presets, the wardrobe (owning with colours, wearing one piece per sub
// group in worn order), the default clothes of a character image, and its
// saved block with the -2 count form, damaged counts and newer versions.

#include "sun_vale/catalogues/CatalogueTestSupport.h"
#include "sun_vale/characters/CharacterFixtures.h"
#include "sun_vale/characters/SubjectFixture.h"

#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"

#include <sstream>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::ClothingsSceneObject;
using sun_vale::PartColor;
using ClothingChange = std::tuple<std::string, float, float>;

// The catalogue shared by the tests that need a town, with irregular entries that the checks rely
// on. The group list names atelie2 twice; the boy's atelie list names shirt_1 twice and also bare,
// which has no element; shirt_1 lists wit among its skills but gives it no value; shirt_2 lists
// morale before charm; and a and b in atelie2 have no elements either. Changing an entry here
// shifts expected counts and orders in several tests.
const char* const clothings_town_xml = R"(<root><scenes>
    <town>
        <clothings groups="atelie; shop; atelie2; atelie2" morale_bonus="2.5">
            <atelie>
                <boy clothings="shirt_1; shirt_2; hat_1; bare; shirt_1">
                    <shirt_1 sub_group="shirt" price="40" skills="charm; wit" skills_change="morale"
                             defence="fire">
                        <skills><charm value="2"/></skills>
                        <skills_change><morale value="3"/></skills_change>
                        <defence><fire value="0.5"/></defence>
                    </shirt_1>
                    <shirt_2 sub_group="shirt" skills_change="morale; charm">
                        <skills_change><morale value="1"/><charm value="4"/></skills_change>
                    </shirt_2>
                    <hat_1 sub_group="hat" skills_change="wit"><skills_change><wit value="7"/></skills_change></hat_1>
                </boy>
                <girl clothings="dress_1"><dress_1 sub_group="dress"/></girl>
            </atelie>
            <atelie2><boy clothings="a; b"/></atelie2>
            <shop><boy clothings="vest"><vest sub_group="shirt"/></boy></shop>
        </clothings>
    </town>
</scenes></root>)";

// Gives each test a fresh town with one hero, whose change log shows what wearing does to the
// stats, and a catalogue that has not loaded yet.
class ClothingsTest : public ::testing::Test
{
protected:
    // The name has to be set before the first look-up, since that is when the groups are read
    // under the hero's image name. Setting it after the members are built is early enough.
    ClothingsTest() { hero->image_name = "boy"; }

    // The town must stay the first member: the hero and the catalogue below are created through
    // it, and members initialise in declaration order.
    Town town{clothings_town_xml};
    boost::shared_ptr<RecordingHero> hero = town.add_hero();
    boost::shared_ptr<ClothingsSceneObject> clothings = town.add<ClothingsSceneObject>();
};

// Only the hue varies, so a comparison can tell one piece's colours from another's.
PartColor clothing_color(float hue)
{
    PartColor color(hue, 0.25f, 0.5f);
    color.hsb_intensity_shift = 0.75f;
    color.use_hsb = true;
    return color;
}

TEST_F(ClothingsTest, GroupsLoadAtTheFirstLookUpUnderTheImageName)
{
    EXPECT_TRUE(clothings->group_names().empty());
    EXPECT_FALSE(clothings->loaded());
    // Asking for the names or for loaded() does not load anything; this count does. It is 5
    // because the repeated shirt_1 counts twice.
    EXPECT_EQ(clothings->group_item_count("atelie"), 5u);
    EXPECT_TRUE(clothings->loaded());
    EXPECT_EQ(clothings->group_names(), (std::vector<std::string>{"atelie", "shop", "atelie2", "atelie2"}));
    // The names keep the list as written, four entries with atelie2 twice, while the groups
    // themselves are kept once per name, hence 3.
    EXPECT_EQ(clothings->groups().size(), 3u);
    EXPECT_FLOAT_EQ(clothings->morale_bonus(), 2.5f);
    EXPECT_EQ(clothings->group_item_count("nothing"), 0u);

    // A deactivation forgets the groups; the next look-up loads again.
    town.scene->remove_object(clothings.get());
    EXPECT_TRUE(clothings->group_names().empty());
    // The fixture's own pointer keeps the object alive between removal and re-adding. Changing the
    // image name before the next look-up proves a real reload: the girl's dress_1 appears and the
    // boy's shirt_1 is gone.
    town.scene->add_object(clothings);
    hero->image_name = "girl";
    EXPECT_TRUE(clothings->find_item("atelie", "dress_1"));
    EXPECT_FALSE(clothings->find_item("atelie", "shirt_1"));
}

TEST_F(ClothingsTest, RecordsPresetsAndRepeatedNames)
{
    const auto* shirt = clothings->find_item("atelie", "shirt_1");
    ASSERT_TRUE(shirt);
    EXPECT_EQ(shirt->sub_group, "shirt");
    EXPECT_FLOAT_EQ(shirt->price, 40.0f);
    // A skill that is listed without a value element is kept with 0 rather than dropped, so wit is
    // present beside charm.
    EXPECT_EQ(shirt->skills, (std::map<std::string, float>{{"charm", 2.0f}, {"wit", 0.0f}}));
    EXPECT_EQ(shirt->skills_change, (std::map<std::string, float>{{"morale", 3.0f}}));
    EXPECT_EQ(shirt->defence, (std::map<std::string, float>{{"fire", 0.5f}}));
    const auto* bare = clothings->find_item("atelie", "bare");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->sub_group.empty());
    // A listed name without an element still gets a record, with an empty sub group, a price of
    // 100 and no skills, changes or defence.
    EXPECT_FLOAT_EQ(bare->price, 100.0f);
    EXPECT_TRUE(bare->skills.empty() && bare->skills_change.empty() && bare->defence.empty());
    // Both positions of the repeated name lead to the same record, compared here by pointer.
    EXPECT_EQ(clothings->item_at("atelie", 0), clothings->item_at("atelie", 4));
    EXPECT_EQ(clothings->item_at("nothing", 0), nullptr);
    // An unknown group yields null for an index, but an index past the end of a known group
    // throws. The atelie list has 5 entries, so 5 is the first bad one.
    EXPECT_THROW(clothings->item_at("atelie", 5), std::out_of_range);

    // The stale entry shows that the output vector is replaced, not appended to.
    std::vector<std::string> values{"stale"};
    clothings->distinct_item_values("atelie", values);
    // Sub groups come back sorted and without repeats; the empty one belongs to bare.
    EXPECT_EQ(values, (std::vector<std::string>{"", "hat", "shirt"}));
    clothings->items_of_sub_group("atelie", "shirt", values);
    // Unlike the distinct values, the pieces of a sub group keep list order and repeats, so
    // shirt_1 appears at both ends.
    EXPECT_EQ(values, (std::vector<std::string>{"shirt_1", "shirt_2", "shirt_1"}));

    // A name taken off the list keeps its old value until the record is rebuilt.
    Town::edit("root/scenes/town/clothings/atelie/boy/shirt_1", "skills", "charm");
    EXPECT_EQ(clothings->find_item("atelie", "shirt_1")->skills,
              (std::map<std::string, float>{{"charm", 2.0f}, {"wit", 0.0f}}));
}

TEST_F(ClothingsTest, OwningMovesThePieceToTheEndWithItsNewColours)
{
    EXPECT_EQ(clothings->item_index("atelie", "hat_1"), -1);
    clothings->set_owned("atelie", "hat_1", {clothing_color(0.1f)});
    clothings->set_owned("atelie", "shirt_1", {});
    // Owning hat_1 again drops its old entry and appends a new one: hat_1, shirt_1 becomes
    // shirt_1, hat_1. The count stays 2, the index of hat_1 goes from 0 to 1, and the two new
    // colours replace the single old one.
    clothings->set_owned("atelie", "hat_1", {clothing_color(0.2f), clothing_color(0.3f)});
    EXPECT_EQ(clothings->owned_count("atelie"), 2u);
    EXPECT_EQ(clothings->item_index("atelie", "hat_1"), 1);
    EXPECT_EQ(clothings->owned_name_at("atelie", 0), "shirt_1");
    EXPECT_EQ(clothings->owned_colors_at("atelie", 1),
              (std::vector<PartColor>{clothing_color(0.2f), clothing_color(0.3f)}));
    EXPECT_TRUE(clothings->is_owned("atelie", "shirt_1"));
    // An unknown group answers with an empty value whatever the index, while a known group throws
    // past its end, as index 2 of 2 does below.
    EXPECT_EQ(clothings->owned_name_at("nothing", 3), "");
    EXPECT_TRUE(clothings->owned_colors_at("nothing", 3).empty());
    EXPECT_THROW(clothings->owned_name_at("atelie", 2), std::out_of_range);
    clothings->remove_owned("atelie", "shirt_1");
    clothings->remove_owned("atelie", "hat_1");
    // Removing the last piece of a group removes the group's entry as well, otherwise the map
    // would still hold an empty atelie.
    EXPECT_TRUE(clothings->owned_items().empty());
    // The wardrobe does not load the catalogue.
    EXPECT_FALSE(clothings->loaded());
}

TEST_F(ClothingsTest, PutOnTakesOffTheSameSubGroupInWornOrder)
{
    // A name without a record cannot be worn, and the attempt leaves no empty group behind.
    clothings->put_on("atelie", "ghost");
    EXPECT_TRUE(clothings->worn_items().empty());
    clothings->put_on("atelie", "hat_1");
    clothings->put_on("atelie", "shirt_1");
    // Putting on a piece that is already worn does nothing, so morale is added once and not twice.
    clothings->put_on("atelie", "shirt_1");
    EXPECT_EQ(hero->changes, (std::vector<ClothingChange>{{"wit", 7.0f, 0.0f}, {"morale", 3.0f, 0.0f}}));
    hero->changes.clear();
    clothings->put_on("atelie", "shirt_2");
    // The old shirt's amounts are reversed before the new one's are added. The new ones go in name
    // order, charm before morale, although the catalogue lists morale first.
    EXPECT_EQ(hero->changes, (std::vector<ClothingChange>{
                                 {"morale", -3.0f, 0.0f}, {"charm", 4.0f, 0.0f}, {"morale", 1.0f, 0.0f}}));
    ASSERT_EQ(clothings->worn_count("atelie"), 2u);
    // shirt_1 leaves the worn list and shirt_2 joins at the end, so the untouched hat_1 stays in
    // front.
    EXPECT_EQ(clothings->worn_at("atelie", 0), "hat_1");
    EXPECT_EQ(clothings->worn_at("atelie", 1), "shirt_2");
    EXPECT_EQ(clothings->worn_at("nothing", 0), "");
    EXPECT_THROW(clothings->worn_at("atelie", 2), std::out_of_range);
    // Pieces of one group do not take off another group's.
    clothings->put_on("shop", "vest");
    EXPECT_EQ(clothings->worn_count("atelie"), 2u);

    hero->changes.clear();
    clothings->take_off("atelie", "hat_1");
    // Taking off a piece that is not worn changes nothing, so wit is given back only once.
    clothings->take_off("atelie", "hat_1");
    clothings->take_off("atelie", "shirt_2");
    EXPECT_EQ(hero->changes, (std::vector<ClothingChange>{
                                 {"wit", -7.0f, 0.0f}, {"charm", -4.0f, 0.0f}, {"morale", -1.0f, 0.0f}}));
    // The group's entry goes away with its last worn piece.
    EXPECT_EQ(clothings->worn_items().count("atelie"), 0u);
}

TEST_F(ClothingsTest, PutOnTakesOffEveryWornPieceOfTheSubGroup)
{
    // A saved wardrobe may wear two pieces of one sub group.
    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) {
        // The first number is the block's version and the third is the count of owned groups, none
        // here. The fourth starts the worn part: one group with three names. A version 0 block
        // like this one carries no amounts for the worn pieces.
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{1});
        out.write_string("atelie");
        out.write_raw32(std::int32_t{3});
        out.write_string("shirt_2");
        out.write_string("hat_1");
        out.write_string("shirt_1");
    });
    EXPECT_EQ(load_into(*clothings, bytes), "");
    // shirt_1 is already worn, so the call ends without touching shirt_2, even though both are
    // shirts.
    clothings->put_on("atelie", "shirt_1");
    EXPECT_TRUE(hero->changes.empty());
    // With this sub group, bare now competes with both worn shirts.
    Town::edit("root/scenes/town/clothings/atelie/boy/bare", "sub_group", "shirt");
    clothings->put_on("atelie", "bare");
    // Both shirts come off in worn order: shirt_2 gives back charm 4 and morale 1, then shirt_1
    // gives back morale 3. bare adds nothing, having no changes of its own.
    EXPECT_EQ(hero->changes, (std::vector<ClothingChange>{
                                 {"charm", -4.0f, 0.0f}, {"morale", -1.0f, 0.0f}, {"morale", -3.0f, 0.0f}}));
    ASSERT_EQ(clothings->worn_count("atelie"), 2u);
    EXPECT_EQ(clothings->worn_at("atelie", 0), "hat_1");
    EXPECT_EQ(clothings->worn_at("atelie", 1), "bare");
}

TEST_F(ClothingsTest, TheWardrobeRoundTripsWithItsColours)
{
    clothings->set_owned("atelie", "shirt_1", {clothing_color(0.1f), clothing_color(0.9f)});
    clothings->set_owned("shop", "vest", {});
    clothings->put_on("atelie", "shirt_1");
    // Wearing does not require owning: hat_1 is worn here but never owned.
    clothings->put_on("atelie", "hat_1");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { clothings->write(out); });
    // This object belongs to no town, so everything it holds afterwards came from the bytes.
    ClothingsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    ASSERT_EQ(back.owned_items().size(), 2u);
    EXPECT_EQ(back.owned_colors_at("atelie", 0),
              (std::vector<PartColor>{clothing_color(0.1f), clothing_color(0.9f)}));
    EXPECT_TRUE(back.owned_colors_at("atelie", 0)[0].use_hsb);
    EXPECT_EQ(back.owned_name_at("shop", 0), "vest");
    EXPECT_EQ(back.worn_items(), clothings->worn_items());
    // What the worn pieces added comes back too; morale is not a skill, so
    // it counts whole.
    EXPECT_FLOAT_EQ(clothings->worn_added().at("atelie").at("shirt_1").at("morale"), 3.0f);
    EXPECT_EQ(back.worn_added(), clothings->worn_added());
}

// Builds a clothing block whose vectors use the -2 count form.
std::string escaped_clothing_block(std::int32_t version)
{
    // A count of -2 means that the real count follows as the next number. The owned pieces, their
    // colours and the worn names use that form here, while the two group counts are plain. Each
    // owned piece is a number, its name and then its colours.
    return logic_test::saved([version](orvel::io::OStream& out) {
        out.write_raw32(version);
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{1});
        out.write_string("atelie");
        out.write_raw32(std::int32_t{-2});
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{0});
        out.write_string("shirt_1");
        out.write_raw32(std::int32_t{-2});
        out.write_raw32(std::int32_t{1});
        clothing_color(0.4f).write(out);
        out.write_raw32(std::int32_t{1});
        out.write_string("atelie");
        out.write_raw32(std::int32_t{-2});
        out.write_raw32(std::int32_t{3});
        out.write_string("a");
        out.write_string("b");
        out.write_string("c");
    });
}

TEST(ClothingsBlock, TheEscapedCountFormReads)
{
    // Reading needs neither a scene nor a catalogue: the worn names a, b and c are taken as they
    // are, without a look-up.
    ClothingsSceneObject target;
    EXPECT_EQ(load_into(target, escaped_clothing_block(0)), "");
    ASSERT_EQ(target.owned_count("atelie"), 1u);
    EXPECT_EQ(target.owned_colors_at("atelie", 0), std::vector<PartColor>{clothing_color(0.4f)});
    ASSERT_EQ(target.worn_count("atelie"), 3u);
    EXPECT_EQ(target.worn_at("atelie", 2), "c");
}

TEST(ClothingsBlock, NewerBlocksAreRefused)
{
    ClothingsSceneObject target;
    target.set_owned("kept", "x", {});
    // The same body reads well as version 0, so the version number alone causes the refusal. The
    // piece owned beforehand survives, which shows that the check comes before any state is
    // replaced.
    EXPECT_EQ(load_into(target, escaped_clothing_block(5)), newer_text(5, 1));
    EXPECT_TRUE(target.is_owned("kept", "x"));
}

TEST(ClothingsBlock, CountsBeyondTheBytesLeftFailTheStreamWithoutReserving)
{
    struct Case
    {
        const char* what;
        std::function<void(orvel::io::OStream&)> body;
    };
    // Each body stops right after a huge count, so no bytes are left to back it. The cases reach
    // the counts at different depths, and the owned one goes through the -2 form to cover the
    // escaped count too.
    const std::vector<Case> cases = {
        {"groups", [](orvel::io::OStream& out) { out.write_raw32(std::int32_t{0x7fffffff}); }},
        {"owned",
         [](orvel::io::OStream& out) {
             out.write_raw32(std::int32_t{1});
             out.write_string("g");
             out.write_raw32(std::int32_t{-2});
             out.write_raw32(std::int32_t{0x7fffffff});
         }},
        {"colours",
         [](orvel::io::OStream& out) {
             out.write_raw32(std::int32_t{1});
             out.write_string("g");
             out.write_raw32(std::int32_t{1});
             out.write_raw32(std::int32_t{0});
             out.write_string("x");
             out.write_raw32(std::int32_t{0x3fffffff});
         }},
        {"worn",
         [](orvel::io::OStream& out) {
             // With no owned groups, the reader goes straight on to the worn part.
             out.write_raw32(std::int32_t{0});
             out.write_raw32(std::int32_t{1});
             out.write_string("g");
             out.write_raw32(std::int32_t{0x7fffffff});
         }},
    };
    for (const Case& c : cases) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t{0});
            out.write_raw32(std::int32_t{0});
            c.body(out);
        });
        // The stream is driven by hand so that its state can be checked after the read. The header
        // has to be consumed first, because read() starts at the block's version.
        std::stringbuf buf(bytes);
        orvel::io::IStream in(&buf);
        in.read_header();
        ClothingsSceneObject target;
        target.read(in);
        EXPECT_FALSE(in.good()) << c.what;
        // In all but the first case a group name was already read when the count failed, yet no
        // half-read group stays in the object.
        EXPECT_TRUE(target.owned_items().empty()) << c.what;
        EXPECT_TRUE(target.worn_items().empty()) << c.what;
    }
}

TEST(ClothingsDefaults, TheImagesChosenSetsAreOwnedAndWorn)
{
    auto image = boost::make_shared<sun_vale::SubjectImage>();
    {
        // The loader lives only in this scope, so the image is used below after its loader is
        // gone.
        character_test::KidSubject kid;
        ASSERT_TRUE(image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
    }
    image->set_part_set("shirt", 0);
    std::vector<PartColor> shirt_colors;
    ASSERT_TRUE(image->part_colors("shirt", shirt_colors));
    // -1 means that no set is chosen for the part, so the hat must add nothing to the wardrobe.
    ASSERT_EQ(image->part_set("hat"), -1);

    Town town{clothings_town_xml};
    auto hero = town.add_hero();
    hero->image_name = "boy";
    auto clothings = town.add<ClothingsSceneObject>();
    // Set 0 of the part shirt becomes the piece shirt_1. It is owned in each group that has a
    // record with the sub group shirt: atelie through its shirts, and shop through vest.
    sun_vale::set_default_clothings(clothings, image);
    for (const char* group : {"atelie", "shop"}) {
        ASSERT_EQ(clothings->owned_count(group), 1u) << group;
        EXPECT_EQ(clothings->owned_name_at(group, 0), "shirt_1") << group;
        EXPECT_EQ(clothings->owned_colors_at(group, 0), shirt_colors) << group;
    }
    ASSERT_EQ(clothings->worn_count("atelie"), 1u);
    // atelie2's records have no sub groups named like a part.
    EXPECT_EQ(clothings->owned_count("atelie2"), 0u);
    // shop has no shirt_1 record: owned, but not worn.
    EXPECT_EQ(clothings->worn_count("shop"), 0u);
    // Only the atelie shirt is worn, so its morale is the single change.
    EXPECT_EQ(hero->changes, (std::vector<ClothingChange>{{"morale", 3.0f, 0.0f}}));

    // The scene dresses the hero when the game hands it the new image.
    auto next = town.add<ClothingsSceneObject>();
    town.scene->set_hero_look(sun_vale::HeroLook{"kid", "boy_set"}, image);
    EXPECT_TRUE(next->is_owned("atelie", "shirt_1"));
    image->release();
}

} // namespace
