// The clothing shop's panel: its opening layout, trying on, the buy button,
// colouring, the purchase and leaving without buying.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/shops/ClothingButtonsControl.h"

#include "sun_vale/SunValeTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Point2;

// shirt_3 and hat_1 name sets the kid has no picture for.
const char* const clothing_panel_catalogue = R"(<clothings groups="atelie" morale_bonus="10"><atelie><kid
    clothings="shirt_1; shirt_2; shirt_3; hat_3; hat_1; body_1">
    <shirt_1 sub_group="shirt" price="10.6" skills="charm"><skills><charm value="2"/></skills></shirt_1>
    <shirt_2 sub_group="shirt" price="30"/><shirt_3 sub_group="shirt" price="5"/>
    <hat_3 sub_group="hat" price="0.4" defence="fire"><defence><fire value="1.5"/></defence></hat_3>
    <hat_1 sub_group="hat" price="5"/><body_1 sub_group="body" price="70"/>
</kid></atelie></clothings>)";

// Each control has its final position here. The grid also has a starting one, 300 to the left of
// its place and 50 above it; the other controls derive their start from it or from subject_pos.
const char* const clothing_panel_design = R"(<root><gui><game_screens><clothing subject_pos="600; 100"
    shop_cart_initial_pos="-200; 150">
    <shop_cart position="100; 200"/><groups position="100; 100"/><selected_clothings position="700; 300"/>
    <remove_clothing position="700; 600"/><edit_clothing position="800; 600"/><buy_button position="900; 650"/>
</clothing></game_screens></gui></root>)";

const char* const clothing_panel_texts = R"(<root><common price="%price% coins" not_enough_money="No money"/>
    <skill_names charm="Charm"/><clothings><info improve_skill="%skill_name% +%value%"/></clothings></root>)";

// The panel is declared last, so it is released first, while the host, the image and the scene are
// still there. As in the other fixtures, the town, its path, the kid's world and the design depend
// on their order.
struct ClothingPanelShop
{
    ClothingPanelShop() : town("", "", clothing_panel_catalogue)
    {
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main", town_properties);
        hero_image = boost::make_shared<sv::SubjectImage>();
        EXPECT_TRUE(hero_image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
        // The body starts empty, so trying on body_1, which is set 0, shows as a change from -1 to
        // 0 and has to be undone on leaving.
        hero_image->set_part_set("body", -1);
        hero_image->set_part_set("shirt", 0);
        town.hero->image = hero_image;
        town.scene->add_object(clothings);
        town.hero->params.money = 100;
        // Close to the top on purpose: the catalogue's morale bonus of 10 would take it to 105.
        town.hero->params.morale = 95;
        // The list is filled while the tests run, in the order the actions are sent, so they can
        // check the order as well as the number.
        sun_vale_test::record_actions(*sv::find_scene_dispatcher(*town.scene), {"clothing_buyed", "money_spent"},
                                      actions);
        panel = boost::make_shared<sv::ClothingButtonsControl>("atelie", town.scene.get());
        host.bind(*panel);
    }

    sun_vale_test::HeroTown town;
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design{clothing_panel_design, clothing_panel_texts};
    boost::shared_ptr<sv::SubjectImage> hero_image;
    boost::shared_ptr<sv::ClothingsSceneObject> clothings = boost::make_shared<sv::ClothingsSceneObject>();
    std::vector<std::string> actions;
    sun_vale_test::RecordingHost host;
    boost::shared_ptr<sv::ClothingButtonsControl> panel;
};

// Names of the picked items in the order of the list.
std::vector<std::string> clothing_panel_picks(sv::ClothingButtonsControl& panel)
{
    std::vector<std::string> names;
    for (const auto& entry : panel.selected().entries())
        names.push_back(entry->name);
    return names;
}

// One frame of the panel and the children that keep state.
void clothing_panel_frame(sv::ClothingButtonsControl& panel, float seconds)
{
    panel.on_update(seconds);
    panel.groups().on_update(seconds);
    panel.selected().on_update(seconds);
}

} // namespace

