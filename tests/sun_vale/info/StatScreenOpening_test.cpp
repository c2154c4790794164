// The statistics window opened the way a player opens it: the hero's town
// runs in a first-layer game on the layer's real screen system, a press of
// the real HUD's statistics button makes the hero open the window on the
// game screen, and Escape closes it again.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/hud/HudPictures.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/app/SunValeScreenSystem.h"
#include "sun_vale/hud/InterfaceMenuAndButtonsControl.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/info/StatScreenControl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

std::string stat_opening_design()
{
    std::string layout = sun_vale_test::hud_layout_xml();
    layout.insert(layout.find("</gui>"), R"(<game_screens><stats position="100; 50" dimensions="300; 200"/></game_screens>)");
    return layout;
}

// Restores the layer's default makers when it goes.
struct StatOpeningMakers
{
    StatOpeningMakers()
    {
        sv::set_layer_control_makers({});
        sv::install_stat_screen_maker();
    }
    ~StatOpeningMakers() { sv::set_stat_screen_maker({}); }
};

TEST(StatScreenOpening, TheHudButtonOpensTheWindowAndEscapeClosesIt)
{
    sun_vale_test::HeroTown town("", "", "", [] {
        sun_vale_test::hud_write_pictures();
        sun_vale_test::LevelFolder::picture("main", "gui/windows/stats/background", sun_vale_test::solid(300, 200));
    });
    sun_vale_test::ScreensDesign design{stat_opening_design(), "<root/>"};
    StatOpeningMakers makers;
    // The layer's screen system without an application window: its
    // screens, game screen and session are the real ones; the town's test
    // application stands for the window (a second application object
    // cannot share the process's Direct3D state with it).
    sv::SunValeScreenSystem system(nullptr);
    system.start();
    auto* session = dynamic_cast<sv::GameSession*>(system.session().get());
    ASSERT_NE(session, nullptr);
    auto game = boost::make_shared<sv::Game>();
    town.running.game->remove_object(town.scene.get());
    session->start_game(game, true);
    // The town leaves the game while the session still runs it.
    struct Leave
    {
        ~Leave()
        {
            game->remove_object(scene.get());
            session->stop_game();
        }
        boost::shared_ptr<sv::Game> game;
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> scene;
        sv::GameSession* session;
    } leave{game, town.scene, session};
    std::vector<std::string> custom;
    session->dispatcher().register_handler(orvel::kiln_game::logic::ActionId("custom_action"),
                                           [&custom](const orvel::kiln_game::logic::BaseAction& a) {
                                               custom.push_back(
                                                   static_cast<const sv::CustomAction&>(a).properties.name);
                                           });
    system.calculate();
    ASSERT_TRUE(system.game_screen_shown());
    game->set_pending_scene(town.scene);
    for (int i = 0; i < 3; ++i)
        system.update();

    auto* owner = dynamic_cast<sv::SVInterfaceSceneObject*>(town.scene->interface.get());
    ASSERT_NE(owner, nullptr);
    auto* hud = dynamic_cast<sv::SVInterfaceControl*>(owner->control().get());
    ASSERT_NE(hud, nullptr) << "the real interface";
    // The screen stack settles over the next calculations.
    for (int i = 0; i < 10 && !hud->in_current_screen(); ++i)
        system.calculate();
    ASSERT_TRUE(hud->in_current_screen());
    auto& button = hud->menu->stat_button;

    // The button's own press, as the player's click makes it.
    button.orvel::kiln::BasicButton::set_selected(true);
    for (int i = 0; i < 5 && !town.hero->stat_screen; ++i)
        system.update();
    boost::weak_ptr<sv::StatScreenControl> window =
        boost::dynamic_pointer_cast<sv::StatScreenControl>(town.hero->stat_screen);
    ASSERT_FALSE(window.expired()) << "the hero opened the statistics window";
    EXPECT_TRUE(window.lock()->in_current_screen()) << "the game screen took it in";
    EXPECT_EQ(std::count(custom.begin(), custom.end(), "open_screen"), 1);
    // Escape as the screen system hands it to the topmost control that
    // takes every event.
    orvel::kiln::Input keys;
    orvel::kiln::KeyPressEvent escape(keys, 27);
    EXPECT_TRUE(bool(window.lock()->accepts(escape)));
    EXPECT_TRUE(bool(window.lock()->handle(escape)));
    // The town's hero slides with the recording mover: out at the next update.
    for (int i = 0; i < 5 && town.hero->stat_screen; ++i)
        session->update(0.1f);
    EXPECT_EQ(std::count(custom.begin(), custom.end(), "close_screen"), 2) << "the button's, then Escape's";
    EXPECT_FALSE(town.hero->stat_screen) << "slid out and dropped";
    EXPECT_TRUE(window.expired());
}

} // namespace
