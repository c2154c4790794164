// The pet shop: pages, previews in the home picture, colouring and buying.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/shops/PetButtonsControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The kid's parts stand for the pets: "shirt" (sets 1 and 2) and "hat"
// (set 3); "elem" is not a part of the picture.
const char* const pet_shop_more = R"(<pets groups="zoo" morale_bonus="7"><zoo pets="shirt_1; shirt2; hat_3; elem">
    <shirt_1 sub_group="clothes" price="20" morale="3"/><shirt2 sub_group="clothes" price="30" morale="1.5"/>
    <hat_3 sub_group="heads" price="10"/><elem sub_group="clothes" price="5"/>
</zoo></pets>)";

// The sub group grid is given zero columns here, and the tests still expect both of its buttons
// and its back button to be there.
const char* const pet_shop_design = R"(<root><gui><game_screens><pets>
    <sub_groups cols="0"/>
</pets></game_screens></gui></root>)";

const char* const pet_shop_texts =
    R"(<root><common not_enough_money="No money" already_exist="Owned" price="%price% coins"/></root>)";

// Each test builds its own copy, so money, ownership and previews do not leak between tests.
// Members are initialised in the order they are declared: the town comes first, and the home, the
// kid and the action list all exist before the constructor body uses them.
struct PetShop
{
    // The home joins the scene before the update. The shirt at set 0 and the hat at set -1 are the
    // starting picture, and these are the values the tests expect back when a preview is undone.
    PetShop() : town("", "", pet_shop_more)
    {
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main", town_properties);
        town.scene->add_object(home);
        town.update();
        EXPECT_TRUE(home->home_image.create(character_test::kid_folder, "doll", "kid", &kid.loader));
        home->home_image.set_part_set("shirt", 0);
        home->home_image.set_part_set("hat", -1);
        // A hundred coins cover the dearest pet, which costs 30, so tests that need a refusal or
        // an exact payment set their own sum.
        town.hero->params.money = 100;
        town.hero->params.morale = 10;
        // Only these two action names are recorded, in the order they are dispatched. An empty
        // list therefore means that neither was sent, not that nothing at all happened.
        sun_vale_test::record_actions(*sv::find_scene_dispatcher(*town.scene), {"money_spent", "pet_buyed"},
                                      actions);
    }
    // Binding the panel to the host lets a test read the panel's messages from the host. Pets
    // owned from the start are added before this call, while money may still change afterwards
    // because it is checked when buying.
    boost::shared_ptr<sv::PetButtonsControl> open()
    {
        auto panel = boost::make_shared<sv::PetButtonsControl>("zoo", town.scene.get());
        host.bind(*panel);
        return panel;
    }
    bool owned(const std::string& pet) const { return town.pets->contains("zoo", pet); }

    sun_vale_test::HeroTown town;
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design{pet_shop_design, pet_shop_texts};
    // Shared between the scene and the fixture, so a test reads the same picture the panel
    // previews in.
    boost::shared_ptr<sv::SVHomeUpgradeSceneObject> home = boost::make_shared<sv::SVHomeUpgradeSceneObject>();
    std::vector<std::string> actions;
    sun_vale_test::RecordingHost host;
};

} // namespace

