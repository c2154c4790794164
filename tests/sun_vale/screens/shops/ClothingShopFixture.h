/*
 * Sets up a working item grid whose owner only takes notes. The constructor registers the town's
 * properties, dresses the hero in body and shirt set 0 and adds the catalogue to the scene. It
 * then gives the owner the scene, makes the grid with the owner's address and hands the grid back
 * to the owner, so that calls can run both ways. A press on an item or a change of sub-group ends
 * up in the owner's lists, which the tests compare.
 */
#pragma once
// What the clothing shop's tests share: a town whose hero wears the kid's
// image, a clothing catalogue (seven shirts, a hat and the sub-groups c, a,
// b in that catalogue order), a design and a panel stand-in that records what
// the grid, picker and picked list ask of it.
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

namespace clothing_shop_test {

namespace sv = orvel::kiln_game::sun_vale;

// In the corner c comes first and a appears twice, so the smallest name differs from the first one
// and one sub-group has two items. shirt_1 has a fractional price, a fractional skill value and
// three skills out of alphabetical order; the other shirts have none of this.
inline const char* const clothing_cart_catalogue = R"(<clothings groups="atelie; corner"><atelie><kid
    clothings="shirt_1; shirt_2; shirt_3; shirt_4; shirt_5; shirt_6; shirt_7; hat_1">
    <shirt_1 sub_group="shirt" price="10.6" skills="zeal; art; charm"><skills><zeal value="4"/><art value="1"/><charm value="2.9"/></skills></shirt_1><shirt_2 sub_group="shirt"/><shirt_3 sub_group="shirt"/>
    <shirt_4 sub_group="shirt"/><shirt_5 sub_group="shirt"/><shirt_6 sub_group="shirt"/>
    <shirt_7 sub_group="shirt"/><hat_1 sub_group="hat"/>
</kid></atelie><corner><kid clothings="c_1; a_1; b_1; a_2">
    <c_1 sub_group="c"/><a_1 sub_group="a"/><b_1 sub_group="b"/><a_2 sub_group="a"/>
</kid></corner></clothings>)";

// Holds plain pointers to the scene and the grid and owns neither. Both are null until
// ClothingCartShop fills them in.
class ClothingCartFakeOwner : public sv::ClothingListsOwner
{
public:
    sv::Scene* scene() const override { return scene_; }
    const std::string& building_name() const override { return building_; }
    void select_clothing(const std::string& item) override { selected.push_back(item); }
    // Records the request and returns a new control of a fixed size, so the tests can count
    // requests and do not depend on any text.
    boost::shared_ptr<orvel::kiln::Control> make_item_tooltip(const std::string& item) override
    {
        tooltips.push_back(item);
        auto tooltip = boost::make_shared<orvel::kiln::Control>();
        tooltip->set_dimensions({20, 10});
        return tooltip;
    }

    sv::ClothingShopCart* cart() override { return cart_; }
    void cancel_color_edit() override { calls.push_back("cancel_color_edit"); }
    // Recorded together with the sub-group, for example as "restore_part hat", so a test can see
    // which part was meant.
    void restore_part(const std::string& sub_group) override { calls.push_back("restore_part " + sub_group); }
    void update_buy_button() override { calls.push_back("update_buy_button"); }

    sv::Scene* scene_ = nullptr;
    sv::ClothingShopCart* cart_ = nullptr;
    std::vector<std::string> calls;
    // Tests that need another building change this before they make a picker.
    std::string building_ = "atelie";
    std::vector<std::string> selected;
    std::vector<std::string> tooltips;
};

// The owner is declared before the cart and so outlives it; the cart keeps using the address it
// was given. The town, its path, the kid's world and the design must also stay in this order.
struct ClothingCartShop
{
    // The attributes are pasted into the shop_cart element as they are. An empty string leaves the
    // element bare, and the grid then uses its own defaults.
    explicit ClothingCartShop(const std::string& cart_attributes)
        : town("", "", clothing_cart_catalogue),
          design("<root><gui><clothing><shop_cart " + cart_attributes + "/></clothing></gui></root>", R"(<root><common price="$%price%"/><skill_names art="Art" charm="Charm" zeal="Zeal"/>
    <clothings><info improve_skill="%skill_name% +%value%"/></clothings></root>)")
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
        owner.cart_ = cart.get();
    }
    // The item has to be in the sub-group now shown: at() throws for a name without a button.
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

} // namespace clothing_shop_test
