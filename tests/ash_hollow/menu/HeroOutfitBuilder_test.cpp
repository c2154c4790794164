// The hero outfit function: each default set shows set 0 of its own parts
// in a hero image bound to the set's subject; another name leaves the image
// alone; the installed function is the first layer's clothing-set slot.
#include "ash_hollow/menu/HeroOutfitBuilder.h"

#include "game/logic/AppFileLayout.h"
#include "sun_vale/characters/SubjectImage.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

#include <boost/function.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The union of the parts in the three sets, and more than any one of them shows: "boy_set" has no
// skirt, "girl_set" no pantaloons. The tests walk this whole list so that a part shown by mistake
// is noticed too.
const std::vector<std::string> all_parts{"body", "head", "shoe", "pantaloons", "skirt", "shirt"};

// The subject "hero" of the kind "hero" for each of the three sets, every
// part with one set of one picture.
std::string hero_layer_positions()
{
    // For "body" the loop writes a body element holding body1, which holds one picture p at 0; 0.
    // Each set gets all six parts, even those its outfit leaves out, so a missing part in a result
    // can't be blamed on missing data.
    std::string text = "<root>";
    for (const char* set : {"boy_set", "girl_set", "default"}) {
        text += std::string("<") + set + ">";
        for (const std::string& part : all_parts)
            text += "<" + part + "><" + part + "1><p position=\"0; 0\" deep_level=\"0\"/></" + part + "1></" +
                    part + ">";
        text += std::string("</") + set + ">";
    }
    return text + "</root>";
}

struct HeroSubjects
{
    HeroSubjects()
        : world("ash_hollow_hero_outfit",
                "<root><subjects><hero><boy_set/><girl_set/><default/></hero></subjects></root>")
    {
        // The folder must exist before the positions file is written into it.
        const std::string folder = sv::character_gui_path("hero");
        std::filesystem::create_directories(folder);
        test_files::write_file(folder + "/layer_positions.xml", hero_layer_positions());
        // A key runs kind, subject, part, set, picture, as in
        // "character/hero/boy_set/body/body1/p". These names must match the positions file; three
        // sets of six parts make 18 pictures.
        for (const char* set : {"boy_set", "girl_set", "default"})
            for (const std::string& part : all_parts)
                loader.images["character/hero/" + std::string(set) + "/" + part + "/" + part + "1/p"] =
                    character_test::solid_picture(2, 2, 0xff808080u);
    }
    character_test::SubjectsWorld world;
    character_test::TableImageLoader loader;
};

struct OutfitCase
{
    const char* set;
    std::vector<std::string> shown;
};

TEST(HeroOutfitBuilder, EachDefaultSetShowsItsOwnPartsInOrder)
{
    HeroSubjects hero;
    const std::vector<OutfitCase> cases{
        {"boy_set", {"body", "head", "shoe", "pantaloons", "shirt"}},
        {"girl_set", {"body", "head", "shoe", "skirt", "shirt"}},
        {"default", {"body", "head"}},
    };
    for (const OutfitCase& c : cases) {
        SCOPED_TRACE(c.set);
        // Whole vectors are compared, so the order of the parts counts as well as their presence.
        EXPECT_EQ(ah::default_outfit_parts(c.set), c.shown);
        sv::SubjectImage image;
        ah::apply_default_clothing_set(c.set, &hero.loader, image);
        ASSERT_TRUE(image.created());
        EXPECT_EQ(image.kind(), "hero");
        // The set's name becomes the subject, while "hero" is the kind.
        EXPECT_EQ(image.subject(), c.set);
        EXPECT_EQ(image.folder(), sv::character_gui_path("hero"));
        for (const std::string& part : all_parts) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), part) != c.shown.end();
            // Index 0 is the first set of a part and -1 means that no set is chosen: for "boy_set"
            // the shirt gives 0 and the skirt -1.
            EXPECT_EQ(image.part_set(part), shown ? 0 : -1) << part;
        }
    }
}

TEST(HeroOutfitBuilder, AnotherSetNameLeavesTheImageAlone)
{
    HeroSubjects hero;
    // The name must match exactly: an empty name, a capital letter, an unknown name and a trailing
    // space are all turned down.
    for (const char* set : {"", "Boy_set", "pet_set", "boy_set "}) {
        SCOPED_TRACE(set);
        EXPECT_TRUE(ah::default_outfit_parts(set).empty());
        sv::SubjectImage image;
        ah::apply_default_clothing_set(set, &hero.loader, image);
        EXPECT_FALSE(image.created());
        EXPECT_TRUE(image.selections().empty());
        // The loader is shared by all the rounds, so a count of zero means that no name tried so
        // far asked for a picture.
        EXPECT_EQ(hero.loader.requests, 0);
    }
}

TEST(HeroOutfitBuilder, IsTheFirstLayersClothingSetSlot)
{
    // Comparing addresses proves that both functions return the same slot, so a change made
    // through one is seen through the other.
    EXPECT_EQ(&ah::hero_outfit_builder(), &sv::clothing_set_callback());
    // The slot outlives this test, so its content is copied here and put back at the end for the
    // tests that follow.
    const sv::ClothingSetCallback before = sv::clothing_set_callback();
    ah::hero_outfit_builder().clear();
    sv::SubjectImage image;
    // Calling an empty boost::function throws before any argument is used, so the null loader does
    // no harm. It also proves that the slot is empty, and that the later check sees what the
    // install put there.
    EXPECT_THROW(ah::hero_outfit_builder()("boy_set", nullptr, image), boost::bad_function_call);
    ah::install_hero_outfit_builder();
    EXPECT_TRUE(sv::clothing_set_callback());
    sv::clothing_set_callback() = before;
}

} // namespace
