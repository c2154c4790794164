// The no-money help: its go button calls the owner's handler, and presses
// inside it are kept from the shop beneath.
#include "ash_hollow/screens/NoMoneyHelpControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

const char* const help_design = R"(<root><gui><help_no_money_control>
    <desc position="0; 0" dimensions="200; 20"/><goto position="0; 40" dimensions="80; 20"/>
</help_no_money_control></gui></root>)";
const char* const help_texts =
    R"(<root><gui><help_no_money_control desc="Not enough money." goto="Earn some"/></gui></root>)";

struct Help
{
    Help()
    {
        help->impl().on_goto = [this] { ++gotos; };
        window->set_dimensions({1024, 768});
        window->attach(help.get());
        help->set_position({100, 100});
    }
    orvel::kiln::HandleResult press(int x, int y)
    {
        input.set_cursor_position(x, y);
        return help->handle(orvel::kiln::SelectPressEvent(input));
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{help_design, help_texts};
    boost::shared_ptr<ah::NoMoneyHelpControl> help =
        boost::make_shared<ah::NoMoneyHelpControl>(town.scene.get());
    boost::shared_ptr<orvel::kiln::Control> window = boost::make_shared<orvel::kiln::Control>();
    orvel::kiln::Input input;
    int gotos = 0;
};

orvel::kiln_game::gui::ButtonWithSpots& go_button(ah::NoMoneyHelpControl& help)
{
    return dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots&>(*help.content()->children().front());
}

TEST(NoMoneyHelp, TheButtonCallsTheGoHandlerOnce)
{
    Help help;
    ASSERT_EQ(help.help->content()->children().size(), 1u);
    EXPECT_EQ(go_button(*help.help).spot_count(), 2u);
    go_button(*help.help).callback()();
    EXPECT_EQ(help.gotos, 1);
}

TEST(NoMoneyHelp, PressesInsideAreSwallowedAndOthersLeftAlone)
{
    Help help;
    // The texts' size comes from their fonts, which this test has none of:
    // the rectangle is given.
    help.help->set_dimensions({200, 60});
    EXPECT_TRUE(help.help->accepts(orvel::kiln::SelectPressEvent(help.input)));
    EXPECT_FALSE(help.help->accepts(orvel::kiln::PositionEvent(help.input, {1, 0})));
    EXPECT_FALSE(help.help->accepts(orvel::kiln::ContextPressEvent(help.input)));
    // Between the two texts: kept, and the go handler is not called.
    EXPECT_TRUE(help.press(150, 130));
    EXPECT_EQ(help.gotos, 0);
    EXPECT_FALSE(help.press(20, 20));

    // Already handled by another control: not taken again.
    help.input.set_cursor_position(150, 130);
    const orvel::kiln::SelectPressEvent taken(help.input);
    taken.set_handled(7);
    EXPECT_FALSE(help.help->handle(taken));
}

TEST(NoMoneyHelp, APressBeforeTheOwnerSetTheHandlerDoesNothing)
{
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{help_design, help_texts};
    ah::NoMoneyHelpControl help(town.scene.get());
    go_button(help).callback()();
}

} // namespace
