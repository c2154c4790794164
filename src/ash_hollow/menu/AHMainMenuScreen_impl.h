#pragma once
// The private state of AHMainMenuScreen, shared by its source files.
#include "a3d/AnimationRender.h"
#include "ash_hollow/menu/AHMainMenuScreen.h"
#include "ash_hollow/menu/MainMenuDecorations.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/MainMenuBackRenderable.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::ash_hollow {

// The music switcher's menu playlist.
constexpr std::int32_t menu_music_mode = 2;

// The menu's channel ("SunVale.AHMainMenuScreen").
void main_menu_log(const std::string& text);

struct AHMainMenuScreen::Impl
{
    explicit Impl(gui::GameScreenSystem& screen_system);

    gui::GameScreenSystem& system;
    // The design path of the menu for the window's mode.
    std::string design;
    boost::weak_ptr<sun_vale::MainMenuBackRenderable> background;
    boost::shared_ptr<MenuShowingControl> overlay;
    // By name: "logoff", "start", "high_scores", "options", "credits", "exit".
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> buttons;
    boost::shared_ptr<kiln::FakeDrawingControl> welcome_drawing;
    std::unique_ptr<kiln::TextSpotProp> welcome1;
    std::unique_ptr<kiln::TextSpotProp> welcome2;
    std::wstring welcome_text;
    boost::shared_ptr<kiln::FakeDrawingControl> logo_drawing;
    boost::shared_ptr<ProductVersionControl> version;
    bool returned_from_game = false;

    boost::shared_ptr<sun_vale::NewOrContinueGameScreen> question;
    boost::shared_ptr<AHProfilesScreenControl> profiles;
    boost::shared_ptr<sun_vale::HighScoresScreenControl> high_scores;
    boost::shared_ptr<AHCreditsScreenControl> credits;
    boost::shared_ptr<AHOptionsScreenControl> options;
    boost::shared_ptr<ConfirmNewGameControl> confirm;
    boost::shared_ptr<SelectCharacterSetControl> selector;
    // The player told that the saved game cannot be read.
    boost::shared_ptr<sun_vale::SVNoticeBox> notice;
    bool new_game_after_notice = false;

    std::unique_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<sun_vale::LastGameInfo> last_game_info;
    boost::shared_ptr<SubjectImageDrawer> character_drawer;
    sun_vale::MoveControlsController slides;
    sun_vale::SubjectImage girl_image;
    sun_vale::SubjectImage boy_image;
    kiln::a3d::AnimationRender first_animation;
    kiln::a3d::AnimationRender second_animation;
    boost::shared_ptr<Kiln::Image> logo;
    orvel::math::Point2<int> logo_position{0, 0};
    std::unique_ptr<kiln::KilnPropertyHolder> logo_holder;
    std::unique_ptr<kiln::KilnPropertyHolder> animation_holder1;
    std::unique_ptr<kiln::KilnPropertyHolder> animation_holder2;
    bool new_user_pending = false;
    // The player current when the players window opened, taken back when
    // the window (or the new player's character set) is cancelled.
    std::wstring user_before_profiles;
};

} // namespace orvel::kiln_game::ash_hollow
