// The clothing shop's picked list: slots, removals, the bonus summary and
// tooltips.
#include "sun_vale/screens/shops/ClothingShopFixture.h"

#include "sun_vale/screens/shops/SelectedClothingsControl.h"

#include <gtest/gtest.h>

namespace {
namespace sv = orvel::kiln_game::sun_vale;

// Keeps the order of the list, since the tests compare slots as well as contents.
std::vector<std::string> picked_names(const sv::SelectedClothingsControl& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list.entries())
        names.push_back(entry->name);
    return names;
}

// The base class is built before the list, so the owner already exists when its address is handed
// over. That owner records the calls and tooltips the tests read.
struct PickedList : clothing_shop_test::ClothingCartShop
{
    PickedList() : ClothingCartShop("") {}
    sv::SelectedClothingsControl list{&owner, "root/gui/clothing/selected_clothings", "common_property_manager_id"};
};
} // namespace

// Both shirts fill the same part, so shirt_3 takes slot 0 from shirt_2 and hat_1 stays in slot 1.
TEST(SelectedClothings, AReplacedEntryKeepsItsSlotAndARemovalRenumbers)
{
    PickedList p;
    p.list.add_clothing("shirt_2");
    p.list.add_clothing("hat_1");
    p.list.add_clothing("shirt_3");
    EXPECT_EQ(picked_names(p.list), (std::vector<std::string>{"shirt_3", "hat_1"}));
    EXPECT_EQ(p.list.current(), "shirt_3");
    // Holding the old button keeps it alive, so a new button cannot reuse its address and the
    // comparison below means something.
    const auto first_button = p.list.entries()[0]->button;

    // Removal works in two steps. The part is restored and the current name cleared at once, while
    // the entry stays listed until the next update, which then gives hat_1 slot 0, a new button
    // and the selection.
    p.list.remove_clothing("shirt_3");
    EXPECT_EQ(p.owner.calls, std::vector<std::string>{"restore_part shirt"});
    EXPECT_TRUE(p.list.current().empty());
    EXPECT_EQ(p.list.entries().size(), 2u) << "the entry leaves at the next update";
    p.list.on_update(0.1f);
    EXPECT_EQ(picked_names(p.list), std::vector<std::string>{"hat_1"});
    EXPECT_EQ(p.list.current(), "hat_1");
    EXPECT_NE(p.list.entries()[0]->button, first_button);
    EXPECT_EQ(p.owner.calls.back(), "update_buy_button");

    // A name the shop does not sell is neither added nor able to disturb the list when removed.
    p.list.add_clothing("not_sold");
    p.list.remove_clothing("not_sold");
    EXPECT_EQ(picked_names(p.list), std::vector<std::string>{"hat_1"});

    // The request only takes effect at the update, which empties the list.
    p.list.set_rebuild();
    p.list.on_update(0.1f);
    EXPECT_TRUE(p.list.entries().empty());
}

TEST(SelectedClothings, PressingAnEntryMakesItCurrentAndPricesAreDiscounted)
{
    PickedList p;
    p.list.add_clothing("shirt_1");
    p.list.add_clothing("hat_1");
    // The hat was added last, so pressing the shirt has to move the selection back to it.
    p.list.on_entry_pressed("shirt_1");
    EXPECT_EQ(p.list.current(), "shirt_1");
    EXPECT_FLOAT_EQ(p.list.entries()[0]->price, p.town.hero->discounted_price(10.6f, "atelie"));
}

TEST(SelectedClothings, TheSummaryShowsTheTwoSmallestSkillNamesTruncated)
{
    PickedList p;
    p.list.on_update(0.1f);
    EXPECT_EQ(p.list.summary_texts()[0], L"Art +1");
    EXPECT_EQ(p.list.summary_texts()[1], L"Charm +2") << "2.9 shows as 2; zeal is a third skill, not shown";
    // Changing the picture is followed by marking the summary as changed, and the next update
    // works out the texts again. With this shirt the first line is empty.
    p.hero_image->set_part_set("shirt", 1);
    p.list.set_summary_changed();
    p.list.on_update(0.1f);
    EXPECT_TRUE(p.list.summary_texts()[0].empty());
}

TEST(SelectedClothings, HoveringAnEntryShowsItsTooltipAndLeavingRemovesIt)
{
    PickedList p;
    p.list.add_clothing("shirt_1");
    p.list.add_clothing("hat_1");
    orvel::kiln::Input input;
    orvel::kiln::PositionEvent over_first(input, {1, 0});
    // Both events carry the same position and differ only in the control marked as having handled
    // them, so the entry is found by that id and not by coordinates.
    over_first.set_handled(orvel::kiln::control_id(p.list.entries()[0]->button.get()));
    p.list.handle(over_first);
    orvel::kiln::PositionEvent over_second(input, {1, 0});
    over_second.set_handled(orvel::kiln::control_id(p.list.entries()[1]->button.get()));
    p.list.handle(over_second);
    EXPECT_EQ(p.owner.tooltips, (std::vector<std::string>{"shirt_1", "hat_1"}));
    EXPECT_TRUE(p.list.tooltip_shown());
    // An event that no entry's button handled counts as leaving.
    p.list.handle(orvel::kiln::PositionEvent(input, {1, 0}));
    EXPECT_FALSE(p.list.tooltip_shown());
    EXPECT_TRUE(p.list.hovered().empty());
}
