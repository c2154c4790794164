// The clothing shop's item grid: its layout, the marked item, presses and
// tooltips.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/screens/shops/ClothingCartOwner.h"
#include "sun_vale/screens/shops/ClothingShopCart.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

const char* const clothing_cart_catalogue = R"(<clothings groups="atelie"><atelie><kid
    clothings="shirt_1; shirt_2; shirt_3; shirt_4; shirt_5; shirt_6; shirt_7; hat_1">
    <shirt_1 sub_group="shirt"/><shirt_2 sub_group="shirt"/><shirt_3 sub_group="shirt"/>
    <shirt_4 sub_group="shirt"/><shirt_5 sub_group="shirt"/><shirt_6 sub_group="shirt"/>
    <shirt_7 sub_group="shirt"/><hat_1 sub_group="hat"/>
</kid></atelie></clothings>)";

class ClothingCartFakeOwner : public sv::ClothingCartOwner
{
public:
    sv::Scene* scene() const override { return scene_; }
    const std::string& building_name() const override { return building_; }
    void select_clothing(const std::string& item) override { selected.push_back(item); }
    boost::shared_ptr<orvel::kiln::Control> make_item_tooltip(const std::string& item) override
    {
        tooltips.push_back(item);
        auto tooltip = boost::make_shared<orvel::kiln::Control>();
        tooltip->set_dimensions({20, 10});
        return tooltip;
    }

    sv::Scene* scene_ = nullptr;
    std::string building_ = "atelie";
    std::vector<std::string> selected;
    std::vector<std::string> tooltips;
};

struct ClothingCartShop
{
    explicit ClothingCartShop(const std::string& cart_attributes)
        : town("", "", clothing_cart_catalogue),
          design("<root><gui><clothing><shop_cart " + cart_attributes + "/></clothing></gui></root>", "<root/>")
    {
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main", town_properties);
        hero_image = boost::make_shared<sv::SubjectImage>();
        EXPECT_TRUE(hero_image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
        hero_image->set_part_set("body", 0);
        hero_image->set_part_set("shirt", 0);
        town.hero->image = hero_image;
        town.scene->add_object(clothings);
        owner.scene_ = town.scene.get();
        cart = std::make_unique<sv::ClothingShopCart>(&owner, "root/gui/clothing/shop_cart",
                                                      "common_property_manager_id");
    }
    orvel::math::Point2<int> at(const std::string& item) const { return cart->buttons().at(item)->position(); }

    sun_vale_test::HeroTown town;
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design;
    boost::shared_ptr<sv::SubjectImage> hero_image;
    boost::shared_ptr<sv::ClothingsSceneObject> clothings = boost::make_shared<sv::ClothingsSceneObject>();
    ClothingCartFakeOwner owner;
    std::unique_ptr<sv::ClothingShopCart> cart;
};

} // namespace

TEST(ClothingShopCart, LaysTheSubGroupOutInRowsOfTheDesignedColumns)
{
    struct Case
    {
        const char* attributes;
        const char* item;
        orvel::math::Point2<int> position;
        orvel::math::Dimensions2<int> content;
    };
    const Case cases[] = {
        {"", "shirt_4", {0, 50}, {150, 150}},
        {"", "shirt_7", {0, 100}, {150, 150}},
        {"", "shirt_3", {100, 0}, {150, 150}},
        {R"(offset_x="10" offset_y="5")", "shirt_5", {60, 55}, {170, 160}},
        {R"(buttons_first_pos="5; 7" button_dim="20; 30" cols="4")", "shirt_6", {25, 37}, {85, 67}},
        // A design of 0 columns would divide by zero: one column instead.
        {R"(cols="0")", "shirt_5", {0, 200}, {50, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.item);
        ClothingCartShop shop(c.attributes);
        shop.cart->show_group("shirt");
        ASSERT_EQ(shop.cart->buttons().size(), 7u);
        EXPECT_EQ(shop.at(c.item), c.position);
        EXPECT_EQ(shop.cart->content().dimensions(), c.content);
    }
}

TEST(ClothingShopCart, AnEmptySubGroupGivesAnEmptyGrid)
{
    ClothingCartShop shop("");
    shop.cart->show_group("shirt");
    shop.cart->show_group("wings");
    EXPECT_TRUE(shop.cart->buttons().empty());
    EXPECT_EQ(shop.cart->content().dimensions(), orvel::math::Dimensions2<int>(0, 0));
}

TEST(ClothingShopCart, MarksTheItemTheHeroWearsAndKeepsItForAnUnwornSubGroup)
{
    ClothingCartShop shop("");
    shop.hero_image->set_part_set("shirt", 1);
    ASSERT_EQ(shop.hero_image->part_set("shirt"), 1);
    shop.cart->show_group("shirt");
    EXPECT_EQ(shop.cart->current(), "shirt_2");
    ASSERT_EQ(shop.hero_image->part_set("hat"), -1);
    shop.cart->show_group("hat");
    EXPECT_EQ(shop.cart->current(), "shirt_2") << "a sub-group the hero does not wear keeps the mark";
    EXPECT_EQ(shop.cart->buttons().size(), 1u);
}

TEST(ClothingShopCart, PressingAnItemMarksItTriesItOnAndDropsTheTooltip)
{
    ClothingCartShop shop("");
    shop.cart->show_group("shirt");
    orvel::kiln::Input input;
    orvel::kiln::PositionEvent over_fifth(input, {1, 0});
    over_fifth.set_handled(orvel::kiln::control_id(shop.cart->buttons().at("shirt_5").get()));
    EXPECT_FALSE(shop.cart->handle(over_fifth).value);
    EXPECT_TRUE(shop.cart->tooltip_shown());
    EXPECT_EQ(shop.cart->hovered(), "shirt_5");
    EXPECT_EQ(shop.cart->tooltip_position(), orvel::math::Point2<int>(600, 500));

    shop.cart->on_item_pressed("shirt_5");
    EXPECT_EQ(shop.cart->current(), "shirt_5");
    EXPECT_EQ(shop.owner.selected, std::vector<std::string>{"shirt_5"});
    EXPECT_FALSE(shop.cart->tooltip_shown());

    // The next move over another button shows that button's tooltip.
    orvel::kiln::PositionEvent over_second(input, {1, 0});
    over_second.set_handled(orvel::kiln::control_id(shop.cart->buttons().at("shirt_2").get()));
    shop.cart->handle(over_second);
    EXPECT_TRUE(shop.cart->tooltip_shown());
    EXPECT_EQ(shop.owner.tooltips, (std::vector<std::string>{"shirt_5", "shirt_2"}));

    // A move over nothing takes it away.
    shop.cart->handle(orvel::kiln::PositionEvent(input, {1, 0}));
    EXPECT_FALSE(shop.cart->tooltip_shown());
    EXPECT_TRUE(shop.cart->hovered().empty());
}