// The four pets fall into two sub groups: "clothes" holds shirt_1, shirt2 and elem, and "heads"
// holds hat_3. That gives two sub group buttons and two pet pages, with three buttons on the
// clothes page.
TEST(PetShop, PagesPerSubGroupAndPetNamesGiveTheirParts)
{
    PetShop shop;
    const auto panel = shop.open();
    ASSERT_EQ(shop.town.pets->group_item_count("zoo"), 4u);
    ASSERT_EQ(panel->sub_groups_page().buttons.size(), 2u);
    EXPECT_EQ(panel->pets_pages().size(), 2u);
    EXPECT_EQ(panel->pets_pages().at("clothes").buttons.size(), 3u);
    EXPECT_TRUE(panel->sub_groups_page().back->visible());

    // A sub group that does not exist is ignored, so no page is chosen and the name stays empty.
    panel->on_sub_group_button("none");
    EXPECT_EQ(panel->sub_group(), "");
    panel->on_sub_group_button("clothes");
    EXPECT_TRUE(panel->interior_shown());
    // The back pictures show which page is open: the sub groups page gives way to the page of the
    // chosen sub group.
    EXPECT_FALSE(panel->sub_groups_page().back->visible());
    EXPECT_TRUE(panel->pets_pages().at("clothes").back->visible());

    // The number in a pet's name counts from one and the picture's sets count from zero, with or
    // without the underscore: shirt_1 gives set 0 and shirt2 gives set 1. A name without a number,
    // such as elem, gives -1 and offers no colouring, though it can still be bought.
    const struct
    {
        const char* pet;
        const char* part;
        int set;
        bool colorize;
    } cases[] = {{"shirt_1", "shirt", 0, true}, {"shirt2", "shirt", 1, true}, {"elem", "elem", -1, false}};
    for (const auto& c : cases) {
        panel->on_pet_button(c.pet);
        EXPECT_EQ(panel->part_name(), c.part) << c.pet;
        EXPECT_EQ(panel->part_set(), c.set) << c.pet;
        EXPECT_EQ(panel->colorize_button().visible(), c.colorize) << c.pet;
        EXPECT_TRUE(panel->buy_button().visible()) << c.pet;
        EXPECT_TRUE(panel->zoom().visible()) << c.pet;
        EXPECT_EQ(panel->hovered_pet(), c.pet) << "a pressed pet shows no tooltip";
    }
    // The loop pressed elem last, yet the shirt still shows set 1 from shirt2, because elem names
    // no part of the picture and so changes none.
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 1) << "the preview is in the home picture";

    panel->on_pet_button("no_such_pet");
    EXPECT_EQ(panel->pet_name(), "elem") << "a pet without a record changes nothing";
}

// Previews change the real home picture, so both ways out must restore it. The shirt goes from 0
// to 1 and back to 0 through the back button, and the hat goes from -1 to 2 and back to -1 through
// closing.
TEST(PetShop, GoingBackOrClosingUndoesThePreviews)
{
    PetShop shop;
    const auto panel = shop.open();
    panel->on_sub_group_button("clothes");
    panel->on_pet_button("shirt2");
    ASSERT_EQ(shop.home->home_image.part_set("shirt"), 1);
    // Going back leaves the shop open: the preview and the zoom go, the sub groups page returns
    // and the interior stays.
    panel->on_back_button();
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 0);
    EXPECT_TRUE(panel->sub_groups_page().back->visible());
    EXPECT_FALSE(panel->zoom().visible());
    EXPECT_TRUE(panel->interior_shown());

    // A fresh preview is made after going back, so the restoring checked below can only come from
    // closing.
    panel->on_sub_group_button("heads");
    panel->on_pet_button("hat_3");
    EXPECT_EQ(shop.home->home_image.part_set("hat"), 2);
    panel->on_close();
    EXPECT_EQ(shop.home->home_image.part_set("hat"), -1);
}

