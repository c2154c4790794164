// The second layer's scroll bars take the thumb pictures of
// "buttons/scroll_bar"; the arrows and bars of another kind keep their look.

#include "ash_hollow/hud/LayerScrollBar.h"

#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include "sun_vale/SunValeTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>

namespace {

// The game-wide resources of a fresh "data" folder with the scroll bar
// pictures named (each 5 wide, "scroll_normal" ...); the level folder's
// application loads them.
boost::shared_ptr<orvel::kiln_game::GameResources> thumb_resources(const std::vector<std::string>& names)
{
    std::filesystem::create_directories("data/gui/buttons/scroll_bar");
    std::filesystem::create_directories("data/fonts");
    std::filesystem::create_directories("data/sounds");
    const fixtures::Pixels pixels{5, 7, std::vector<std::uint32_t>(5 * 7, 0xff336699u)};
    for (const std::string& name : names)
        fixtures::write_png("data/gui/buttons/scroll_bar/" + name + ".png", pixels, 6);
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_none", "fonts", "gui", "sounds");
    resources->fill();
    return resources;
}

TEST(LayerScrollBar, AVerticalBarTakesTheThumbsOnly)
{
    sun_vale_test::LevelFolder level("ash_hollow_scroll_bar");
    auto resources = thumb_resources({"scroll_normal", "scroll_active", "scroll_selected", "scroll_disabled",
                                      "scroll_up_normal", "scroll_down_normal"});
    orvel::kiln::ScrollBarControl bar(1);
    bar.set_default_images();
    const auto arrow = bar.first_arrow().normal_image();
    const auto second = bar.second_arrow().normal_image();
    orvel::kiln_game::ash_hollow::init_scroll_bar(bar, *resources);
    for (const auto& thumb : {bar.thumb().normal_image(), bar.thumb().active_image(),
                              bar.thumb().selected_image(), bar.thumb().disabled_image()}) {
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->GetWidth(), 5);
    }
    EXPECT_EQ(bar.first_arrow().normal_image(), arrow);
    EXPECT_EQ(bar.second_arrow().normal_image(), second);
}

TEST(LayerScrollBar, ABarOfAnotherKindIsLeftAlone)
{
    sun_vale_test::LevelFolder level("ash_hollow_scroll_bar_across");
    auto resources =
        thumb_resources({"scroll_normal", "scroll_active", "scroll_selected", "scroll_disabled"});
    orvel::kiln::ScrollBarControl across(0);
    across.set_default_images();
    const auto own = across.thumb().normal_image();
    orvel::kiln_game::ash_hollow::init_scroll_bar(across, *resources);
    EXPECT_EQ(across.thumb().normal_image(), own);
}

// A state whose picture is missing keeps the thumb it had, so the thumb
// never turns invisible.
TEST(LayerScrollBar, AMissingPictureKeepsThatStatesThumb)
{
    sun_vale_test::LevelFolder level("ash_hollow_scroll_bar_missing");
    auto resources = thumb_resources({"scroll_normal"});
    orvel::kiln::ScrollBarControl bar(1);
    bar.set_default_images();
    const auto active = bar.thumb().active_image();
    ASSERT_TRUE(active);
    orvel::kiln_game::ash_hollow::init_scroll_bar(bar, *resources);
    EXPECT_EQ(bar.thumb().normal_image()->GetWidth(), 5);
    EXPECT_EQ(bar.thumb().active_image(), active);
}

} // namespace
