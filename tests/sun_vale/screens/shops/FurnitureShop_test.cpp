// The furniture shops: sliding pages, previews in the home and kitchen
// pictures, colouring and buying.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/shops/FurnitureButtonsControl.h"
#include "game/gui/spots/TextButtonSpot.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The kid's parts stand for the furniture: "shirt" (sets 1 and 2), "hat"
// (set 3) and, in the kitchen, "body" (set 1). `more` adds pieces to the
// list and their records after the others.
std::string furniture_shop_more(const std::string& group, const std::string& more_names = "",
                                const std::string& more_records = "")
{
    // `group` serves both as the value of `groups` and as the element name, so the two always
    // agree. `more_names` goes on directly after disc_1 and must therefore start with its own ";
    // ", and each added name needs a record in `more_records`. Names come with and without an
    // underscore before the number, so both forms are exercised.
    return R"(<furnitures groups=")" + group + R"(" morale_bonus="4"><)" + group +
           R"( furnitures="shirt_1; shirt2; hat_3; body1; disc_1)" + more_names + R"(">
    <shirt_1 sub_group="shirt" price="20"/><shirt2 sub_group="shirt" price="30" morale="3"/>
    <hat_3 sub_group="hat" price="10" magic="0.5" morale="0"/><body1 sub_group="alchim" price="5"/>
    <disc_1 sub_group="patefon" price="5"/>)" +
           more_records + "</" + group + "></furnitures>";
}

// The messages differ from one another, so a test can tell from the last one shown why the shop
// refused.
const char* const furniture_shop_texts = R"(<root><common not_enough_money="No money" already_exist="Owned"
    buy_media_player_first="Media first" price="%price% coins"/></root>)";

// A town with a hero, a catalogue and a home whose two pictures are both made from the kid's doll.
// Member order matters: `town` comes first because it sets up the working folder against which
// `town_properties` resolves its relative name. Panels get a raw scene pointer, so a FurnitureShop
// must outlive the panels it opens.
struct FurnitureShop
{
    explicit FurnitureShop(const std::string& group = "shop", const std::string& more_names = "",
                           const std::string& more_records = "")
        : town("", "", furniture_shop_more(group, more_names, more_records)), group(group)
    {
        // This runs after `design` has been built, so that "main" ends up naming the town's own
        // property file.
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main", town_properties);
        town.scene->add_object(furnitures);
        town.scene->add_object(home);
        town.update();
        for (sv::SubjectImage* image : {&home->home_image, &home->kitchen_image})
            EXPECT_TRUE(image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
        // Set indices are one less than the number in a furniture name: shirt_1 is set 0, shirt2
        // set 1 and hat_3 set 2, while -1 means that no set is shown. The home thus starts with
        // the first shirt and no hat, and the kitchen without a body.
        home->home_image.set_part_set("shirt", 0);
        home->home_image.set_part_set("hat", -1);
        home->kitchen_image.set_part_set("body", -1);
        town.hero->params.money = 100;
        town.hero->params.morale = 10;
        sun_vale_test::record_actions(*sv::find_scene_dispatcher(*town.scene), {"money_spent", "furniture_buyed"},
                                      actions);
    }
    boost::shared_ptr<sv::FurnitureButtonsControl> open()
    {
        auto panel = boost::make_shared<sv::FurnitureButtonsControl>(group, town.scene.get());
        host.bind(*panel);
        return panel;
    }
    // Pages and buttons slide over several updates, so is_shown and is_hidden are reliable only
    // once the movement is over. Fifty steps of 1.0 bring it to its end.
    static void settle(sv::FurnitureButtonsControl& panel)
    {
        for (int i = 0; i < 50; ++i)
            panel.on_update(1.0f);
    }

    sun_vale_test::HeroTown town;
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design{"<root/>", furniture_shop_texts};
    std::string group;
    boost::shared_ptr<sv::FurnituresSceneObject> furnitures = boost::make_shared<sv::FurnituresSceneObject>();
    boost::shared_ptr<sv::SVHomeUpgradeSceneObject> home = boost::make_shared<sv::SVHomeUpgradeSceneObject>();
    std::vector<std::string> actions;
    sun_vale_test::RecordingHost host;
};

// The design tool's label is in the code base's own words, as its twin in
// the clothing shop is.
TEST(FurnitureShop, TheExportButtonSaysWhatTheClothingShopsDoes)
{
    FurnitureShop shop;
    const auto panel = shop.open();
    std::wstring label;
    auto& button = panel->save_png_part_button();
    // Only text spots have a label, and the cast skips the others. Without a text spot the label
    // stays empty and the comparison fails.
    for (std::size_t i = 0; i < button.spot_count(); ++i)
        if (auto* text = dynamic_cast<orvel::kiln_game::gui::TextButtonSpot*>(button.spot(i).get()))
            label = text->markup(orvel::kiln_game::gui::ButtonWithSpots::State{}).text();
    EXPECT_EQ(label, L"Export part to PNG");
}

} // namespace

