// The mini-game hooks in a real town scene: a name starts the placeholder
// panel (drawn headless), "Complete" runs the scene file's "on_complete"
// actions once and the panel goes, "Leave" drops it without actions, an
// empty name starts nothing; the callback's resources, holder path and
// design mode, and the panels' shared font.
#include "sun_vale/hero/HeroTown.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/screens/minigames/AHMiniGameCallback.h"
#include "ash_hollow/screens/minigames/BaseMiniGameResources.h"
#include "ash_hollow/screens/minigames/DefaultMiniGameControl.h"
#include "ash_hollow/screens/minigames/MiniGameHost.h"
#include "game/gui/screens/AppSize.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using sun_vale_test::HeroTown;

// The "actions" list names the actions, and the child of the same name holds the values of each.
// Both are counted in the town's log with "custom:" before the name.
const char* const fishing_xml = R"(<mini_games><fishing>
    <on_complete actions="fish_caught; cheer"><fish_caught amount="5"/><cheer loud="true"/></on_complete>
</fishing></mini_games>)";

// Puts a picture "mini_games/fishing/rod" into the town's level.
void fishing_pictures()
{
    // The folder part is the one the callback puts before "/rod", so another folder would make the
    // image lookup fail.
    sun_vale_test::LevelFolder::picture("main", "mini_games/fishing/rod", sun_vale_test::solid(4, 4));
}

class MiniGamesTest : public ::testing::Test
{
protected:
    // Gives null when no game is running, since casting a null pointer yields null. The pointer is
    // borrowed from the host, so it has to be fetched again after a start or an update that may
    // drop the panel.
    ah::DefaultMiniGameControl* panel() const
    {
        return dynamic_cast<ah::DefaultMiniGameControl*>(host.control().get());
    }

    // The host is declared last and so destroyed first, while the scene and the parent screen its
    // panel refers to still exist.
    HeroTown town{"", "", fishing_xml, fishing_pictures};
    orvel::kiln::Control screen;
    ah::MiniGameHost host;
};

} // namespace

TEST_F(MiniGamesTest, CompleteRunsTheActionsOnceAndThePanelGoes)
{
    host.start(town.scene.get(), "fishing", screen);
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->parent(), &screen);
    EXPECT_EQ(panel()->dimensions(), orvel::kiln_game::gui::app_effective_size());
    EXPECT_EQ(panel()->complete_button().caption(), "Complete");
    EXPECT_EQ(panel()->leave_button().caption(), "Leave");
    EXPECT_EQ(panel()->complete_button().parent(), panel());
    const int width = panel()->dimensions().width;
    const int height = panel()->dimensions().height;
    // The x centres a button 100 wide: in a width of 1000 it would be 450. Both buttons are placed
    // from the bottom edge, with "Leave" 35 below "Complete".
    EXPECT_EQ(panel()->complete_button().position(),
              orvel::math::Point2<int>((width - 100) / 2, height - 300));
    EXPECT_EQ(panel()->leave_button().position(), orvel::math::Point2<int>((width - 100) / 2, height - 265));

    host.update();
    EXPECT_TRUE(panel()) << "nothing pressed yet";
    // A press only notes the choice. The host acts on it in update(), so the panel is not
    // destroyed inside its own button's handler.
    panel()->complete_button().on_press();
    EXPECT_EQ(town.count("custom:fish_caught"), 0u) << "the actions wait for the screen's update";
    host.update();
    EXPECT_FALSE(host.control());
    EXPECT_EQ(town.count("custom:fish_caught"), 1u);
    EXPECT_EQ(town.count("custom:cheer"), 1u);
    // With the panel gone, another update finds nothing to finish and the count stays at one.
    host.update();
    EXPECT_EQ(town.count("custom:fish_caught"), 1u) << "once";
}