// The grid starts at its own initial position and the picker keeps its designed distance to it:
// 100 above, so (-200, 50). Everything else is moved right by the window width minus 600, which
// puts the hero exactly at the right edge. In a window 1024 wide that is 424, so the list starts
// at 1124 and the buy button at 1324.
TEST(ClothingShop, OpensWithTheGridAtItsStartAndTheRestOffTheRightEdge)
{
    ClothingPanelShop shop;
    sv::ClothingButtonsControl& panel = *shop.panel;
    const int w = sv::window_width();
    EXPECT_EQ(panel.shop_cart().position(), Point2<int>(-200, 150));
    EXPECT_EQ(panel.groups().position(), Point2<int>(-200, 50)) << "the picker keeps its distance to the grid";
    // The list stays 100 to the right of the hero, as in the design (700 - 600), while the hero
    // starts at x = w.
    EXPECT_EQ(panel.selected().position(), Point2<int>(w + 700 - 600, 300));
    // The shift shared by the three buttons. Only x changes; their y is the designed one.
    const int d2 = w - 600;
    EXPECT_EQ(panel.remove_clothing_button().position(), Point2<int>(700 + d2, 600));
    EXPECT_EQ(panel.edit_clothing_button().position(), Point2<int>(800 + d2, 600));
    EXPECT_EQ(panel.buy_button().position(), Point2<int>(900 + d2, 650));
    EXPECT_FALSE(panel.buy_button().visible()) << "nothing picked";
    EXPECT_FALSE(panel.select_clothing_button().visible());
    EXPECT_FALSE(panel.color_customizer().visible());
    // The two export buttons belong to design mode, which is off here.
    EXPECT_FALSE(panel.export_to_psd_button().visible());
    EXPECT_FALSE(panel.save_png_part_button().visible());
    // The hero stands off screen with the list, at subject_pos once it is in.
    EXPECT_EQ(panel.subject_drawer().subject_position(), Point2<int>(w, 100));

    // Opens the same panel through the factory, as a screen would be opened in the game, and
    // checks that the building name reaches it.
    const auto opened = sv::SNBuildingScreensFactory().create_building_screen("clothing", "atelie",
                                                                             shop.town.scene.get(), false, 0);
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(opened);
    ASSERT_TRUE(screen);
    const auto made = boost::dynamic_pointer_cast<sv::ClothingButtonsControl>(screen->panel());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->building_name(), "atelie");
}

// A pick changes the hero's part at once, adds an entry to the list and calls the controls in. The
// list holds one entry per part.
TEST(ClothingShop, APickDressesTheHeroAndSlidesTheWorkingControlsIn)
{
    ClothingPanelShop shop;
    sv::ClothingButtonsControl& panel = *shop.panel;
    panel.select_clothing("shirt_2");
    EXPECT_EQ(shop.hero_image->part_set("shirt"), 1);
    EXPECT_EQ(clothing_panel_picks(panel), std::vector<std::string>{"shirt_2"});
    EXPECT_TRUE(panel.buy_button().visible());
    // The controls are looked up by the names they have in the controller, so renaming one there
    // breaks this check.
    for (const char* name : {"shop_cart_control", "groups_control", "selected_clothings_control",
                             "remove_clothing_button", "edit_clothing_button", "buy_button"})
        EXPECT_TRUE(panel.controller().is_showing(name)) << name;

    // The same part's second item replaces the entry.
    panel.select_clothing("shirt_1");
    // shirt_1 takes the place of shirt_2, so the list does not grow.
    EXPECT_EQ(clothing_panel_picks(panel), std::vector<std::string>{"shirt_1"});
    EXPECT_EQ(shop.hero_image->part_set("shirt"), 0);

    // A set the part lacks drops the entry; unknown names and names
    // without a number change nothing.
    panel.select_clothing("shirt_3");
    // A frame of zero seconds lets the list drop the entry without moving the slides on.
    clothing_panel_frame(panel, 0.0f);
    EXPECT_TRUE(clothing_panel_picks(panel).empty());
    // coat_2 is not in the catalogue, and shirt is a sub-group and not an item.
    for (const char* name : {"coat_2", "shirt"})
        panel.select_clothing(name);
    EXPECT_TRUE(clothing_panel_picks(panel).empty());
    EXPECT_FALSE(panel.buy_button().visible());

    // Long enough for every slide to arrive: the hero stands at subject_pos.
    for (int i = 0; i < 400; ++i)
        panel.on_update(0.05f);
    EXPECT_EQ(panel.selected().position(), Point2<int>(700, 300));
    EXPECT_EQ(panel.shop_cart().position(), Point2<int>(100, 200));
    // The hero came in together with the list and is again 100 to its left.
    EXPECT_EQ(panel.subject_drawer().subject_position(), Point2<int>(600, 100));
}

