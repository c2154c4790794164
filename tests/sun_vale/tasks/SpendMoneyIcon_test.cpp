// The spend-money icon: the task positions of the task's buildings, one
// label per building with money left, rebuilt only when the amount
// changes, a building without a task position skipped, and the names text.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/tasks/purchases/SpendMoneyIconRenderable.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Follows the icon that a spend-money task makes. A money_spent action lowers what is left for a
// building, and the next icon update replaces or drops that building's label. Labels are kept by
// building name, so comparing label pointers shows whether one was rebuilt. The XML lists the mill
// twice and adds a ghost without an object, to cover duplicates and unknown names.
const char* const spend_icon_xml = R"(
<objects><mill object_type="building"/><taverna object_type="material"/></objects>
<tasks><set1><tasks>
    <spend_money buildings="mill; taverna; mill; ghost" need_spend="40"/>
    <spend_money_2 buildings="mill" active_after="spend_money"/>
</tasks></set1></tasks>)";

// Builds the action by hand because it has to carry an amount along with the building name.
void spend_icon_spend(TaskHarness& town, const std::string& building, float amount)
{
    town.dispatch(sv::NameValueAction(orvel::kiln_game::logic::ActionId("money_spent"), building, amount));
}

TEST(SpendMoneyIcon, MarksEachBuildingWithMoneyLeftOnceAndSkipsAnUnknownOne)
{
    TaskHarness town(spend_icon_xml, {"mill", "taverna"});
    auto task = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money");
    ASSERT_TRUE(task);
    town.update();
    auto icon = boost::dynamic_pointer_cast<sv::SpendMoneyIconRenderable>(task->icon());
    ASSERT_TRUE(icon) << "made once the task is ready";
    // The game screen updates the icon; a building that is no map object
    // ("ghost") is left out without failing the frame.
    EXPECT_NO_THROW(icon->update(0.5f));
    EXPECT_NO_THROW(icon->update(0.25f));
    EXPECT_FLOAT_EQ(icon->time(), 0.75f);
    EXPECT_EQ(icon->positions().count("mill"), 1u);
    EXPECT_EQ(icon->positions().count("taverna"), 1u);
    EXPECT_FALSE(icon->building_position("ghost"));
    // Four listed names give two labels: the second mill falls together with the first, and ghost
    // has no position.
    ASSERT_EQ(icon->labels().size(), 2u);
    // A copy, not a reference: the map entry is replaced later, and the comparison needs the old
    // pointer.
    const auto mill_label = icon->labels().at("mill");
    EXPECT_FLOAT_EQ(mill_label->money, 40.0f);
    icon->update(0.1f);
    EXPECT_EQ(icon->labels().at("mill"), mill_label) << "an unchanged amount keeps its label";
    spend_icon_spend(town, "mill", 12.5f);
    icon->update(0.1f);
    EXPECT_NE(icon->labels().at("mill"), mill_label);
    // 40 less 12.5 leaves 27.5.
    EXPECT_FLOAT_EQ(icon->labels().at("mill")->money, 27.5f);
    // 30 is more than the 27.5 left, so the amount is used up and the label goes. The taverna has
    // its own amount and keeps its label.
    spend_icon_spend(town, "mill", 30.0f);
    icon->update(0.1f);
    EXPECT_EQ(icon->labels().count("mill"), 0u) << "used up: no label";
    EXPECT_EQ(icon->labels().count("taverna"), 1u);
    // Deactivation kills the icon.
    town.scene->remove_object(task.get());
    EXPECT_FALSE(task->icon());
    // The test's own pointer keeps the icon alive after the task lets go of it, so its state can
    // still be read.
    EXPECT_TRUE(icon->is_dead());
}

TEST(SpendMoneyIcon, AnInactiveTaskChangesNoLabel)
{
    TaskHarness town(spend_icon_xml, {"mill"});
    auto first = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money");
    auto waiting = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money_2");
    ASSERT_TRUE(first && waiting);
    town.update();
    auto icon = boost::dynamic_pointer_cast<sv::SpendMoneyIconRenderable>(waiting->icon());
    // A waiting task has an icon too. Its position is found, but no label is made while
    // spend_money is still open.
    ASSERT_TRUE(icon);
    icon->update(0.1f);
    EXPECT_TRUE(icon->labels().empty());
    EXPECT_EQ(icon->positions().count("mill"), 1u);
}

TEST(SpendMoneyIcon, AmountsAndNames)
{
    // Amounts are shown as whole numbers, with a half rounded up: 2.5 gives 3 and 2.4 gives 2.
    EXPECT_EQ(sv::SpendMoneyIconRenderable::shown_amount(2.5f), 3);
    EXPECT_EQ(sv::SpendMoneyIconRenderable::shown_amount(2.4f), 2);
    // Neighbouring floats near 1000 lie about 0.00006 apart, so this pair differs by a single step
    // and must count as equal, while 0.001 at 1 is a real change.
    EXPECT_TRUE(sv::SpendMoneyIconRenderable::same_amount(1000.0f, 1000.00006f));
    EXPECT_FALSE(sv::SpendMoneyIconRenderable::same_amount(1.0f, 1.001f));
    EXPECT_TRUE(sv::SpendMoneyIconRenderable::same_amount(0.0f, 1e-8f));
    TaskHarness town("");
    EXPECT_EQ(sv::building_names_text({"mill", "tower"}),
              L"root/building_names/@mill, root/building_names/@tower");
    EXPECT_EQ(sv::building_names_text({"mill"}), L"root/building_names/@mill");
    EXPECT_EQ(sv::building_names_text({}), L"");
}

} // namespace

} // namespace sun_vale_test
