// The tab selector: lit tabs for the open tasks of the building, the task
// lines of the tooltips, the button places by tab count, Escape and presses.
#include "ash_hollow/screens/TabSelectorControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/TaskTestHarness.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// A task done in a building's tab (any tab with an empty group).
class PlaceTask : public sv::BaseTaskSceneObject
{
public:
    // The base gets the same set and name for every task, so tasks differ here only in building,
    // group, listing and completion.
    PlaceTask(std::string building, std::string group, bool listed = true)
        : BaseTaskSceneObject("set1", "place"), building_(std::move(building)), group_(std::move(group)),
          listed_(listed)
    {
    }
    std::wstring text() const override { return L"Do it"; }
    std::string target_building() const override { return building_; }
    std::string group_name() const override { return group_; }
    // An unlisted task must not count for its tab, even when building and group match.
    bool is_listed() const override { return listed_; }

private:
    std::string building_;
    // Empty means that the task belongs to every tab of its building.
    std::string group_;
    bool listed_;
};

// Button places are looked up by the number of tabs, and only the block for three is given. Tests
// with fewer tabs therefore do not check positions.
const char* const selector_design = R"(<root><gui><tab-selector-control position="100; 50">
    <buttons_3><button_0 position="10; 10"/><button_1 position="110; 10"/><button_2 position="210; 10"/></buttons_3>
    <button><icon/><back/><text position="0; 60"/></button>
    <title position="0; -30"><text/></title>
    <tooltip tasks_info_lines_offset="20"><description position="0; 0"/><task_info position="0; 30"/>
        <tasks_title position="0; 20"/></tooltip>
</tab-selector-control></gui></root>)";

// Tests add their tasks first and make the selector afterwards, so that it finds them when it is
// built.
struct Selector
{
    // Names the lit and the plain picture of the "foods" tab only.
    Selector()
        : town("", {"gui/interface/scroll/buttons/foods_active", "gui/interface/scroll/buttons/foods_normal"})
    {
    }
    // The selector takes a pointer and a count, while callers often pass a temporary list that is
    // gone after the statement. The selector is used after that, so it cannot rely on the caller's
    // array once it is built.
    boost::shared_ptr<ah::TabSelectorControl> make(const std::vector<std::string>& tabs)
    {
        auto selector =
            boost::make_shared<ah::TabSelectorControl>(town.scene.get(), "mill", tabs.data(), tabs.size());
        // The callback writes into this object, which must outlive any press on the selector.
        selector->set_tab_chosen([this](const std::string& tab) { chosen.push_back(tab); });
        return selector;
    }
    void add(const boost::shared_ptr<sv::BaseTaskSceneObject>& task) { town.tasks().tasks.push_back(task); }

    sun_vale_test::TaskHarness town;
    sun_vale_test::ScreensDesign design{selector_design, "<root/>"};
    std::vector<std::string> chosen;
};

// Copies the shared pointers into a vector, so a test can index the buttons and each stays alive
// while it is looked at.
std::vector<boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots>>
buttons(ah::TabSelectorControl& selector)
{
    return {selector.buttons().begin(), selector.buttons().end()};
}

// The spots of a tab button's tooltip content: the description, the task
// lines and (with lines) the heading.
std::size_t tooltip_spots(orvel::kiln_game::gui::ButtonWithSpots& button)
{
    // The base's tooltip: a button hands it out only while hovered.
    auto tooltip = boost::dynamic_pointer_cast<orvel::kiln::Tooltip>(button.Control::tooltip());
    // Zero marks a missing tooltip, distinct from the 1 of a tooltip that holds just its
    // description.
    if (!tooltip)
        return 0;
    // A cast to a reference: content of another type throws std::bad_cast and fails the test
    // instead of passing as a count.
    return dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots&>(*tooltip->content()).spot_count();
}