TEST(FurnitureShop, PagesSlideInTurnAndAPreviewIsUndoneOnBackAndClose)
{
    FurnitureShop shop;
    const auto panel = shop.open();
    // One page is made for each sub group, not for each piece: the five pieces fall into shirt,
    // hat, alchim and patefon, with two of them on the shirt page.
    ASSERT_EQ(panel->furnitures_pages().size(), 4u);
    EXPECT_EQ(panel->furnitures_pages().at("shirt").buttons.size(), 2u);
    panel->on_sub_group_button("shirt");
    // Entering a sub group sends the host false and leaving it sends true.
    EXPECT_EQ(shop.host.back_states, std::vector<bool>{false});
    FurnitureShop::settle(*panel);
    EXPECT_TRUE(panel->controller().is_shown("sub_group_shirt"));
    EXPECT_TRUE(panel->controller().is_hidden("sub_groups_control"));
    EXPECT_TRUE(panel->controller().is_shown("back_button"));

    panel->on_furniture_button("shirt2");
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 1);
    panel->on_furniture_button("shirt_1");
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 0);
    // The preview remembers the set from before the first press, so after several presses back
    // returns to 0 and not merely to the previous preview.
    panel->on_furniture_button("shirt2");
    panel->on_back_button();
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 0) << "back undoes the preview";
    EXPECT_EQ(panel->sub_group(), "");
    EXPECT_EQ(shop.host.back_states.back(), true);
    FurnitureShop::settle(*panel);
    EXPECT_TRUE(panel->controller().is_shown("sub_groups_control"));

    panel->on_sub_group_button("shirt");
    panel->on_furniture_button("shirt2");
    // Closing from inside a sub group takes the same care as back: the unpaid preview must not
    // stay in the home.
    panel->on_close();
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 0);
}

TEST(FurnitureShop, BuyingUninstallsTheReplacedFurnitureWhateverItsNameForm)
{
    FurnitureShop shop;
    shop.furnitures->add_owned("shop", "shirt_1");
    // The money equals the price of shirt2, so an exact sum is enough and leaves 0. Morale starts
    // 1 below its maximum while the piece brings 3, which shows that the gain is cut off at the
    // maximum.
    shop.town.hero->params.money = 30;
    shop.town.hero->params.morale = shop.town.hero->params.max_morale - 1;
    const auto panel = shop.open();
    panel->on_sub_group_button("shirt");
    panel->on_furniture_button("shirt2");
    panel->on_colorize_button();
    EXPECT_TRUE(panel->coloring());
    panel->on_buy_button();
    // The order counts: the money is spent before the purchase is announced.
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"money_spent", "furniture_buyed"}));
    EXPECT_EQ(shop.town.hero->params.money, 0.0f);
    EXPECT_EQ(shop.town.hero->params.morale, shop.town.hero->params.max_morale);
    EXPECT_TRUE(shop.furnitures->contains("shop", "shirt2"));
    // shirt_1 and shirt2 both name the part "shirt", so the old piece is taken out even though
    // only one name has an underscore.
    EXPECT_FALSE(shop.furnitures->contains("shop", "shirt_1")) << "the replaced furniture is uninstalled";
    EXPECT_FALSE(panel->coloring());
    EXPECT_EQ(panel->sub_group(), "");
    // The purchase has become the picture's real state, so closing has no preview left to undo.
    panel->on_close();
    EXPECT_EQ(shop.home->home_image.part_set("shirt"), 1) << "the purchase stays in the picture";
}

TEST(FurnitureShop, ASingleFurnitureOpensStraightIntoColouringAndBackLeavesTheSubGroup)
{
    FurnitureShop shop;
    const auto panel = shop.open();
    // With a single piece in the sub group there is nothing to choose: it is selected and
    // previewed at once, as set 3 - 1 = 2. One press of back then leaves both the colouring and
    // the sub group and takes the hat away again.
    panel->on_sub_group_button("hat");
    EXPECT_EQ(panel->furniture_name(), "hat_3");
    EXPECT_TRUE(panel->coloring());
    EXPECT_EQ(shop.home->home_image.part_set("hat"), 2);
    panel->on_back_button();
    EXPECT_FALSE(panel->coloring());
    EXPECT_EQ(panel->sub_group(), "");
    EXPECT_EQ(shop.home->home_image.part_set("hat"), -1);
}