// Whether the button appears depends on there being a pick, not on the total, which is 0 for the
// hat alone.
TEST(ClothingShop, TheBuyButtonShowsTheTruncatedTotalAndAppearsForFreePicks)
{
    ClothingPanelShop shop;
    sv::ClothingButtonsControl& panel = *shop.panel;
    // Free: the hat's 0.4 is rounded to 0 by the hero's prices.
    panel.select_clothing("hat_3");
    ASSERT_EQ(clothing_panel_picks(panel), std::vector<std::string>{"hat_3"});
    EXPECT_FLOAT_EQ(panel.picked_total(), 0.0f);
    EXPECT_TRUE(panel.buy_button().visible()) << "a free pick can still be bought";

    // Prices the hero's rounding would not give, to show the truncation.
    panel.select_clothing("shirt_1");
    // Both entries get 10.6, so the total is 21.2 and the text says 21. Cutting each price first
    // would give 20 and rounding each would give 22, so the value shows that only the sum is cut.
    for (const auto& entry : panel.selected().entries())
        entry->price = 10.6f;
    // The prices were written straight into the entries, so the panel has to be told to bring the
    // button up to date.
    panel.update_buy_button();
    EXPECT_FLOAT_EQ(panel.picked_total(), 21.2f);
    EXPECT_EQ(panel.buy_price_text(), L"21 coins");
}

// The picks cost 30 + 0 + 70 = 100. With exactly 100 the purchase goes through, with 99.5 it is
// refused as a whole.
TEST(ClothingShop, BuyingPaysOnceAddsMoraleOnceAndKeepsTheLook)
{
    const struct
    {
        float money;
        bool bought;
    } cases[] = {{100.0f, true}, {99.5f, false}};
    for (const auto& c : cases) {
        // A new shop for each case, because a purchase changes the money, the owned items and the
        // look.
        ClothingPanelShop shop;
        sv::ClothingButtonsControl& panel = *shop.panel;
        shop.town.hero->params.money = c.money;
        const float charm = shop.town.hero->skill_value("charm");
        for (const char* name : {"shirt_2", "hat_3", "body_1"})
            panel.select_clothing(name);
        // Both cases depend on this total, so the test stops here if a price has changed.
        ASSERT_FLOAT_EQ(panel.picked_total(), 100.0f);
        panel.buy();
        if (!c.bought) {
            EXPECT_EQ(shop.host.messages.back(), L"No money");
            EXPECT_TRUE(shop.actions.empty());
            EXPECT_FLOAT_EQ(shop.town.hero->params.money, c.money);
            // No part of a refused purchase is carried out, not even for an item that the money
            // would have covered.
            EXPECT_FALSE(shop.clothings->is_owned("atelie", "shirt_2"));
            continue;
        }
        // One action for each item, then a single payment for the whole list.
        EXPECT_EQ(shop.actions, (std::vector<std::string>{"clothing_buyed", "clothing_buyed", "clothing_buyed",
                                                          "money_spent"}));
        EXPECT_FLOAT_EQ(shop.town.hero->params.money, 0.0f);
        // 95 + 10 is 105, so the morale ends at the hero's maximum.
        EXPECT_FLOAT_EQ(shop.town.hero->params.morale, shop.town.hero->effective_max_morale())
            << "95 + 10, capped, added once";
        EXPECT_FLOAT_EQ(shop.town.hero->skill_value("charm"), charm) << "none of these has a skill bonus";
        for (const char* name : {"shirt_2", "hat_3", "body_1"})
            EXPECT_TRUE(shop.clothings->is_owned("atelie", name)) << name;
        // Bought items are worn straight away, the free hat included.
        EXPECT_EQ(shop.clothings->worn_count("atelie"), 3u);

        // The list empties; the bought look stays after leaving.
        clothing_panel_frame(panel, 0.0f);
        EXPECT_TRUE(clothing_panel_picks(panel).empty());
        EXPECT_FALSE(panel.buy_button().visible());
        // Leaving normally puts the former look back. After a purchase the bought look has become
        // the one to keep.
        panel.on_close();
        EXPECT_EQ(shop.hero_image->part_set("shirt"), 1);
        EXPECT_EQ(shop.hero_image->part_set("body"), 0);
    }
}

// Two parts are tried on so that both kinds of undo are seen: the shirt returns from set 1 to set
// 0 and the body from set 0 to empty.
TEST(ClothingShop, LeavingWithoutBuyingPutsTheFormerLookBack)
{
    ClothingPanelShop shop;
    sv::ClothingButtonsControl& panel = *shop.panel;
    panel.select_clothing("shirt_2");
    panel.select_clothing("body_1");
    EXPECT_EQ(shop.hero_image->part_set("body"), 0);
    // Hiding the panel is enough to undo the picks; it does not have to be closed.
    panel.on_hide();
    EXPECT_EQ(shop.hero_image->part_set("shirt"), 0);
    EXPECT_EQ(shop.hero_image->part_set("body"), -1);
    EXPECT_TRUE(shop.actions.empty());
    EXPECT_FLOAT_EQ(shop.town.hero->params.money, 100.0f);
}

