// The tutorial's overlay attached to a real game screen as the tutorial
// attaches it (container 2, order 8), with clicks sent through the real
// input processor: a closing region lets the click reach the game and
// closes the action, a balloon swallows it, and of overlapping regions the
// first by name decides. The game's input handler hears every click; one
// the overlay swallowed comes to it marked handled.

#include "ash_hollow/hud/TutorialScreenControl.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseInputHandler.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/BaseGameScreen.h"
#include "game/gui/screens/GameActions.h"
#include "game_logic/LogicTestHelpers.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "sun_vale/app/SunValeAppTestSupport.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace logic = orvel::kiln_game::logic;

// The overlay's design; the headless window is wide, so the overlay reads
// the wide copy.
std::string routed_overlay_design()
{
    const std::string body = R"( position="0; 0" dimensions="800; 600">
<actions>
  <one spots="balloon1; region">
    <balloon1 position="10; 10" dimensions="100; 50" text_key="root/tips/one/@text"/>
    <region position="200; 200" dimensions="100; 100"/>
  </one>
  <two spots="region_2 region_1">
    <region_1 position="0; 0" dimensions="100; 100" close_on_click="false"/>
    <region_2 position="50; 50" dimensions="100; 100"/>
  </two>
</actions>)";
    return "<root><gui><tutorial-screen-control" + body + "</tutorial-screen-control><tutorial-screen-control_wide" +
           body + "</tutorial-screen-control_wide></gui></root>";
}

// What reaches the game beneath the overlay.
class RoutedGameInput : public logic::BaseInputHandler
{
public:
    void on_cursor_moved(bool) override {}
    void on_mouse_down(bool handled) override { heard.push_back(handled ? "down handled" : "down"); }
    void on_mouse_up(bool handled) override { heard.push_back(handled ? "up handled" : "up"); }
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    std::vector<std::string> heard;
};

// The first layer's application started headless, its game screen pushed
// by a started game, the overlay attached by the bus as the tutorial does.
struct RoutedScreen
{
    RoutedScreen()
    {
        system = started.system;
        if (!system)
            return;
        system->session()->start_game(game, true);
        system->calculate();
        screen = system->game_screen().get();
        auto& bus = system->session()->dispatcher();
        bus.dispatch(logic::InputHandlerAction(logic::ActionId("attach_input_handler"), &game_input));
        bus.dispatch(orvel::kiln_game::AttachControlEvent(overlay.get(), 2, 8));
        overlay->set_close_handler([this](const std::string& action) { closed.push_back(action); });
    }
    ~RoutedScreen()
    {
        if (!system)
            return;
        system->session()->dispatcher().dispatch(
            logic::InputHandlerAction(logic::ActionId("detach_input_handler"), &game_input));
        overlay->detach();
        system->session()->stop_game();
        system->calculate();
    }
    void click(int x, int y)
    {
        orvel::kiln::KilnInputProcessor& input = *system->input_processor();
        input.mouse_moved(x, y);
        input.mouse_pressed(x, y, 1);
        input.mouse_released(x, y, 1);
    }

    logic_test::WorkingFolder folder{"ah_tutorial_routed"};
    const SvStartedApp started;
    sun_vale_test::ScreensDesign design{routed_overlay_design(), R"(<root><tips><one text="Go on"/></tips></root>)"};
    orvel::kiln_game::sun_vale::SunValeScreenSystem* system = nullptr;
    orvel::kiln_game::gui::BaseGameScreen* screen = nullptr;
    boost::shared_ptr<logic::BaseGame> game = boost::make_shared<logic::BaseGame>();
    RoutedGameInput game_input;
    boost::shared_ptr<orvel::kiln_game::sun_vale::Scene> scene =
        boost::make_shared<orvel::kiln_game::sun_vale::Scene>("main");
    boost::shared_ptr<ah::TutorialScreenControl> overlay = boost::make_shared<ah::TutorialScreenControl>(*scene, nullptr);
    std::vector<std::string> closed;
};

using TutorialScreenControlInput = SunValeAppTest;

TEST_F(TutorialScreenControlInput, ClicksOnAGameScreenAreRoutedBySpot)
{
    struct Case
    {
        const char* action;
        int x, y;
        bool reaches_game;
        bool closes;
        const char* what;
    };
    const Case cases[] = {
        {"one", 250, 250, true, true, "a closing region lets the click through and closes"},
        {"one", 20, 20, false, false, "a balloon swallows the click"},
        {"two", 75, 75, true, false, "of two overlapping regions the first by name decides"},
        {"two", 120, 120, true, true, "the other region alone closes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoutedScreen screen;
        ASSERT_TRUE(screen.screen);
        ASSERT_EQ(screen.overlay->parent(), screen.screen->parent_control(2));
        screen.overlay->open_action(c.action);
        screen.overlay->set_visible(true);
        screen.click(c.x, c.y);
        EXPECT_EQ(screen.closed, c.closes ? std::vector<std::string>{c.action} : std::vector<std::string>{});
        // The game hears every click; a swallowed one comes marked handled.
        EXPECT_EQ(screen.game_input.heard, c.reaches_game ? (std::vector<std::string>{"down", "up"})
                                                          : (std::vector<std::string>{"down handled", "up handled"}));
    }
}

} // namespace
