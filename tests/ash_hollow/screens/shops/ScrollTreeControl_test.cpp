// The scroll tree: its layout by table (groups, open group, gaps), group
// toggles with their tooltip calls and scrolling, presses and double
// presses with and without the read-only flag, and the odd registrations.
#include "ash_hollow/screens/shops/ScrollTreeControl.h"

#include "ShopsTestSupport.h"

#include "ash_hollow/screens/shops/ScrollControl.h"
#include "game/gui/spots/ButtonWithSpots.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

struct Entry
{
    std::string name;
    std::string parent;
    int height;
};

// A shop whose buttons come from a table; it writes its calls into the log.
class TableTree : public ah::ScrollTreeControl
{
public:
    TableTree(std::vector<Entry> entries, std::vector<std::string>& shared)
        : table(std::move(entries)), log(shared)
    {
    }
    void on_init_buttons() override
    {
        for (const Entry& entry : table) {
            auto button = boost::make_shared<orvel::kiln_game::gui::ButtonWithSpots>();
            button->set_dimensions({100, entry.height});
            buttons[entry.name] = button;
            add_button(entry.name, button, entry.parent);
        }
    }
    void on_select(const std::string& name) override { log.push_back("select:" + name); }
    void on_buy_item(const std::string& name) override { log.push_back("buy:" + name); }
    void update_tooltip(const std::string& name, bool opened) override
    {
        log.push_back("tooltip:" + name + (opened ? ":open" : ":closed"));
    }
    orvel::math::Point2<int> at(const std::string& name) { return buttons.at(name)->position(); }
    bool shown(const std::string& name) { return buttons.at(name)->visible(); }
    void press(const std::string& name) { buttons.at(name)->callback()(); }
    void double_press(const std::string& name) { buttons.at(name)->on_alternate_press(); }

    std::vector<Entry> table;
    std::vector<std::string>& log;
    std::map<std::string, boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots>> buttons;
};

const std::vector<Entry> three_groups = {
    {"g1", "", 30}, {"a", "g1", 20}, {"b", "g1", 20}, {"g2", "", 30}, {"c", "g2", 20}, {"g3", "", 30},
};

const char* const tree_design = R"(<root><gui><game_screens><main_scroll>
    <content_panel position="0; 0" dimensions="260; 100"/>
    </main_scroll></game_screens></gui></root>)";
const char* const tree_texts = R"(<root><common read_only_mode="Read only"/></root>)";

// The tree shown in a window with a recording host.
struct Shop
{
    explicit Shop(std::vector<Entry> entries, int gap = 5) : tree(boost::make_shared<TableTree>(entries, log))
    {
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        tree->set_buttons_offset_y(gap);
        tree->init_buttons();
        window.add_tab("foods", tree);
        window.select_tab("foods");
        log.clear();
    }
    sun_vale_test::ScreensDesign design{tree_design, tree_texts};
    std::vector<std::string> log;
    ash_hollow_test::RecordingHost host{log};
    ah::ScrollControl window{&host, {}};
    boost::shared_ptr<TableTree> tree;
};

struct LayoutCase
{
    const char* opened;
    std::vector<std::pair<std::string, orvel::math::Point2<int>>> places;
    std::vector<std::string> hidden;
    int height;
};

TEST(ScrollTree, LaysTheGroupsOutWithAtMostOneOpen)
{
    const LayoutCase cases[] = {
        {"", {{"g1", {0, 0}}, {"g2", {0, 35}}, {"g3", {0, 70}}}, {"a", "b", "c"}, 100},
        {"g1",
         {{"g1", {0, 0}}, {"a", {20, 30}}, {"b", {20, 55}}, {"g2", {0, 80}}, {"g3", {0, 115}}},
         {"c"},
         145},
        {"g2", {{"g2", {0, 35}}, {"c", {20, 65}}, {"g3", {0, 90}}}, {"a", "b"}, 120},
    };
    for (const LayoutCase& c : cases) {
        Shop shop(three_groups);
        if (*c.opened)
            shop.tree->press(c.opened);
        for (const auto& [name, place] : c.places) {
            EXPECT_EQ(shop.tree->at(name), place) << c.opened << " " << name;
            EXPECT_TRUE(shop.tree->shown(name)) << name;
        }
        for (const auto& name : c.hidden)
            EXPECT_FALSE(shop.tree->shown(name)) << c.opened << " " << name;
        EXPECT_EQ(shop.tree->dimensions(), (orvel::math::Dimensions2<int>{*c.opened ? 120 : 100, c.height}))
            << c.opened;
        EXPECT_EQ(shop.tree->open_group_name(), c.opened);
    }
}

TEST(ScrollTree, AnEmptyTreeMeasuresNothing)
{
    Shop shop({});
    EXPECT_EQ(shop.tree->dimensions(), (orvel::math::Dimensions2<int>{0, 0}));
}

