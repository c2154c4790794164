// The clothing change control: its arrows and the stepping through owned
// clothes.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/screens/shops/ChangeClothingControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// An item's number is one more than its part set: shirt_1 shows set 0, shirt_2 set 1, hat_3 set 2.
// Only shirt_1 changes morale, by 3, so the tests can tell whether it is worn. The item named hat
// has no number and so names no set.
const char* const wardrobe_more = R"(<clothings groups="atelie"><atelie><kid clothings="shirt_1; shirt_2; hat_3; hat">
    <shirt_1 sub_group="shirt" skills_change="morale"><skills_change><morale value="3"/></skills_change></shirt_1>
    <shirt_2 sub_group="shirt"/><hat_3 sub_group="hat"/><hat sub_group="hat"/>
</kid></atelie></clothings>)";

// The control keeps this order for the parts it accepts, so hat is parts()[0] and shirt is
// parts()[1]. The tests rely on those indexes.
const char* const wardrobe_design = R"(<root><gui><change_clothing parts="hat; wings; shirt"
    center_subject_image_pos="400; 300" dimensions="320; 240"/></gui></root>)";

// Members are built in the order they are declared, and that order matters: the town, the absolute
// path taken while its folder is still the current one, the kid's world, and then the design that
// needs the new selecter.
struct Wardrobe
{
    Wardrobe() : town("", "", wardrobe_more)
    {
        // The kid's world replaced the property selecter: the town's
        // properties join the new one.
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main", town_properties);
        hero_image = boost::make_shared<sv::SubjectImage>();
        EXPECT_TRUE(hero_image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
        // The hero starts with body and shirt on set 0 and no hat.
        hero_image->set_part_set("body", 0);
        hero_image->set_part_set("shirt", 0);
        town.hero->image = hero_image;
        // The look a part returns to when no owned item is worn. Only the shirt has one, so the
        // hat can be changed only once a test gives it a default or an item.
        town.hero->start_part_sets = {{"shirt", 0}};
        town.hero->params.morale = 10;
        town.scene->add_object(clothings);
    }
    // The tests set owned items and default sets before calling this when they check the arrows,
    // because the control reports their state as soon as it is made.
    boost::shared_ptr<sv::ChangeClothingControl> make()
    {
        auto control = boost::make_shared<sv::ChangeClothingControl>(clothings.get(), "atelie",
                                                                     "root/gui/change_clothing",
                                                                     "common_property_manager_id");
        // The callback keeps a pointer to this Wardrobe, so the control must not report changes
        // after the Wardrobe is gone. The tests declare the control after it, so their pointer is
        // released first.
        control->part_changed = [this](const std::string& part) { changed.push_back(part); };
        return control;
    }
    // Lists the items worn in the group, so one comparison checks both their number and their
    // names. An empty list means the default look or an empty part.
    std::vector<std::string> worn() const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < clothings->worn_count("atelie"); ++i)
            names.push_back(clothings->worn_at("atelie", i));
        return names;
    }

    sun_vale_test::HeroTown town;
    // Written by the town in the folder it works in, which the kid's world
    // leaves.
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design{wardrobe_design, "<root/>"};
    boost::shared_ptr<sv::SubjectImage> hero_image;
    boost::shared_ptr<sv::ClothingsSceneObject> clothings = boost::make_shared<sv::ClothingsSceneObject>();
    std::vector<std::string> changed;
};

} // namespace

// Three parts are designed but only two get arrows, because the kid's image has no wings. A part's
// arrows are enabled when it has an owned item or a default set to switch to.
TEST(ChangeClothing, ArrowsOnlyForPartsOfTheImageEnabledByTheRule)
{
    Wardrobe w;
    w.clothings->set_owned("atelie", "shirt_2", {});
    const auto control = w.make();
    EXPECT_EQ(control->dimensions(), orvel::math::Dimensions2<int>(320, 240));
    ASSERT_EQ(control->parts().size(), 2u);
    EXPECT_EQ(control->parts()[0]->part, "hat");
    EXPECT_EQ(control->parts()[1]->part, "shirt");
    EXPECT_FALSE(control->parts()[0]->left_button.enabled()) << "no owned hat, no default hat";
    EXPECT_FALSE(control->parts()[0]->right_button.enabled());
    EXPECT_TRUE(control->parts()[1]->left_button.enabled());

    // A default set is enough by itself: still no hat is owned. The rule is asked directly here,
    // without making the control again.
    w.town.hero->start_part_sets["hat"] = 2;
    EXPECT_TRUE(control->can_change_part(w.clothings.get(), "atelie", "hat"));
    // The body shows set 0, but it has neither a default set nor an owned item, and being shown is
    // not enough.
    EXPECT_FALSE(control->can_change_part(w.clothings.get(), "atelie", "body"));

    // The design gives the centre of the picture while the control wants its top left corner,
    // hence half of each dimension is taken off. A picture 200 wide would start at 400 - 100 =
    // 300.
    const auto& picture = w.hero_image->create_image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(control->subject_pos(),
              orvel::math::Point2<int>(400 - picture->GetWidth() / 2, 300 - picture->GetHeight() / 2));
}

