// The buy button of a building's open shop tab: made for its row's tab,
// rebuilt when the selection changes, shown only where buying makes sense,
// and pressing it buys.
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

#include "../shops/FoodShopTestSupport.h"
#include "game/gui/spots/ButtonWithSpots.h"

#include <gtest/gtest.h>

namespace ash_hollow_test {
namespace {

const char* const buy_design = R"(<root><gui><game_screens>
    <main_scroll tooltip_zone_position="150; 0" tooltip_zone_dimensions="100; 50"><content_panel position="0; 0" dimensions="260; 300"/></main_scroll>
    <food buttons_offset_y="4">
        <button><back normal_image="back" position="0; 0"/><icon position="4; 4"/>
            <title position="40; 4"/><price position="40; 20"/><coins normal_image="coins" position="90; 20"/>
            <selected normal_image="selected" position="0; 0"/></button>
        <buy_foods position="10; 250"><back normal_image="back"/><text position="4; 4"/><price position="60; 4"/></buy_foods>
    </food>
    <coins normal_image="coins" position="100; 4"/>
</game_screens></gui></root>)";
const char* const buy_texts = R"(<root>
    <common not_enough_money="No money" tasty="Tasty" relaxy="Relaxy" price="$%price%" buy_foods="Eat"/>
    <food_names soup="Soup" tea_2="Tea" cards="Cards"/>
</root>)";

struct BuyShop : FoodShop
{
    BuyShop() { design_again.reset(new sun_vale_test::ScreensDesign(buy_design, buy_texts)); }
    std::unique_ptr<sun_vale_test::ScreensDesign> design_again;
};

// The foods row is the last of the table's rows.
const std::size_t foods_row = orvel::kiln_game::ash_hollow::BuildingBuyButtons::default_rows(nullptr).size() - 1;

TEST(BuildingBuyButtons, TheFoodsTabGetsAHiddenButtonThatShowsWithASelection)
{
    BuyShop shop;
    ah::BuildingBuyButtons buttons(shop.town.scene.get(), &shop.window);
    ASSERT_EQ(buttons.row_of("foods"), foods_row);
    EXPECT_EQ(buttons.row_of("jobs"), buttons.row_count());
    buttons.create("foods");
    const auto button = buttons.button(foods_row);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parent(), &shop.window);
    EXPECT_FALSE(button->visible());
    EXPECT_EQ(button->position(), (orvel::math::Point2<int>{10, 250}));

    buttons.refresh(false);
    EXPECT_TRUE(button->visible());
    EXPECT_EQ(buttons.key(foods_row).name, "soup");
    EXPECT_EQ(buttons.label_text(foods_row), L"Eat");
    EXPECT_EQ(buttons.price_text(foods_row), L"$5");
    EXPECT_EQ(button->spot_count(), 4u);

    shop.shop->on_select("tea_2");
    buttons.refresh(false);
    EXPECT_EQ(buttons.key(foods_row).name, "tea_2");
    EXPECT_EQ(buttons.price_text(foods_row), L"$2");
}

TEST(BuildingBuyButtons, AReadOnlyBuildingNeverShowsOne)
{
    BuyShop shop;
    ah::BuildingBuyButtons buttons(shop.town.scene.get(), &shop.window);
    buttons.create("foods");
    buttons.refresh(true);
    EXPECT_FALSE(buttons.button(foods_row)->visible());
    EXPECT_EQ(buttons.key(foods_row).name, "soup") << "built all the same";
}

TEST(BuildingBuyButtons, APressBuysAndTheNextRefreshRebuilds)
{
    BuyShop shop;
    ah::BuildingBuyButtons buttons(shop.town.scene.get(), &shop.window);
    buttons.create("foods");
    buttons.refresh(false);
    buttons.button(foods_row)->callback()();
    EXPECT_FLOAT_EQ(shop.hero().params.money, 95.0f);
    EXPECT_EQ(buttons.key(foods_row).name, "") << "cleared after the buy";
    buttons.refresh(false);
    EXPECT_EQ(buttons.key(foods_row).name, "soup");
}

TEST(BuildingBuyButtons, ANewTabSelectionTakesEveryButtonAway)
{
    BuyShop shop;
    ah::BuildingBuyButtons buttons(shop.town.scene.get(), &shop.window);
    buttons.create("foods");
    const boost::weak_ptr<orvel::kiln_game::gui::ButtonWithSpots> made = buttons.button(foods_row);
    buttons.release();
    EXPECT_FALSE(buttons.button(foods_row));
    EXPECT_TRUE(made.expired());
    buttons.create("jobs");
    EXPECT_FALSE(buttons.button(foods_row));
    // A tab named as the row's but of another class gets none.
    ah::ScrollControl plain{&shop.host, {}};
    plain.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
    plain.add_tab("foods", boost::make_shared<ah::ScrollTabControl>());
    ah::BuildingBuyButtons others(shop.town.scene.get(), &plain);
    others.create("foods");
    EXPECT_FALSE(others.button(foods_row));
}

// A row over any tab whose buy makes the screen select another tab.
class ReleasingRow : public ah::BuyButtonRow
{
public:
    explicit ReleasingRow(ah::BuildingBuyButtons& owner) : buttons(owner) {}
    const std::vector<std::string>& tab_names() const override { return names; }
    std::string path_suffix() const override { return "/food/buy_foods"; }
    bool bind(const boost::shared_ptr<ah::ScrollTabControl>& tab) override { return tab != nullptr; }
    Key current_key() const override { return Key{-1.0f, "any"}; }
    std::string label_path(const Key&) const override { return "root/common/@buy_foods"; }
    float price(const Key&) const override { return 1.0f; }
    bool shows(const Key&) const override { return true; }
    bool clears_message() const override { return true; }
    bool buy() override
    {
        buttons.release();
        return true;
    }
    ah::BuildingBuyButtons& buttons;
    std::vector<std::string> names{"foods2"};
};

TEST(BuildingBuyButtons, ABuyThatSelectsAnotherTabLeavesNoButton)
{
    BuyShop shop;
    auto other = boost::make_shared<ah::FoodsScrollTreeControl>("taverna", shop.town.scene.get());
    shop.window.add_tab("foods2", other);
    ah::BuildingBuyButtons buttons(shop.town.scene.get(), &shop.window);
    std::vector<std::wstring> messages;
    buttons.set_show_message([&](const std::wstring& text) { messages.push_back(text); });
    buttons.add_row(std::make_unique<ReleasingRow>(buttons));
    const std::size_t row = buttons.row_of("foods2");
    buttons.create("foods2");
    buttons.refresh(false);
    const boost::weak_ptr<orvel::kiln_game::gui::ButtonWithSpots> made = buttons.button(row);
    ASSERT_FALSE(made.expired());
    // Pressed as the window would: through its own pointer, not an owner.
    orvel::kiln_game::gui::ButtonWithSpots* pressed = made.lock().get();
    pressed->callback()();
    EXPECT_EQ(messages, (std::vector<std::wstring>{L""})) << "the message cleared before the buy";
    EXPECT_TRUE(made.expired());
    EXPECT_FALSE(buttons.button(row));
}

} // namespace
} // namespace ash_hollow_test
