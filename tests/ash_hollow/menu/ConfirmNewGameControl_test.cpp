// The confirm-new-game box: its answers ("yes", "no", Escape as "no"), the
// tutorial check box cleared at first and sized by its picture, and the keys
// it leaves alone.
#include "ash_hollow/menu/ConfirmNewGameControl.h"

#include "ash_hollow/menu/MenuTestSupport.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

// The check box's place and a size that its picture, when there is one,
// overrides.
const char confirm_design[] = R"(<root><gui><confirm-new-game>
  <tutorial_button position="20; 60" dimensions="40; 40"/>
  <tutorial_text position="70; 60" dimensions="200; 30"/>
</confirm-new-game></gui></root>)";

// Selecting a button stands in for a click on it. The ASSERT leaves just this helper, so a missing
// button is recorded as a failure and the calling test still goes on to its own checks.
void press(ah::ConfirmNewGameControl& box, const std::string& name)
{
    const boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots> button = box.button(name);
    ASSERT_TRUE(button) << name;
    static_cast<orvel::kiln::BasicButton&>(*button).set_selected(true);
}

TEST(ConfirmNewGameControl, AnswersWithTheButtonsAndTheTutorialBox)
{
    // The world installs the property managers that hold the design and its destructor removes
    // them, so it is declared ahead of the boxes and outlives them.
    menu_test::MenuWorld world("ash_hollow_confirm_answers", confirm_design);
    struct Case
    {
        const char* button;
        bool tick;
    };
    // The "no" case is ticked as well, to show that refusing keeps the tick readable instead of
    // clearing it. A fresh box is built in each round, so an earlier answer can't leak into the
    // next.
    for (const Case c : {Case{"yes", false}, Case{"yes", true}, Case{"no", true}}) {
        SCOPED_TRACE(std::string(c.button) + (c.tick ? " ticked" : " cleared"));
        ah::ConfirmNewGameControl box;
        box.build(world.resources(), ah::ConfirmNewGameControl::menu_design_path);
        ASSERT_NE(box.tutorial_check(), nullptr);
        EXPECT_EQ(box.tutorial_check()->parent(), &box);
        EXPECT_FALSE(box.tutorial_checked()) << "cleared at first";
        EXPECT_FALSE(box.answered());
        EXPECT_EQ(box.answer(), "");
        ASSERT_NE(box.tutorial_text(), nullptr);
        // The text key lies under root/screens, while the design above places the same text under
        // root/gui, so wording and layout are looked up by different paths.
        EXPECT_EQ(box.tutorial_text()->key(), "root/screens/confirm-new-game/@tutorial_text");
        if (c.tick)
            box.tutorial_check()->set_checked(true);
        press(box, c.button);
        EXPECT_TRUE(box.answered());
        // The "no" button gives the same answer as Escape but doesn't count as cancelling, so
        // callers can tell the two apart.
        EXPECT_FALSE(box.cancelled());
        EXPECT_EQ(box.answer(), c.button);
        EXPECT_EQ(box.tutorial_checked(), c.tick);
    }
}

TEST(ConfirmNewGameControl, EscapeAnswersNoWhateverTheBoxShows)
{
    menu_test::MenuWorld world("ash_hollow_confirm_escape", confirm_design);
    ah::ConfirmNewGameControl box;
    box.build(world.resources(), ah::ConfirmNewGameControl::menu_design_path);
    box.tutorial_check()->set_checked(true);
    orvel::kiln::Input input;
    // Only key presses are wanted: clicks go to the buttons and the box.
    EXPECT_FALSE(bool(box.accepts(orvel::kiln::SelectPressEvent(input))));
    EXPECT_TRUE(bool(box.accepts(orvel::kiln::KeyPressEvent(input, 27))));
    // Key 27 is Escape. The event is a named object so that it can be marked as handled first: the
    // box must refuse even its own key once something else has taken it.
    const orvel::kiln::KeyPressEvent taken(input, 27);
    taken.set_handled(7);
    EXPECT_FALSE(bool(box.handle(taken)));
    EXPECT_FALSE(bool(box.handle(orvel::kiln::KeyPressEvent(input, 13))));
    EXPECT_FALSE(bool(box.handle(orvel::kiln::KeyReleaseEvent(input, 27))));
    EXPECT_FALSE(bool(box.handle(orvel::kiln::SelectPressEvent(input))));
    // The refused events left no answer behind, so the result below comes from the one fresh
    // Escape press.
    EXPECT_FALSE(box.answered());

    EXPECT_TRUE(bool(box.handle(orvel::kiln::KeyPressEvent(input, 27))));
    EXPECT_TRUE(box.cancelled());
    EXPECT_TRUE(box.answered());
    // Cancelling and closing are separate states: Escape sets the first and leaves the second
    // alone.
    EXPECT_FALSE(box.was_closed());
    EXPECT_EQ(box.answer(), "no");
}

TEST(ConfirmNewGameControl, TheCheckBoxTakesItsPicturesSizeElseTheDesigns)
{
    for (const bool with_picture : {false, true}) {
        SCOPED_TRACE(with_picture ? "with its picture" : "without");
        menu_test::MenuWorld world("ash_hollow_confirm_check_size", confirm_design);
        // The picture has to be on disk before resources() is called, because the resources are
        // filled from what the folder holds at that moment. With it the size becomes 13 x 11,
        // without it the design's 40 x 40 stands, and the position is (20, 60) both times.
        if (with_picture)
            world.picture("buttons/checkbox_normal", sun_vale_test::solid(13, 11));
        ah::ConfirmNewGameControl box;
        box.build(world.resources(), ah::ConfirmNewGameControl::menu_design_path);
        EXPECT_EQ(box.tutorial_check()->position(), (orvel::math::Point2<int>(20, 60)));
        EXPECT_EQ(box.tutorial_check()->dimensions(), with_picture ? orvel::math::Dimensions2<int>(13, 11)
                                                                   : orvel::math::Dimensions2<int>(40, 40));
        // A second build replaces the check box, which starts cleared again.
        box.tutorial_check()->set_checked(true);
        box.build(world.resources(), ah::ConfirmNewGameControl::menu_design_path);
        EXPECT_FALSE(box.tutorial_checked());
    }
}

} // namespace
