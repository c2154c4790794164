// The buy button of a building's open shop tab: made for its row's tab,
// rebuilt when the selection changes, shown only where buying makes sense,
// pressing it buys, and hovering it previews a lesson or a meal.
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

#include "../schools/SchoolTestSupport.h"
#include "../shops/ScrollShopsTestSupport.h"
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PetsScrollTreeControl.h"
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "sun_vale/catalogues/PetsSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace ash_hollow_test {
namespace {

using Log = std::vector<std::string>;
using Button = orvel::kiln_game::gui::ButtonWithSpots;

// `design` with the row's button as the first child of the first `parent`
// element and the coin shared by all rows.
std::string with_buy_button(std::string design, const std::string& parent, const std::string& button)
{
    // A bare find would also stop at longer names that begin the same way: for "food" it would
    // accept "<foods". The character behind the name must therefore be a space or '>'. The design
    // has to contain the element, as the insertions below build on the place found.
    std::size_t at = design.find("<" + parent);
    while (at != std::string::npos && design[at + parent.size() + 1] != ' ' && design[at + parent.size() + 1] != '>')
        at = design.find("<" + parent, at + 1);
    // The place just behind the opening tag's '>' makes the button the first child. The element
    // must have a separate closing tag for this to hold.
    const std::size_t inside = design.find('>', at) + 1;
    design.insert(inside, "<" + button + R"( position="10; 250"><back normal_image="back"/><text position="4; 4"/>)" +
                              R"(<price position="60; 4"/></)" + button + ">");
    // One coin is enough, since it belongs to the screens' shared part and not to a row.
    design.insert(design.find("</game_screens>"), R"(<coins normal_image="coins" position="100; 4"/>)");
    return design;
}

std::string with_buy_labels(std::string texts)
{
    // "<common " is eight characters long, so the labels go in as the first attributes of that
    // element. The space is part of the search, so the element must already have an attribute.
    texts.insert(texts.find("<common ") + 8,
                 R"(buy_goods="Buy" buy_pets="Adopt" buy_vehicles="Ride" skill_courses_pay="Enrol" )"
                 R"(skill_courses_learn="Attend" spells_pay="Pay spell" spells_learn="Study" buy_foods="Eat" )");
    return texts;
}

// One shop tab of a fixture, named as the building's factory names it, with
// the buy buttons' designs and labels added to the fixture's own.
struct Place
{
    // The fixture comes in already built, so its own design is in place before the extended one is
    // made here. The window, scene and log are plain pointers into the fixture, which is why the
    // shared pointer to it is kept.
    template <class Fixture, class Tab>
    Place(std::shared_ptr<Fixture> made, const boost::shared_ptr<Tab>& page, const char* design, const char* texts,
          const char* parent, const char* button)
        : fixture(made),
          buy_design(std::make_unique<sun_vale_test::ScreensDesign>(with_buy_button(design, parent, button),
                                                                    with_buy_labels(texts))),
          scene(made->town.scene.get()), window(&made->window), tab(page), log(&made->log)
    {
    }
    sv::HeroSceneObject& hero() const { return *scene->hero; }
    // The swap hands the lines over and leaves the log empty, so each call returns just what
    // happened since the one before.
    Log take_log()
    {
        Log taken;
        taken.swap(*log);
        return taken;
    }