// A piece whose name is no part and set of the picture (no trailing number)
// cannot be previewed or coloured, but the catalogue sells it all the same:
// Buy comes at once, taking turns with Colorize as the pieces pressed change.
TEST(FurnitureShop, APieceWithoutAPartSetIsOfferedForSaleAtOnce)
{
    FurnitureShop shop("shop", "; bed; lamp",
                       R"(<bed sub_group="bed" price="40" morale="2"/><lamp sub_group="shirt" price="15"/>)");
    // An owned shirt is in place so that buying the lamp, which is sold on the same page, could be
    // seen to remove it by mistake.
    shop.furnitures->add_owned("shop", "shirt_1");
    const auto panel = shop.open();

    panel->on_sub_group_button("bed");
    FurnitureShop::settle(*panel);
    EXPECT_EQ(panel->furniture_name(), "bed");
    EXPECT_FALSE(panel->coloring());
    EXPECT_TRUE(panel->controller().is_shown("buy_button")) << "a single piece";
    EXPECT_FALSE(panel->controller().is_shown("colorize_button"));
    panel->on_buy_button();
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"money_spent", "furniture_buyed"}));
    // The bed costs 40, so 100 falls to 60; the lamp's 15 later brings it to 45.
    EXPECT_EQ(shop.town.hero->params.money, 60.0f);
    EXPECT_TRUE(shop.furnitures->contains("shop", "bed"));
    EXPECT_EQ(panel->sub_group(), "");
    FurnitureShop::settle(*panel);
    EXPECT_FALSE(panel->controller().is_shown("buy_button"));

    panel->on_sub_group_button("shirt");
    const struct
    {
        const char* piece;
        bool buy;
        std::int32_t shirt_set;
    } presses[] = {{"shirt2", false, 1}, {"lamp", true, 0}, {"shirt2", false, 1}, {"lamp", true, 0}};
    // Each change of piece is pressed twice, so the two buttons must swap in both directions more
    // than once. Pressing the lamp also puts the shirt back to set 0, as it has no preview of its
    // own to replace the former one.
    for (const auto& press : presses) {
        panel->on_furniture_button(press.piece);
        FurnitureShop::settle(*panel);
        EXPECT_EQ(panel->controller().is_shown("buy_button"), press.buy) << press.piece;
        EXPECT_EQ(panel->controller().is_shown("colorize_button"), !press.buy) << press.piece;
        EXPECT_EQ(shop.home->home_image.part_set("shirt"), press.shirt_set)
            << press.piece << ": former preview";
    }
    panel->on_buy_button();
    EXPECT_TRUE(shop.furnitures->contains("shop", "lamp"));
    EXPECT_TRUE(shop.furnitures->contains("shop", "shirt_1")) << "the lamp replaced no shirt";
    EXPECT_EQ(shop.town.hero->params.money, 45.0f);
}

TEST(FurnitureShop, TheKitchenServesAlchimAndRefusesAnInstalledPieceBeforeMoney)
{
    FurnitureShop shop;
    const auto panel = shop.open();
    panel->on_sub_group_button("alchim");
    EXPECT_EQ(panel->picture(), &shop.home->kitchen_image);
    EXPECT_TRUE(panel->coloring()) << "a single furniture";
    EXPECT_EQ(shop.home->kitchen_image.part_set("body"), 0);
    // The piece becomes owned only after the panel is open, and the hero has no money. Both
    // refusals would apply, so the message "Owned" shows that ownership is looked up at the time
    // of buying and before the price. Nothing may be spent or announced.
    shop.furnitures->add_owned("shop", "body1");
    shop.town.hero->params.money = 0;
    panel->on_buy_button();
    EXPECT_EQ(shop.host.messages.back(), L"Owned");
    EXPECT_TRUE(shop.actions.empty());
}

TEST(FurnitureShop, TheMediaPlayerComesFirstOnlyInLavkaChudes)
{
    {
        FurnitureShop wonders("lavka_chudes");
        const auto panel = wonders.open();
        // The refusal comes before the page opens: the sub group stays empty and the interior
        // stays in view.
        panel->on_sub_group_button("patefon");
        EXPECT_EQ(wonders.host.messages.back(), L"Media first");
        EXPECT_EQ(panel->sub_group(), "");
        EXPECT_TRUE(panel->interior_shown());
    }
    // One town at a time: each works in a folder of its own.
    FurnitureShop other;
    const auto plain = other.open();
    plain->on_sub_group_button("patefon");
    EXPECT_EQ(plain->sub_group(), "patefon");
}

TEST(FurnitureShop, TheFactoryRowMakesThePanel)
{
    FurnitureShop shop;
    for (const auto& row : sv::SNBuildingScreensFactory::rows())
        if (row.name == "furnitures") {
            // Calling an empty maker would throw, so it is checked first. The maker returns a
            // general panel pointer, and the cast confirms the actual type. The return ends the
            // test at the first matching row; falling out of the loop means that the row is
            // absent.
            ASSERT_TRUE(row.make);
            const auto panel = row.make(shop.town.scene.get(), "shop");
            ASSERT_TRUE(boost::dynamic_pointer_cast<sv::FurnitureButtonsControl>(panel));
            EXPECT_EQ(panel->building_name(), "shop");
            return;
        }
    FAIL() << "no furnitures row";
}