TEST(ScrollTree, OpeningAnotherGroupClosesTheFirstAndScrollsToTheNew)
{
    Shop shop(three_groups);
    shop.tree->press("g1");
    EXPECT_EQ(shop.log, (std::vector<std::string>{"tooltip:g1:open"}));
    EXPECT_EQ(shop.window.scroll_position(), 0);
    shop.log.clear();
    shop.tree->press("g2");
    EXPECT_EQ(shop.log, (std::vector<std::string>{"tooltip:g1:closed", "tooltip:g2:open"}));
    EXPECT_EQ(shop.window.scroll_position(), 35);
    EXPECT_FALSE(shop.tree->shown("a"));
    shop.log.clear();
    // Pressing the open group closes it.
    shop.tree->press("g2");
    EXPECT_EQ(shop.log, (std::vector<std::string>{"tooltip:g2:closed"}));
    EXPECT_EQ(shop.tree->open_group_name(), "");
    EXPECT_EQ(shop.tree->dimensions().height, 100);
    // By name, as the shops do; an unknown name does nothing.
    shop.tree->toggle_group("g3");
    EXPECT_EQ(shop.tree->open_group_name(), "g3");
    shop.tree->toggle_group("nothing");
    shop.tree->scroll_to_button("g2");
    EXPECT_EQ(shop.window.scroll_position(), 35);
    // A rebuild closes every group.
    shop.tree->init_buttons();
    EXPECT_EQ(shop.tree->open_group_name(), "");
}

TEST(ScrollTree, PressesSelectAndDoublePressesBuyAfterTheStatistics)
{
    Shop shop(three_groups);
    shop.tree->press("g1");
    shop.log.clear();
    shop.tree->press("a");
    shop.tree->double_press("b");
    EXPECT_EQ(ash_hollow_test::last_statistics_value(), std::string("buy&name=b&dbl_click=true"));
    // Groups are bought by their names too.
    shop.tree->double_press("g2");
    EXPECT_EQ(ash_hollow_test::last_statistics_value(), std::string("buy&name=g2&dbl_click=true"));
    EXPECT_EQ(shop.log, (std::vector<std::string>{"select:a", "buy:b", "buy:g2"}));
}

TEST(ScrollTree, AReadOnlyPageRefusesWithTheMessageButStillCountsTheDoublePress)
{
    Shop shop(three_groups);
    shop.window.set_tabs_read_only(true);
    shop.tree->press("g1");
    shop.log.clear();
    shop.tree->press("a");
    shop.tree->double_press("a");
    EXPECT_EQ(ash_hollow_test::last_statistics_value(), std::string("buy&name=a&dbl_click=true"));
    EXPECT_EQ(shop.log, (std::vector<std::string>{"message:Read only", "message:Read only"}));
}

TEST(ScrollTree, OddRegistrationsKeepTheFirstButtonAndLeaveOrphansAlone)
{
    std::vector<std::string> log;
    sun_vale_test::ScreensDesign design{tree_design, tree_texts};
    // The orphan's parent comes after it; the duplicate and the self-parent
    // are ignored.
    TableTree tree({{"orphan", "g1", 20}, {"g1", "", 30}, {"g1", "", 50}, {"self", "self", 10}}, log);
    tree.init_buttons();
    ASSERT_EQ(tree.items().size(), 2u);
    EXPECT_EQ(tree.items().at("g1")->button->dimensions().height, 30);
    EXPECT_EQ(tree.buttons.at("g1")->parent(), nullptr);
    const auto orphan = tree.items().at("orphan")->button;
    EXPECT_EQ(orphan->parent(), &tree);
    orphan->set_position({7, 9});
    tree.toggle_group("g1");
    EXPECT_EQ(orphan->position(), (orvel::math::Point2<int>{7, 9}));
    EXPECT_TRUE(orphan->visible());
    // Without a window the page's requests go nowhere.
    log.clear();
    tree.read_only = true;
    tree.items().at("orphan")->button->callback()();
    EXPECT_TRUE(log.empty());
}

TEST(ScrollTree, TheGapIsStoredBeforeTheFirstBuildAndLaysTheTreeOutAfter)
{
    std::vector<std::string> log;
    sun_vale_test::ScreensDesign design{tree_design, tree_texts};
    TableTree tree(three_groups, log);
    tree.set_buttons_offset_y(10);
    EXPECT_EQ(tree.buttons_offset_y(), 10);
    tree.init_buttons();
    EXPECT_EQ(tree.at("g3"), (orvel::math::Point2<int>{0, 80}));
    tree.set_buttons_offset_y(0);
    EXPECT_EQ(tree.at("g3"), (orvel::math::Point2<int>{0, 60}));
    // The size waits for the next build or toggle.
    EXPECT_EQ(tree.dimensions().height, 110);
}

} // namespace

namespace {

// A button asks its parents whether the point is inside, the window among
// them; the window answers for its page without asking the page again.
TEST(ScrollTree, AButtonOnTheShownPageIsHitOnlyWithinThePanelAndTheWindow)
{
    Shop shop(three_groups);
    shop.window.set_dimensions({300, 100});
    const auto& g1 = *shop.tree->buttons.at("g1");
    const orvel::math::Point2<int> at = g1.absolute_position();
    // Spot-less buttons count as inside only by their rectangle.
    for (const auto& [name, button] : shop.tree->buttons)
        button->set_inside_by_rectangle(true);
    EXPECT_TRUE(shop.tree->buttons.at("g1")->inside({at.x + 5, at.y + 5}));
    // g3 lies at y 70..100 of a 100 px panel; below the panel nothing is hit.
    const orvel::math::Point2<int> g3 = shop.tree->buttons.at("g3")->absolute_position();
    EXPECT_TRUE(shop.tree->buttons.at("g3")->inside({g3.x + 5, g3.y + 5}));
    shop.window.content_panel()->set_dimensions({260, 75});
    EXPECT_FALSE(shop.tree->buttons.at("g3")->inside({g3.x + 5, g3.y + 10}));
    EXPECT_FALSE(shop.window.over_page({at.x + 280, at.y + 5}));
}

} // namespace