    // Declared first, so that the buy buttons' design goes before it.
    std::shared_ptr<void> fixture;
    // Made from the fixture's design and texts with the button, the coin and the labels added.
    std::unique_ptr<sun_vale_test::ScreensDesign> buy_design;
    // The scene, window and log are not owned. They stay valid as long as the fixture member above
    // lives.
    ah::AHScene* scene = nullptr;
    ah::ScrollControl* window = nullptr;
    boost::shared_ptr<ah::ScrollTreeControl> tab;
    Log* log = nullptr;
};

template <class Shop> Place shop_place(const char* group, const char* tab, const char* parent, const char* button)
{
    auto shop = std::make_shared<ScrollShop<Shop>>(group, scroll_shops_town_xml(), tab);
    return Place(shop, shop->shop, scroll_shops_design_xml(), scroll_shops_texts_xml(), parent, button);
}

Place school_place(bool spells)
{
    // The one flag picks the kind of school, and the parent element and button name must follow
    // it: note that the courses' element is "skill_course" while the tab is "skill_courses".
    auto school = std::make_shared<SchoolTown>(spells);
    return Place(school, school->page, school_design_xml(), school_texts_xml(), spells ? "spells" : "skill_course",
                 spells ? "buy_spells" : "buy_skill_courses");
}

Place make_place(const std::string& tab)
{
    if (tab == "goods")
        return shop_place<ah::ItemsScrollTreeControl>("shop", "goods", "goods", "buy_goods");
    if (tab == "pets")
        return shop_place<ah::PetsScrollTreeControl>("zoo", "pets", "pets", "buy_pets");
    if (tab == "vehicles")
        return shop_place<ah::VehiclesScrollTreeControl>("garage", "vehicles", "vehicles", "buy_vehicles");
    if (tab == "skill_courses" || tab == "spells")
        return school_place(tab == "spells");
    // Every name not handled above ends here, so a misspelt tab gives a food shop and no error.
    auto food = std::make_shared<FoodShop>();
    return Place(food, food->shop, food_design_xml(), food_texts_xml(), "food", "buy_foods");
}

// The screen's buttons over the place's window, its cleared messages kept.
struct Buttons
{
    // The Place must outlive this object, because the buttons keep working on its scene and
    // window.
    explicit Buttons(Place& at) : buttons(at.scene, at.window)
    {
        // The callback holds this object's address, so a Buttons is to be used where it was made
        // and not copied or moved.
        buttons.set_show_message([this](const std::wstring& text) { messages.push_back(text); });
    }
    ah::BuildingBuyButtons buttons;
    std::vector<std::wstring> messages;
};

// One row of the table: what to select, what the button shows for it, and what a single press
// changes. The hero starts each case with 100, so money_after is 100 less what the press took.
struct RowCase
{
    const char* tab;
    const char* item;
    const wchar_t* label;
    const wchar_t* price;
    float money_after;
    // Pressing such a row's button sends one empty text to the message callback, which clears the
    // screen's message.
    bool clears_message;
    // Whether the key is cleared after the buy, and the next refresh's look.
    bool clears_key;
    // A pet or a vehicle now belongs to the hero, so its button goes; goods and meals can be
    // bought again.
    bool shown_after;
    const wchar_t* label_after;
};

// The two course rows cover both outcomes of a press. Math costs 10 and turns the label from
// "Enrol" to "Attend". Potions leaves the money at 100 and the label as it was, though its key is
// cleared all the same.
const RowCase row_cases[] = {
    {"goods", "hat", L"Buy", L"$10", 90, true, true, true, L"Buy"},
    {"pets", "cat_1", L"Adopt", L"$20", 80, true, false, false, L"Adopt"},
    {"vehicles", "car", L"Ride", L"$60", 40, true, false, false, L"Ride"},
    {"skill_courses", "potions", L"Enrol", L"$10", 100, false, true, true, L"Enrol"},
    {"skill_courses", "math", L"Enrol", L"$10", 90, false, true, true, L"Attend"},
    {"spells", "math", L"Pay spell", L"$10", 90, false, true, true, L"Study"},
    {"foods", "tea_2", L"Eat", L"$2", 98, false, true, true, L"Eat"},
};

TEST(BuildingBuyButtons, EachShopRowLabelsPricesAndBuysTheSelectedItem)
{
    for (const RowCase& c : row_cases) {
        Place place = make_place(c.tab);
        Buttons made(place);
        ah::BuildingBuyButtons& buttons = made.buttons;
        const std::size_t row = buttons.row_of(c.tab);
        // An unknown name gives row_count itself, so this must stop the test before the number is
        // used as a row.
        ASSERT_LT(row, buttons.row_count()) << c.tab;
        buttons.create(c.tab);
        const boost::shared_ptr<Button> button = buttons.button(row);
        ASSERT_TRUE(button) << c.tab;
        EXPECT_EQ(button->parent(), place.window) << c.tab;
        // Creating the button does not show it. It waits for a refresh to read the selection and
        // decide.
        EXPECT_FALSE(button->visible()) << c.tab;
        EXPECT_EQ(button->position(), (orvel::math::Point2<int>{10, 250})) << c.tab;

        // Selecting only changes the tab. The button's label, price and visibility follow at the
        // refresh.
        place.tab->on_select(c.item);
        buttons.refresh(false);
        EXPECT_TRUE(button->visible()) << c.tab;
        EXPECT_EQ(buttons.key(row).name, c.item) << c.tab;
        EXPECT_EQ(buttons.label_text(row), c.label) << c.tab;
        EXPECT_EQ(buttons.price_text(row), c.price) << c.tab;
        // The four are the back, the label, the price and the coin; a button without a price has
        // just the first two.
        EXPECT_EQ(button->spot_count(), 4u) << c.tab;

        // The first pair of brackets fetches the stored function and the second one calls it, as a
        // press would.
        button->callback()();
        EXPECT_EQ(made.messages, c.clears_message ? std::vector<std::wstring>{L""} : std::vector<std::wstring>{})
            << c.tab;
        EXPECT_FLOAT_EQ(place.hero().params.money, c.money_after) << c.tab << " " << c.item;
        // A cleared key no longer matches the selection, so the next refresh builds the button
        // anew. That is how "Enrol" can become "Attend" while the same course stays selected.
        EXPECT_EQ(buttons.key(row).name, c.clears_key ? "" : c.item) << c.tab;
        // The tab is updated before the refresh, so that the button is judged by the tab's state
        // after the purchase.
        place.tab->on_update(0);
        buttons.refresh(false);
        EXPECT_EQ(button->visible(), c.shown_after) << c.tab << " " << c.item;
        EXPECT_EQ(buttons.label_text(row), c.label_after) << c.tab << " " << c.item;
    }
}

TEST(BuildingBuyButtons, TheRowsServeTheirTabNamesInTheTablesOrder)
{
    Place place = make_place("foods");
    const ah::BuildingBuyButtons buttons(place.scene, place.window);
    // The clothing and performance rows join where their tabs exist.
    const std::vector<std::string> order = {"clothing", "goods",         "performances", "pets",
                                            "vehicles", "skill_courses", "spells",       "foods"};
    std::vector<std::size_t> served;
    // A name without a row is accepted just for the two tabs that may be absent; any other missing
    // name fails here.
    for (const std::string& name : order)
        if (buttons.row_of(name) < buttons.row_count())
            served.push_back(buttons.row_of(name));
        else
            EXPECT_TRUE(name == "clothing" || name == "performances") << name;
    // The three checks together pin the table: sorted rows mean the listed order, the set's size
    // means no row serves two of these names, and the equal count means no further row exists.
    EXPECT_TRUE(std::is_sorted(served.begin(), served.end()));
    EXPECT_EQ(std::set<std::size_t>(served.begin(), served.end()).size(), served.size());
    EXPECT_EQ(buttons.row_count(), served.size()) << "each row once";
    // Numbered tabs share the row of their plain name, but only certain numbers do: skill_courses1
    // and skill_courses3 are served, while skill_courses2 is among the names without a row below.
    EXPECT_EQ(buttons.row_of("goods1"), buttons.row_of("goods"));
    EXPECT_EQ(buttons.row_of("skill_courses1"), buttons.row_of("skill_courses"));
    EXPECT_EQ(buttons.row_of("skill_courses3"), buttons.row_of("skill_courses"));
    for (const char* none : {"jobs", "super_market", "furnitures", "duel", "home", "skill_courses2"})
        EXPECT_EQ(buttons.row_of(none), buttons.row_count()) << none;
}

TEST(BuildingBuyButtons, WhatTheHeroAlreadyHasGetsNoButton)
{
    struct Case
    {
        const char* tab;
        const char* owned;
        const char* other;
    };
    // The second item of each pair is one the hero lacks. It shows that the button was hidden for
    // the owned item and not for the whole tab.
    for (const Case& c : {Case{"pets", "cat_1", "dog"}, Case{"vehicles", "bike", "car"}}) {
        Place place = make_place(c.tab);
        // The two kinds of property are kept in different places: pets in the scene's pets object,
        // a vehicle on the hero. Either is given before the buttons are made.
        if (std::string(c.tab) == "pets")
            place.scene->pets->add_pet("zoo", c.owned);
        else
            place.hero().set_vehicle("garage", c.owned);
        ah::BuildingBuyButtons buttons(place.scene, place.window);
        const std::size_t row = buttons.row_of(c.tab);
        buttons.create(c.tab);
        place.tab->on_select(c.owned);
        buttons.refresh(false);
        // The same button is hidden and then shown again after the selection moves, with no new
        // create in between.
        EXPECT_FALSE(buttons.button(row)->visible()) << c.owned;
        place.tab->on_select(c.other);
        buttons.refresh(false);
        EXPECT_TRUE(buttons.button(row)->visible()) << c.other;
        EXPECT_EQ(buttons.key(row).name, c.other);
    }
}

TEST(BuildingBuyButtons, ASchoolAsksForPaymentThenLessonsAndHidesWhenLearned)
{
    struct Case
    {
        bool spells;
        float progress;  // below 0: no entry
        bool shown;
        const wchar_t* label;
    };
    // An entry at 0 already counts as paid, so only a missing entry asks for money. At 100 the
    // button is hidden, yet its label is still built, which is why the last cases expect the
    // lesson's text.
    const Case cases[] = {
        {false, -1, true, L"Enrol"}, {false, 0, true, L"Attend"}, {false, 50, true, L"Attend"},
        {false, 100, false, L"Attend"}, {true, -1, true, L"Pay spell"}, {true, 40, true, L"Study"},
        {true, 100, false, L"Study"},
    };
    for (const Case& c : cases) {
        Place place = make_place(c.spells ? "spells" : "skill_courses");
        // The fixture is stored without its type. The cast back is valid because make_place builds
        // a SchoolTown for both of these tabs.
        SchoolTown& school = *std::static_pointer_cast<SchoolTown>(place.fixture);
        // A negative progress writes nothing, as even a zero would create the entry that marks the
        // course as paid.
        if (c.progress >= 0)
            school.progress()[school.group()]["math"] = c.progress;
        ah::BuildingBuyButtons buttons(place.scene, place.window);
        const std::string tab = c.spells ? "spells" : "skill_courses";
        const std::size_t row = buttons.row_of(tab);
        buttons.create(tab);
        place.tab->on_select("math");
        buttons.refresh(false);
        EXPECT_EQ(buttons.button(row)->visible(), c.shown) << c.spells << " " << c.progress;
        EXPECT_EQ(buttons.label_text(row), c.label) << c.spells << " " << c.progress;
    }
}

// The price text of a school's list button, empty when it shows none.
std::wstring list_price(SchoolTown& school, const std::string& name)
{
    using Spot = orvel::kiln_game::gui::TextButtonSpot;
    // The lookup throws for a name that is not in the list, so a wrong name does not pass as "no
    // price".
    const Button& button = *school.page->buttons().at(name)->button;
    // The button also carries texts that are no price, so the first one starting with a dollar
    // sign is taken.
    for (std::size_t i = 0; i < button.spot_count(); ++i)
        if (const auto* text = dynamic_cast<const Spot*>(button.spot(i).get()))
            if (const std::wstring shown = const_cast<Spot*>(text)->markup(Button::State::normal).text();
                !shown.empty() && shown[0] == L'$')
                return shown;
    return {};
}

// What the buy button and the list show is what a press takes, when it takes
// it: the price follows the hero's charm while the page stands (a quarter off
// at full charm: 10 becomes 7.5, shown and taken as 8), and once the first
// lesson is paid the later ones take only time and show no price or coin.
TEST(BuildingBuyButtons, ASchoolShowsWhatALessonTakesAndWhen)
{
    for (const bool spells : {false, true}) {
        const std::string tab = spells ? "spells" : "skill_courses";
        Place place = make_place(tab);
        SchoolTown& school = *std::static_pointer_cast<SchoolTown>(place.fixture);
        Buttons made(place);
        ah::BuildingBuyButtons& buttons = made.buttons;
        const std::size_t row = buttons.row_of(tab);
        buttons.create(tab);
        const boost::shared_ptr<Button> button = buttons.button(row);
        place.tab->on_select("math");
        place.tab->on_update(0);
        buttons.refresh(false);
        EXPECT_EQ(buttons.price_text(row), L"$10") << tab;
        EXPECT_EQ(list_price(school, "math"), L"$10") << tab;

        place.hero().set_skill_max("charm", 100);
        place.hero().set_skill_value("charm", 100);
        // The tab's update renews the list's prices and the refresh renews the buy button's.
        // Nothing is selected again, so the new price has to come from the changed charm alone.
        place.tab->on_update(0);
        buttons.refresh(false);
        EXPECT_EQ(buttons.price_text(row), L"$8") << tab << ": the charm rose under the same selection";
        EXPECT_EQ(list_price(school, "math"), L"$8") << tab;
        EXPECT_EQ(list_price(school, "potions"), L"$8") << tab;

        button->callback()();
        // The press takes the rounded 8 and not 7.5: 100 - 8 = 92.
        EXPECT_FLOAT_EQ(place.hero().params.money, 92.0f) << tab << ": the price shown";
        place.tab->on_update(0);
        buttons.refresh(false);
        EXPECT_EQ(buttons.label_text(row), spells ? L"Study" : L"Attend") << tab;
        EXPECT_EQ(buttons.price_text(row), L"") << tab << ": the next lesson takes no money";
        EXPECT_EQ(button->spot_count(), 2u) << tab << ": back and label, no price and no coin";
        EXPECT_EQ(list_price(school, "math"), L"") << tab;

        // The second press takes a lesson without payment, so the money stays at 92.
        button->callback()();
        EXPECT_TRUE(school.page->last_lesson().taken) << tab;
        EXPECT_FLOAT_EQ(place.hero().params.money, 92.0f) << tab;
    }
}

TEST(BuildingBuyButtons, ASchoolsSelectionChangeClearsTheKeyAtOnce)
{
    // Goods are here for contrast: a school tab reports its selection change to the buttons
    // straight away, while a shop tab's change is noticed at the next refresh.
    for (const char* tab : {"skill_courses", "spells", "goods"}) {
        Place place = make_place(tab);
        const bool school = std::string(tab) != "goods";
        {
            // The inner block destroys the buttons before the tab, so the last selection below
            // runs with nobody listening.
            ah::BuildingBuyButtons buttons(place.scene, place.window);
            const std::size_t row = buttons.row_of(tab);
            buttons.create(tab);
            place.tab->on_select(school ? "math" : "hat");
            buttons.refresh(false);
            place.tab->on_select(school ? "empty" : "pen");
            // At this point the school's key is already empty, while the shop's key still names
            // the old item, "hat".
            EXPECT_EQ(buttons.key(row).name, school ? "" : "hat") << tab << ": before the next refresh";
            buttons.refresh(false);
            EXPECT_EQ(buttons.key(row).name, school ? "empty" : "pen") << tab;
        }
        // The tab outlives the buttons: its selection changes reach nothing.
        place.tab->on_select(school ? "math" : "hat");
    }
}

TEST(BuildingBuyButtons, AReadOnlyBuildingNeverShowsOne)
{
    for (const RowCase& c : row_cases) {
        Place place = make_place(c.tab);
        ah::BuildingBuyButtons buttons(place.scene, place.window);
        const std::size_t row = buttons.row_of(c.tab);
        buttons.create(c.tab);
        place.tab->on_select(c.item);
        // The first refresh builds the button for the new selection. The second finds the key
        // unchanged and takes the other path, which must not show the button either.
        for (int frame = 0; frame < 2; ++frame) {
            buttons.refresh(true);
            EXPECT_FALSE(buttons.button(row)->visible()) << c.tab;
        }
        EXPECT_EQ(buttons.key(row).name, c.item) << c.tab << ": built all the same";
    }
}

TEST(BuildingBuyButtons, LessonsAndMealsArePreviewedWhileTheButtonIsActive)
{
    struct Case
    {
        const char* tab;
        const char* item;
        Log shown;
    };
    // A lesson previews both morale and magic units, a meal just morale. The shops for goods, pets
    // and vehicles leave the log empty.
    const Case cases[] = {
        {"skill_courses", "math", {"preview:morale=95", "preview:magic_units=10"}},
        {"spells", "math", {"preview:morale=95", "preview:magic_units=10"}},
        {"foods", "tea_2", {"preview:morale=11"}},
        {"goods", "hat", {}},
        {"pets", "dog", {}},
        {"vehicles", "car", {}},
    };
    for (const Case& c : cases) {
        Place place = make_place(c.tab);
        ah::BuildingBuyButtons buttons(place.scene, place.window);
        buttons.create(c.tab);
        place.tab->on_select(c.item);
        buttons.refresh(false);
        // Selecting and refreshing may have written lines of their own. They are thrown away so
        // that the log holds what the hover causes.
        place.take_log();
        const boost::shared_ptr<Button> button = buttons.button(buttons.row_of(c.tab));
        button->on_activated();
        EXPECT_EQ(place.take_log(), c.shown) << c.tab;
        button->on_deactivated();
        // Leaving the button hides both previews, even for a meal that had shown morale alone.
        // Rows without a preview hide nothing.
        EXPECT_EQ(place.take_log(), (c.shown.empty() ? Log{} : Log{"hide:morale", "hide:magic_units"})) << c.tab;
    }
}

TEST(BuildingBuyButtons, ANewTabSelectionTakesEveryButtonAway)
{
    for (const RowCase& c : row_cases) {
        Place place = make_place(c.tab);
        ah::BuildingBuyButtons buttons(place.scene, place.window);
        buttons.create(c.tab);
        // A weak pointer lets the test watch the button without keeping it alive. That it expires
        // later proves that the window has let go of it too, not just the row.
        const boost::weak_ptr<Button> made = buttons.button(buttons.row_of(c.tab));
        ASSERT_FALSE(made.expired()) << c.tab;
        buttons.release();
        // No row serves "jobs", so this create must leave every row empty.
        buttons.create("jobs");
        for (std::size_t row = 0; row < buttons.row_count(); ++row)
            EXPECT_FALSE(buttons.button(row)) << c.tab << " " << row;
        EXPECT_TRUE(made.expired()) << c.tab;
    }
}

TEST(BuildingBuyButtons, ATabOfAnotherClassGetsNone)
{
    // The food place supplies the scene and the designs; its own window is not used here.
    Place place = make_place("foods");
    ah::ScrollControl plain{nullptr, {}};
    plain.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
    // The names are right but the tabs are of the plain base class, so a row must check the tab's
    // type as well as its name before it binds.
    for (const char* name : {"goods", "pets", "vehicles", "skill_courses", "spells", "foods"})
        plain.add_tab(name, boost::make_shared<ah::ScrollTabControl>());
    // A spell school where the courses' tab name is expected, and the reverse.
    plain.add_tab("skill_courses1", boost::make_shared<ah::SpellsScrollTreeControl>(place.scene));
    // In skill_courses1 the tab is a real school of the wrong kind, so accepting any school would
    // not be enough.
    ah::BuildingBuyButtons buttons(place.scene, &plain);
    for (const char* name : {"goods", "pets", "vehicles", "skill_courses", "spells", "foods", "skill_courses1"}) {
        buttons.create(name);
        EXPECT_FALSE(buttons.button(buttons.row_of(name))) << name;
    }
}

// A row over any tab whose buy makes the screen select another tab.
class ReleasingRow : public ah::BuyButtonRow
{
public:
    // The row keeps a reference to the object that will own it, so the reference stays valid for
    // the row's whole life.
    explicit ReleasingRow(ah::BuildingBuyButtons& owner) : buttons(owner) {}
    const std::vector<std::string>& tab_names() const override { return names; }
    std::string path_suffix() const override { return "/food/buy_foods"; }
    // Any tab will do, which leaves the test free of the tab class checks of the real rows.
    bool bind(const boost::shared_ptr<ah::ScrollTabControl>& tab) override { return tab != nullptr; }
    // The key never changes, so the button is built once at the first refresh and stays as it is.
    Key current_key() const override { return Key{-1.0f, "any"}; }
    std::string label_path(const Key&) const override { return "root/common/@buy_foods"; }
    float price(const Key&) const override { return 1.0f; }
    bool shows(const Key&) const override { return true; }
    bool clears_message() const override { return true; }
    bool buy() override
    {
        // This runs inside the button's own callback and drops the button in the middle of its
        // press, as a screen changing tabs would.
        buttons.release();
        return true;
    }
    ah::BuildingBuyButtons& buttons;
    std::vector<std::string> names{"foods2"};
};

TEST(BuildingBuyButtons, ABuyThatSelectsAnotherTabLeavesNoButton)
{
    Place place = make_place("foods");
    place.window->add_tab("foods2", boost::make_shared<ah::FoodsScrollTreeControl>("taverna", place.scene));
    Buttons made(place);
    ah::BuildingBuyButtons& buttons = made.buttons;
    // The row is added before row_of and create, which look for the name "foods2" among the rows.
    buttons.add_row(std::make_unique<ReleasingRow>(buttons));
    const std::size_t row = buttons.row_of("foods2");
    buttons.create("foods2");
    buttons.refresh(false);
    // Watched weakly, so that the test itself is not what keeps the button alive through the
    // press.
    const boost::weak_ptr<Button> pressed_button = buttons.button(row);
    ASSERT_FALSE(pressed_button.expired());
    // Pressed as the window would: through its own pointer, not an owner.
    Button* pressed = pressed_button.lock().get();
    // The buy releases the button while this call is still running, so the code behind the
    // callback must not depend on the button or its row slot still being filled once the buy
    // returns.
    pressed->callback()();
    EXPECT_EQ(made.messages, (std::vector<std::wstring>{L""})) << "the message cleared before the buy";
    // The buy answered true, yet neither the old button nor a rebuilt one may be left in the row.
    EXPECT_TRUE(pressed_button.expired());
    EXPECT_FALSE(buttons.button(row));
}

} // namespace
} // namespace ash_hollow_test