TEST(ClothingShop, ASkillBonusIsAppliedOnceOnPurchase)
{
    ClothingPanelShop shop;
    sv::ClothingButtonsControl& panel = *shop.panel;
    // The maximum of 10 leaves room above 1 + 2 = 3, so the limit cannot hide a bonus that was
    // added twice.
    shop.town.hero->set_skill_max("charm", 10.0f);
    shop.town.hero->set_skill_value("charm", 1.0f);
    // Read before the pick. If trying on added the bonus as well as buying, the difference would
    // be 4 and not 2.
    const float charm = shop.town.hero->skill_value("charm");
    panel.select_clothing("shirt_1");
    panel.buy();
    EXPECT_FLOAT_EQ(shop.town.hero->skill_value("charm"), charm + 2.0f);
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"clothing_buyed", "money_spent"}));
}

// An edit goes from the editor to the hero in on_update. Cancelling restores the colours the part
// had when the edit began, while applying keeps the new ones for the purchase.
TEST(ClothingShop, ColouringPreviewsLiveAndCancelPutsTheColoursBack)
{
    ClothingPanelShop shop;
    sv::ClothingButtonsControl& panel = *shop.panel;
    panel.select_clothing("shirt_1");
    std::vector<sv::PartColor> before;
    shop.hero_image->part_colors("shirt", before);
    // The first colour is read by index further down, so there must be at least one.
    ASSERT_FALSE(before.empty());

    panel.edit_clothing_button().callback()();
    EXPECT_EQ(panel.edit_part(), "shirt");
    EXPECT_TRUE(panel.color_customizer().visible());
    EXPECT_TRUE(panel.edit_color_apply_button().visible());
    // Buying and removing are not offered while an edit is open; the buy button returns when it
    // ends, since the shirt is still picked.
    EXPECT_FALSE(panel.buy_button().visible());
    EXPECT_FALSE(panel.remove_clothing_button().visible());

    // A copy of the editor's colours, so changing it has no effect until it is handed back. It is
    // used again for the second edit.
    sv::ColorSet edited = panel.color_customizer().colors();
    ASSERT_EQ(edited.size(), before.size());
    edited[0].color = sv::PartColor(0.25f, 0.5f, 0.75f);
    panel.color_customizer().set_current_colors(edited);
    // The hero gets the new colours in this frame; setting them in the editor does not reach the
    // image by itself.
    panel.on_update(0.0f);
    std::vector<sv::PartColor> shown;
    shop.hero_image->part_colors("shirt", shown);
    EXPECT_EQ(shown[0], edited[0].color) << "the hero shows the edit at once";

    panel.edit_color_cancel_button().callback()();
    std::vector<sv::PartColor> after;
    shop.hero_image->part_colors("shirt", after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(panel.edit_part().empty());
    EXPECT_FALSE(panel.color_customizer().visible());
    EXPECT_TRUE(panel.buy_button().visible());

    // Applied colours stay and are what the purchase stores.
    panel.begin_color_edit("shirt_1");
    panel.color_customizer().set_current_colors(edited);
    panel.on_update(0.0f);
    panel.apply_color_edit();
    panel.buy();
    ASSERT_EQ(shop.clothings->owned_count("atelie"), 1u);
    // The stored colour is the edited one and not the one the shirt had when it was picked.
    EXPECT_EQ(shop.clothings->owned_colors_at("atelie", 0)[0], edited[0].color);
}

// The switch comes before the shop because the buttons are checked right after the panel is made,
// without a frame in between. It also stays in force until the shop is gone.
TEST(ClothingShop, DesignModeShowsTheExportButtons)
{
    sun_vale_test::DesignModeSwitch design(true);
    ClothingPanelShop shop;
    EXPECT_TRUE(shop.panel->export_to_psd_button().visible());
    EXPECT_TRUE(shop.panel->save_png_part_button().visible());
}

// shirt_2 has no bonus, so its tooltip is only the title. shirt_1 improves charm, and the extra
// line makes its tooltip taller.
TEST(ClothingShop, TheTooltipHasOneLinePerBonus)
{
    ClothingPanelShop shop;
    const auto* plain = shop.clothings->find_item("atelie", "shirt_2");
    const auto* charming = shop.clothings->find_item("atelie", "shirt_1");
    // Both items are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(plain && charming);
    const auto title_only = sv::create_tooltip_info(*shop.town.scene, *plain);
    const auto with_line = sv::create_tooltip_info(*shop.town.scene, *charming);
    if (title_only && with_line) {
        EXPECT_GT(with_line->dimensions().height, title_only->dimensions().height);
    }
    // An item that is not in the catalogue gets no tooltip at all, not an empty one.
    EXPECT_FALSE(shop.panel->make_item_tooltip("coat_2"));
}