// Of the five tasks two count. The first lights "foods", and the one with the empty group lights
// all three tabs; the others drop out for another building, for not being listed and for being
// complete.
TEST(TabSelector, LightsTheTabsOfOpenTasksHereAndListsThemInTheTooltips)
{
    Selector place;
    place.add(boost::make_shared<PlaceTask>("mill", "foods"));
    place.add(boost::make_shared<PlaceTask>("mill", ""));
    place.add(boost::make_shared<PlaceTask>("taverna", "goods"));
    place.add(boost::make_shared<PlaceTask>("mill", "goods", false));
    auto done = boost::make_shared<PlaceTask>("mill", "goods");
    // Matches "goods" in building and group, so completion is the one thing that keeps it out.
    done->set_complete(true);
    place.add(done);
    const auto selector = place.make({"foods", "goods", "home"});
    const auto all = buttons(*selector);
    ASSERT_EQ(all.size(), 3u);
    // The empty group belongs to every tab of the building.
    EXPECT_TRUE(selector->marked(0));
    EXPECT_TRUE(selector->marked(1));
    EXPECT_TRUE(selector->marked(2));
    // The description, the heading and two lines make 4 for "foods". "goods" has the line of the
    // empty group alone, which makes 3.
    EXPECT_EQ(tooltip_spots(*all[0]), 4u);
    EXPECT_EQ(tooltip_spots(*all[1]), 3u);
    // Places by the number of tabs.
    EXPECT_EQ(all[2]->position(), (orvel::math::Point2<int>{210, 10}));
    EXPECT_EQ(selector->position(), (orvel::math::Point2<int>{100, 50}));
    EXPECT_EQ(selector->title().parent(), selector.get());
}

// The one task matches a tab's group but is in another building, so the group alone lights
// nothing. Without lines the heading is left out too, and one spot remains.
TEST(TabSelector, WithoutTasksNoTabIsLitAndTheTooltipsHoldTheDescriptionOnly)
{
    Selector place;
    place.add(boost::make_shared<PlaceTask>("taverna", "foods"));
    const auto selector = place.make({"foods", "goods"});
    for (const auto& button : buttons(*selector))
        EXPECT_EQ(tooltip_spots(*button), 1u);
    EXPECT_FALSE(selector->marked(0));
    EXPECT_FALSE(selector->marked(1));
}

// An empty vector may hand over a null pointer with the count 0, so the array must not be read in
// this case.
TEST(TabSelector, NoTabsLeaveTheTitleAlone)
{
    Selector place;
    const auto selector = place.make({});
    EXPECT_TRUE(selector->buttons().empty());
    EXPECT_EQ(selector->title().parent(), selector.get());
}

TEST(TabSelector, EscapeTakesTheTooltipsAwayAndPressesStillChooseTheTab)
{
    Selector place;
    const auto selector = place.make({"foods", "goods"});
    orvel::kiln::Input input;
    // The code 27 is Escape, the key the selector accepts.
    const orvel::kiln::KeyPressEvent escape(input, 27);
    EXPECT_TRUE(selector->accepts(escape));
    // Another key leaves the tooltips in place, which the next check confirms.
    EXPECT_FALSE(selector->handle(orvel::kiln::KeyPressEvent(input, 13)));
    EXPECT_TRUE(buttons(*selector)[0]->Control::tooltip());
    // The result is false here as well, although the key has an effect, so the return value does
    // not tell whether the tooltips were removed.
    EXPECT_FALSE(selector->handle(escape));
    for (const auto& button : buttons(*selector))
        EXPECT_FALSE(button->Control::tooltip());
    // Removing the tooltips leaves the press callbacks in place.
    buttons(*selector)[1]->callback()();
    EXPECT_EQ(place.chosen, (std::vector<std::string>{"goods"}));
}

// Builds the selector directly, because make() would set the listener at once. The press must then
// find no callback to call and simply return.
TEST(TabSelector, APressBeforeTheScreenListensDoesNothing)
{
    Selector place;
    const std::vector<std::string> tabs{"foods"};
    ah::TabSelectorControl selector(place.town.scene.get(), "mill", tabs.data(), tabs.size());
    selector.buttons().front()->callback()();
    EXPECT_TRUE(place.chosen.empty());
}

} // namespace