// The shirt moves around a ring of three stops: the default look, shirt_1 and shirt_2. The default
// look and shirt_1 both show set 0, so only the worn list and the morale tell them apart.
TEST(ChangeClothing, APartCyclesThroughTheDefaultLookAndTheOwnedItems)
{
    Wardrobe w;
    w.clothings->set_owned("atelie", "shirt_1", {sv::PartColor(0.5f, 0, 0)});
    w.clothings->set_owned("atelie", "shirt_2", {});
    const auto control = w.make();
    struct Step
    {
        bool right;
        std::int32_t set;
        std::vector<std::string> worn;
        float morale;
    };
    // Three steps right go from the default through shirt_1 (10 + 3 = 13) and shirt_2 (the 3 is
    // taken off again) back to the default. Three steps left pass the same stops in reverse.
    const Step steps[] = {
        {true, 0, {"shirt_1"}, 13}, {true, 1, {"shirt_2"}, 10}, {true, 0, {}, 10},
        {false, 1, {"shirt_2"}, 10}, {false, 0, {"shirt_1"}, 13}, {false, 0, {}, 10},
    };
    int n = 0;
    for (const Step& step : steps) {
        if (step.right)
            control->parts()[1]->right_button.callback()();
        else
            control->parts()[1]->left_button.callback()();
        EXPECT_EQ(w.hero_image->part_set("shirt"), step.set) << "step " << n;
        EXPECT_EQ(w.worn(), step.worn) << "step " << n;
        EXPECT_FLOAT_EQ(w.town.hero->params.morale, step.morale) << "step " << n;
        ++n;
    }
    // Each of the six steps reports its part once, including the two that return to the default
    // look.
    EXPECT_EQ(w.changed, std::vector<std::string>(6, "shirt"));
}

// Without an owned hat the part alternates between set 2 and empty. Once hat_3 is owned, the step
// after it leads to the empty part and not to the default.
TEST(ChangeClothing, AHatTogglesBetweenEmptyAndTheDefaultAndEndsEmptyAfterTheLast)
{
    Wardrobe w;
    w.town.hero->start_part_sets["hat"] = 2;
    // The image has to show the default set at the start, otherwise the first step would not be
    // the one that takes the hat off.
    w.hero_image->set_part_set("hat", 2);
    const auto control = w.make();
    ASSERT_TRUE(control->parts()[0]->right_button.enabled());
    control->change_part("hat", 1);
    EXPECT_EQ(w.hero_image->part_set("hat"), -1);
    control->change_part("hat", 1);
    EXPECT_EQ(w.hero_image->part_set("hat"), 2);

    // The hat is added after the control was made and the next step still finds it, so owned items
    // are looked up at each change.
    w.clothings->set_owned("atelie", "hat_3", {});
    control->change_part("hat", 1);
    // hat_3 shows set 2 just as the default does, so the image could not reveal the change and the
    // worn list is checked.
    EXPECT_EQ(w.worn(), std::vector<std::string>{"hat_3"});
    control->change_part("hat", 1);
    EXPECT_TRUE(w.worn().empty());
    EXPECT_EQ(w.hero_image->part_set("hat"), -1) << "the last hat leaves the part empty";
}

// The owned hat has no number to turn into a part set. Steps in both directions must pass it over
// and leave the part empty, at -1.
TEST(ChangeClothing, AnItemWithoutASetNumberIsNeverPutOn)
{
    Wardrobe w;
    w.clothings->set_owned("atelie", "hat", {});
    w.hero_image->set_part_set("hat", -1);
    const auto control = w.make();
    control->change_part("hat", -1);
    control->change_part("hat", 1);
    EXPECT_TRUE(w.worn().empty());
    EXPECT_EQ(w.hero_image->part_set("hat"), -1);
}