// The names shirt_1 and shirt2 are written differently but give the same part, so buying one must
// remove the other. The hat is another part, and it is only previewed.
TEST(PetShop, BuyingReplacesTheOwnedPetWhateverItsNameFormAndKeepsOnlyThatPreview)
{
    PetShop shop;
    shop.town.pets->add_pet("zoo", "shirt_1");
    const float morale_max = shop.town.hero->params.max_morale;
    // Only 2 points of morale are missing, and the purchase brings more than that, so the exact
    // maximum expected below shows that the gain is capped.
    shop.town.hero->params.morale = morale_max - 2;
    const auto panel = shop.open();
    panel->on_sub_group_button("heads");
    panel->on_pet_button("hat_3");
    // Going back here undoes the first hat preview. The hat is then pressed again and the sub
    // group is switched without going back, which keeps the hat previewed while the shirt is
    // added.
    panel->on_back_button();
    // Two parts previewed at once: the hat, then the shirt.
    panel->on_sub_group_button("heads");
    panel->on_pet_button("hat_3");
    panel->on_sub_group_button("clothes");
    panel->on_pet_button("shirt2");
    // Exactly the price of shirt2, so the purchase goes through and leaves zero.
    shop.town.hero->params.money = 30;
    panel->on_buy_button();

    // The order matters: the spending is announced before the purchase.
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"money_spent", "pet_buyed"}));
    EXPECT_EQ(shop.town.hero->params.money, 0.0f);
    EXPECT_EQ(shop.town.hero->params.morale, morale_max);
    EXPECT_TRUE(shop.owned("shirt2"));
    EXPECT_FALSE(shop.owned("shirt_1")) << "the replaced pet, named with \"_\", is given up";
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 1) << "the bought preview stays";
    EXPECT_EQ(shop.home->home_image.part_set("hat"), -1) << "the other preview is undone";
    EXPECT_TRUE(panel->sub_groups_page().back->visible());
    // Closing undoes previews, but a bought one has become the new state of the picture. If it
    // were still treated as a preview, the shirt would fall back to set 0 here.
    panel->on_close();
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 1);
}

// The pet is already owned and, at first, also too dear, so both reasons to refuse hold at once
// and the message shows which check runs first.
TEST(PetShop, RefusalsCheckMoneyBeforeOwnership)
{
    PetShop shop;
    shop.town.pets->add_pet("zoo", "shirt2");
    const auto panel = shop.open();
    panel->on_sub_group_button("clothes");
    panel->on_pet_button("shirt2");
    // One coin short of the price of 30. At 30 the money check passes, because an equal sum is
    // enough, and the ownership check is reached.
    shop.town.hero->params.money = 29;
    panel->on_buy_button();
    EXPECT_EQ(shop.host.messages.back(), L"No money");
    shop.town.hero->params.money = 30;
    panel->on_buy_button();
    EXPECT_EQ(shop.host.messages.back(), L"Owned");
    EXPECT_TRUE(shop.actions.empty());
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 1) << "the preview stays after a refusal";
}

// Looks the row up by name, so its place in the table does not matter. The return after a match
// means the final failure is reached only when no row is called "pets".
TEST(PetShop, TheFactoryRowMakesThePanel)
{
    PetShop shop;
    for (const auto& row : sv::SNBuildingScreensFactory::rows())
        if (row.name == "pets") {
            ASSERT_TRUE(row.make);
            // The row takes the scene first and the building second, the reverse of the panel's
            // own constructor, so swapped arguments would show up in the building name.
            const auto panel = row.make(shop.town.scene.get(), "zoo");
            ASSERT_TRUE(boost::dynamic_pointer_cast<sv::PetButtonsControl>(panel));
            EXPECT_EQ(panel->building_name(), "zoo");
            return;
        }
    FAIL() << "no pets row";
}

// Back and colorize are hidden while the customizer is open, and cancel takes their place.
TEST(PetShop, ColouringSwapsTheCommandButtonsAndCancelReturns)
{
    PetShop shop;
    const auto panel = shop.open();
    panel->on_sub_group_button("clothes");
    panel->on_pet_button("shirt_1");
    panel->on_colorize_button();
    EXPECT_FALSE(panel->back_button().visible());
    EXPECT_FALSE(panel->colorize_button().visible());
    EXPECT_TRUE(panel->cancel_colorize_button().visible());
    EXPECT_TRUE(panel->color_customizer().visible());
    // Runs one frame with the customizer open before anything else is pressed.
    panel->on_update(0.1f);
    // Another pet while colouring brings back and colorize back.
    panel->on_pet_button("shirt2");
    EXPECT_TRUE(panel->back_button().visible());
    EXPECT_TRUE(panel->colorize_button().visible());
    // Choosing another pet restores the usual buttons but does not close the customizer.
    // Cancelling does that.
    EXPECT_TRUE(panel->color_customizer().visible());
    panel->on_cancel_colorize_button();
    EXPECT_FALSE(panel->cancel_colorize_button().visible());
    EXPECT_FALSE(panel->color_customizer().visible());
}
