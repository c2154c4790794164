// The inventory screen over a real town with an inventory added directly:
// cells laid out 3/3/1 with the defaults, the count label of a stacked slot,
// a press on an icon uses one item, a press outside closes the screen, the
// events it swallows; and the inventory's "open_screen" / "close_screen".

#include "sun_vale/hero/HeroTown.h"

#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/home/SVInventoryScreenControl.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// A 40 x 30 icon hit on its whole rectangle.
class InventoryScreenIcon : public sv::SceneObjectRenderableInterface
{
public:
    void set_position(const Point2<int>& position) override { position_ = position; }
    Point2<int> position() const override { return position_; }
    Dimensions2<int> dimensions() const override { return {40, 30}; }
    bool inside(const Point2<int>& point) const override
    {
        return point.x >= position_.x && point.x < position_.x + 40 && point.y >= position_.y &&
               point.y < position_.y + 30;
    }

protected:
    void on_draw(Kiln::Graphics*) override {}

private:
    Point2<int> position_;
};

// An item with the test icon that counts its uses; "bare" items have no picture.
class InventoryScreenItem : public sv::InventoryItemSceneObject
{
public:
    InventoryScreenItem(const std::string& name, int* uses)
        : InventoryItemSceneObject(name, name), uses_(uses)
    {
    }
    void use() override { ++*uses_; }
    boost::shared_ptr<sv::SceneObjectRenderableInterface> create_renderable() override
    {
        if (name == "bare")
            return {};
        return boost::make_shared<InventoryScreenIcon>();
    }

private:
    int* uses_;
};

struct InventoryScreenTown
{
    InventoryScreenTown()
    {
        town.scene->add_object(inventory);
        town.update();
    }
    boost::shared_ptr<InventoryScreenItem> add(const std::string& name, int count = 1)
    {
        boost::shared_ptr<InventoryScreenItem> last;
        for (int i = 0; i < count; ++i) {
            last = boost::make_shared<InventoryScreenItem>(name, &uses[name]);
            inventory->add_item(last, false);
        }
        return last;
    }
    orvel::kiln::HandleResult press(sv::SVInventoryScreenControl& screen, int x, int y)
    {
        input.set_cursor_position(x, y);
        return screen.handle(orvel::kiln::SelectPressEvent(input));
    }

    sun_vale_test::HeroTown town;
    boost::shared_ptr<sv::InventorySceneObject> inventory = boost::make_shared<sv::InventorySceneObject>();
    std::map<std::string, int> uses;
    orvel::kiln::Input input;
};

TEST(InventoryScreen, SevenSlotsLieInRowsOfThreeThreeAndOne)
{
    InventoryScreenTown test;
    std::vector<boost::shared_ptr<InventoryScreenItem>> items;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        items.push_back(test.add(name));
    sv::SVInventoryScreenControl screen(*test.town.scene);
    // Cells of 440 / 3 = 146 pixels; a 40-pixel icon at 146 - 73 - 20 = 53
    // into its cell; three rows of 30 centred in 280 from 100: 195.
    const Point2<int> expected[] = {{153, 195}, {299, 195}, {445, 195}, {153, 225},
                                    {299, 225}, {445, 225}, {299, 255}};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(screen.icon_position(items[i].get()), expected[i]) << i;
    EXPECT_TRUE(screen.labels().empty());
}

TEST(InventoryScreen, AStackedSlotShowsItsCountAndABareItemNoCell)
{
    InventoryScreenTown test;
    const auto potion = test.add("potion", 4);
    test.add("bare");
    const auto ring = test.add("ring");
    sv::SVInventoryScreenControl screen(*test.town.scene);
    const auto labels = screen.labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, L"4");
    EXPECT_EQ(labels[0].position, screen.icon_position(potion.get()));
    // Two cells in the first row of three, centred as a short row.
    EXPECT_EQ(screen.icon_position(potion.get()), (Point2<int>(226, 225)));
    EXPECT_EQ(screen.icon_position(ring.get()), (Point2<int>(372, 225)));

    // The grid follows the inventory when it is refreshed.
    test.add("potion");
    screen.refresh_items();
    ASSERT_EQ(screen.labels().size(), 1u);
    EXPECT_EQ(screen.labels()[0].text, L"5");
}

TEST(InventoryScreen, APressUsesOneItemOfTheSlotAndOutsideCloses)
{
    InventoryScreenTown test;
    test.add("potion", 3);
    test.add("ring");
    sv::SVInventoryScreenControl screen(*test.town.scene);
    EXPECT_TRUE(bool(screen.accepts(orvel::kiln::SelectPressEvent(test.input))));

    EXPECT_TRUE(bool(test.press(screen, 226 + 5, 225 + 5)));
    EXPECT_EQ(test.uses["potion"], 1);
    EXPECT_EQ(test.uses["ring"], 0);
    // An empty cell does nothing.
    EXPECT_TRUE(bool(test.press(screen, 110, 110)));
    EXPECT_EQ(test.uses["potion"] + test.uses["ring"], 1);
    EXPECT_EQ(test.town.count("custom:close_screen"), 0u);

    EXPECT_TRUE(bool(test.press(screen, 700, 500)));
    test.town.update();
    EXPECT_EQ(test.town.count("custom:close_screen"), 1u);
    EXPECT_EQ(test.uses["potion"] + test.uses["ring"], 1);
}

TEST(InventoryScreen, OtherEventsAreSwallowedButNotOnesAlreadyHandledOrOverTheInterface)
{
    InventoryScreenTown test;
    sv::SVInventoryScreenControl screen(*test.town.scene);
    // The recording interface has its buttons left of x = 10.
    EXPECT_FALSE(bool(test.press(screen, 5, 300)));
    EXPECT_TRUE(bool(test.press(screen, 15, 300)));
    EXPECT_TRUE(bool(screen.handle(orvel::kiln::KeyPressEvent(test.input, 13))));
    orvel::kiln::SelectPressEvent handled(test.input);
    handled.set_handled(1);
    EXPECT_FALSE(bool(screen.handle(handled)));
}

TEST(InventoryScreen, TheInventoryOpensSlidesAndReleasesItsScreen)
{
    InventoryScreenTown test;
    test.add("potion", 2);
    test.town.custom("open_screen", {{"name", "shop"}});
    EXPECT_FALSE(test.inventory->screen_control());
    test.town.custom("open_screen", {{"name", "inventory"}});
    const auto screen = test.inventory->screen_control();
    ASSERT_TRUE(screen);
    ASSERT_FALSE(test.town.attached.empty());
    EXPECT_EQ(test.town.attached.back(), screen.get());
    // Put above the window by its own height, to slide down.
    EXPECT_EQ(screen->position(), (Point2<int>(0, -screen->dimensions().height)));
    test.town.update();
    EXPECT_EQ(test.inventory->screen_control(), screen);

    test.town.custom("close_screen");
    EXPECT_EQ(test.inventory->screen_control(), screen);
    test.town.update();
    EXPECT_FALSE(test.inventory->screen_control());
    // Closing again changes nothing.
    test.town.custom("close_screen");
    test.town.update();
    EXPECT_FALSE(test.inventory->screen_control());
}

} // namespace
