// The quest awards object in a real town: the panel of "quest_0" slides in
// from above to the centre when "task0" completes, a chosen award slides it
// out and releases it, the tutorial hears of it once, and a copy made by
// the factory is bound to itself.
#include "AwardsTown.h"

#include "ash_hollow/awards/AwardsControl.h"
#include "ash_hollow/awards/AwardsSceneObject.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/TutorialSwitch.h"
#include "game/gui/screens/AppSize.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include "game_logic/LogicTestHelpers.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::AwardsTown;
using orvel::math::Point2;

// Searches the scene's objects by dynamic type and returns the first match, or a null pointer that
// callers must check before use.
boost::shared_ptr<ah::AwardsSceneObject> awards_of(AwardsTown& town)
{
    for (const auto& object : town.town.scene->objects())
        if (auto awards = boost::dynamic_pointer_cast<ah::AwardsSceneObject>(object))
            return awards;
    return {};
}

// Updates until the panel has arrived or is gone (at most 100 steps).
void settle(AwardsTown& town, ah::AwardsSceneObject& awards, bool arrive)
{
    // With arrive set, the loop ends once the panel is shown; without it, only the release of the
    // panel ends it early. The control is tested first, so the controller is not asked about a
    // panel that is gone. The bound of 100 steps of 0.1, ten seconds in all, keeps a stuck panel
    // from hanging the test, and the checks after the call then fail instead.
    for (int i = 0; i < 100 && awards.control() && !(arrive && awards.controller().is_shown("awards_control"));
         ++i)
        town.town.update(0.1f);
}

TEST(AwardsSceneObject, Task0SlidesTheAwardsOfQuest0InFromAboveToTheCentre)
{
    // Declared before the town, so the switch is set while the town is built and is undone only
    // after the town is destroyed.
    ash_hollow_test::TutorialSwitch tutorial_on(true);
    AwardsTown town;
    const auto awards = awards_of(town);
    ASSERT_TRUE(awards);
    town.complete("task0");
    ASSERT_TRUE(awards->control());
    EXPECT_EQ(town.town.attached.back(), std::make_pair(2, 0));
    const auto screen = orvel::kiln_game::gui::app_effective_size();
    // An odd difference rounds toward zero.
    const Point2<int> centre((screen.width - 201) / 2, (screen.height - 101) / 2);
    // The panel starts with its x already centred and its y at minus its own height of 101, so its
    // lower edge just touches the top of the screen and only y changes on the way in.
    EXPECT_EQ(awards->control()->position(), Point2<int>(centre.x, -101));
    const auto tutorial = ah::AHTutorialSceneObject::find(town.town.scene.get());
    ASSERT_TRUE(tutorial);
    EXPECT_FALSE(awards->tutorial_notified()) << "not before it arrives";
    settle(town, *awards, true);
    ASSERT_TRUE(awards->control());
    EXPECT_EQ(awards->control()->position(), centre);
    EXPECT_TRUE(awards->tutorial_notified());

    // The chosen award slides the panel up; it is released once hidden.
    const auto panel = awards->control();
    // The local pointer keeps the panel alive after the awards object releases it, so that its
    // final position can still be read below.
    panel->grant(0);
    settle(town, *awards, false);
    EXPECT_FALSE(awards->control());
    EXPECT_EQ(panel->position(), Point2<int>(centre.x, -101));
}

TEST(AwardsSceneObject, ATutorialThatKnowsTheAwardsHearsNothing)
{
    ash_hollow_test::TutorialSwitch tutorial_on(true);
    AwardsTown town;
    const auto awards = awards_of(town);
    const auto tutorial = ah::AHTutorialSceneObject::find(town.town.scene.get());
    ASSERT_TRUE(tutorial);
    // The action is completed before the panel appears. The panel must slide in as usual, and only
    // the notification is left out.
    tutorial->complete_action("awards-activated");
    town.complete("task0");
    settle(town, *awards, true);
    EXPECT_TRUE(awards->controller().is_shown("awards_control"));
    EXPECT_FALSE(awards->tutorial_notified());
}

TEST(AwardsSceneObject, AQuestWithoutAwardsOrATaskSetWithoutAQuestShowsNothing)
{
    AwardsTown town;
    const auto awards = awards_of(town);
    // This set belongs to quest_1, whose award list has no entries; the last set below has no
    // quest at all.
    town.complete("set_q");
    town.complete("");
    town.complete("set_nowhere");
    EXPECT_FALSE(awards->control());
    // The town's constructor cleared this list, so anything in it would have come from the three
    // completed sets.
    EXPECT_TRUE(town.town.attached.empty());
}

TEST(AwardsSceneObject, AFactoryCopyIsBoundToItselfWithoutThePanelOrTheRegistration)
{
    AwardsTown town;
    const auto awards = awards_of(town);
    town.complete("task0");
    ASSERT_TRUE(awards->control());
    ASSERT_TRUE(awards->listening());
    // The copy is taken while the original has a panel up and is listening, because only then
    // would wrongly shared state show.
    ah::AwardsSceneObject copy(*awards);
    EXPECT_FALSE(copy.control());
    EXPECT_FALSE(copy.listening());
    EXPECT_NE(&copy.controller(), &awards->controller());
    const auto shown = awards->control();
    // The copy is not registered for the town's actions, so the handler is called directly.
    copy.on_task_set_complete("task0");
    ASSERT_TRUE(copy.control());
    EXPECT_NE(copy.control(), shown) << "the copy's own panel";
    EXPECT_EQ(awards->control(), shown) << "the original's stays";
}

TEST(AwardsSceneObject, ItsBlockIsVersionZeroAndANewerOneIsRefused)
{
    ah::AwardsSceneObject awards;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { awards.write(out); });
    // A saver that writes nothing yields just the stream's own header, so the test need not know
    // its length or content.
    const std::string header = logic_test::saved([](orvel::io::OStream&) {});
    EXPECT_EQ(bytes, header + std::string(8, '\0'));
    logic_test::LoadStream load(bytes);
    EXPECT_NO_THROW(awards.read(load.in));
    // The explicit length of 8 matters: without it the string would end at the first zero byte and
    // hold only the \x01. The changed first byte makes the version newer than the supported zero.
    logic_test::LoadStream newer(header + std::string("\x01\0\0\0\0\0\0\0", 8));
    try {
        awards.read(newer.in);
        FAIL() << "a newer block was read";
    } catch (const orvel::io::IOVersionException& error) {
        // The error must name the block that was refused, so a failed load can be traced to its
        // object.
        EXPECT_NE(std::string(error.what()).find("AwardsSceneObject_IO"), std::string::npos);
    }
}

} // namespace