TEST_F(MiniGamesTest, LeaveDropsThePanelWithoutActionsAndAnEmptyNameStartsNothing)
{
    // An empty name creates no panel, and the host can still start a real game afterwards.
    host.start(town.scene.get(), "", screen);
    EXPECT_FALSE(host.control());
    host.start(town.scene.get(), "fishing", screen);
    ASSERT_TRUE(panel());
    panel()->leave_button().on_press();
    host.update();
    EXPECT_FALSE(host.control());
    EXPECT_EQ(town.count("custom:fish_caught"), 0u);

    // A second start replaces the first without its actions.
    host.start(town.scene.get(), "fishing", screen);
    const auto first = host.callback();
    // Completes the first game without an update, so its actions are still due when the second
    // start comes. The update below then sees only the new callback, which is not complete, and
    // the old actions never run.
    first->set_complete(true);
    host.start(town.scene.get(), "fishing", screen);
    EXPECT_NE(host.callback(), first);
    host.update();
    EXPECT_EQ(town.count("custom:fish_caught"), 0u);
}

TEST_F(MiniGamesTest, ThePanelDrawsHeadlessAndSharesOneFont)
{
    host.start(town.scene.get(), "fishing", screen);
    ASSERT_TRUE(panel());
    const int width = panel()->dimensions().width;
    const int height = panel()->dimensions().height;
    Kiln::MemoryImage target;
    // As large as the panel, so that everything measured from its width and height falls inside
    // the picture.
    target.Create(width, height);
    {
        Kiln::Graphics graphics(&target);
        panel()->on_draw(&graphics);
        const auto rgb = [&target](int x, int y) {
            // The mask drops the top byte, so that colours are compared without their alpha.
            return uint32_t(target.GetPixel(x, y).ToInt()) & 0xFFFFFFu;
        };
        // The square is 500 wide and centred; the sample lies two pixels inside its corner. For a
        // width of 1000 the edge is at 250 and the sample at 252.
        EXPECT_EQ(rgb((width - 500) / 2 + 2, (height - 500) / 2 + 2), 0x6464FFu) << "the square";
        // Counts the black pixels in a box of 120 by 16 around the centre. The low limit of 20
        // asks for some writing there without depending on the exact shapes of the letters.
        int dark = 0;
        for (int x = width / 2 - 60; x < width / 2 + 60; ++x)
            for (int y = height / 2 - 8; y < height / 2 + 8; ++y)
                dark += rgb(x, y) == 0;
        EXPECT_GT(dark, 20) << "the name is written in the middle";
    }
    // The font exists now because the panel has been drawn.
    ASSERT_TRUE(ah::exit_font(ah::ExitFont::default_mini_game_control));
    // "other" has no entry in the scene file, yet a panel starts for it. The font stays absent
    // until that panel draws, so it is made on first use and not by the start.
    host.start(town.scene.get(), "other", screen); // the old panel goes, and its font
    EXPECT_FALSE(ah::exit_font(ah::ExitFont::default_mini_game_control));
    {
        Kiln::Graphics graphics(&target);
        panel()->on_draw(&graphics);
    }
    EXPECT_TRUE(ah::exit_font(ah::ExitFont::default_mini_game_control)) << "made again";
}

TEST_F(MiniGamesTest, TheCallbackFindsItsResourcesAndHolder)
{
    // Built directly, without a host or a panel, to check the callback's own lookups.
    ah::AHMiniGameCallback callback(town.scene.get(), "fishing");
    EXPECT_EQ(callback.name(), "fishing");
    // The path joins the scene's name, "main", and the game's name, and leads to the element
    // defined in fishing_xml.
    EXPECT_EQ(callback.holder_path(), "root/scenes/main/mini_games/fishing");
    ASSERT_TRUE(callback.property_holder());
    orvel::kiln::KilnPropertyHolder& holder = *callback.property_holder();
    EXPECT_TRUE(holder.attached());
    EXPECT_TRUE(callback.is_available());
    const orvel::kiln::events::Event event;
    EXPECT_FALSE(callback.handle(event)) << "the callback handles no input";
    // The name begins with a slash because it is added straight to the game's folder. Names that
    // are not found give an empty result instead of an error.
    EXPECT_TRUE(callback.resources()->image("/rod")) << "mini_games/fishing/rod";
    EXPECT_TRUE(callback.resources()->resource("/rod"));
    EXPECT_FALSE(callback.resources()->image("/none"));
    EXPECT_FALSE(callback.resources()->font("no such font"));
    {
        // The switch lasts for this block only; leaving it restores the mode, and the check after
        // it shows that the callback reads the mode on each call and keeps no copy.
        sun_vale_test::DesignModeSwitch design(true);
        EXPECT_TRUE(callback.is_design_mode());
    }
    EXPECT_FALSE(callback.is_design_mode());
}
