/*
 * Builds the pause menu, draws it and reduces every way of leaving it to one stored choice. The
 * constructor fetches fonts and background from the game's resources, creates the controls from
 * design nodes and routes the button callbacks to the on_ methods. handle adds Escape and clicks
 * outside as further ways to continue, and all of them end in choose_.
 */
#include "sun_vale/app/GameMenuScreenControl.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/MenuButton.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const game_menu_path = "root/gui/game_menu";
const char* const game_menu_manager = "common_property_manager_id";
const char* const game_menu_text_manager = "lang_property_manager_id";
const char* const game_menu_button_style = "root/gui/button_styles/menu";
constexpr int game_menu_escape_key = 27;

} // namespace

GameMenuScreenControl::GameMenuScreenControl(logic::BaseGame* game) : game_(game)
{
    const std::string path = game_menu_path;
    // The steps below cope with empty resources: no font loader is made, no background is fetched,
    // and the buttons are not given a loader.
    const boost::shared_ptr<GameResources> resources =
        game_ ? game_resources_of_game(*game_) : boost::shared_ptr<GameResources>();
    const boost::shared_ptr<kiln::FontLoader> fonts =
        resources ? gui::make_game_resources_font_loader(resources) : boost::shared_ptr<kiln::FontLoader>();

    pause_text_ = std::make_unique<kiln::TextSpotProp>(this, path + "/pause", fonts, "root/screens/game_menu/@pause",
                                                       game_menu_manager, game_menu_text_manager);
    continue_button_ =
        std::make_unique<gui::MenuButton>(this, path + "/continue", game_menu_button_style, game_menu_manager);
    options_button_ =
        std::make_unique<gui::MenuButton>(this, path + "/options", game_menu_button_style, game_menu_manager);
    save_and_exit_button_ =
        std::make_unique<gui::MenuButton>(this, path + "/save_and_exit", game_menu_button_style, game_menu_manager);
    title_ = std::make_unique<gui::SpotsPanel>();
    // Has to exist before the design-mode resize below, which goes through the holder.
    holder_ = std::make_unique<kiln::PropertyControlHolder>(this, path, game_menu_manager);

    if (resources)
        resources->get_image(background_, "game_menu/background");
    // The designer sizes the menu to its picture.
    if (background_ && kiln::startup_config::design_mode.get())
        holder_->set_dimensions({background_->GetWidth(), background_->GetHeight()});

    // Pairs a button with its member function, so that one loop sets the font and callback of all
    // three.
    struct Entry
    {
        gui::MenuButton* button;
        void (GameMenuScreenControl::*action)();
    };
    for (const Entry& entry : {Entry{continue_button_.get(), &GameMenuScreenControl::on_continue},
                               Entry{options_button_.get(), &GameMenuScreenControl::on_options},
                               Entry{save_and_exit_button_.get(), &GameMenuScreenControl::on_save_and_exit}}) {
        if (fonts)
            entry.button->set_font_loader(fonts);
        // Copied out because the callback runs after the loop's temporary list is gone. The
        // captured this stays valid, since the control owns the buttons and resets them in its
        // destructor.
        const auto action = entry.action;
        entry.button->push_button().set_callback([this, action] { (this->*action)(); });
    }

    // The style is named before the spot binds its properties: a style set
    // afterwards is never read, and the title would look for its font at its
    // own node.
    const kiln::Skin* skin = kiln::Skin::instance();
    auto title = boost::make_shared<gui::SpotsPanelTextSpot>(path + "/title/text", game_menu_manager, fonts);
    // Without a skin the title is an empty text, but its spot is still created.
    title->set_text(skin ? skin->text("root/screens/titles/@game_menu") : std::wstring());
    title->set_text_style(title_text_style());
    title->register_properties();
    title_->add_spot(title);
}

GameMenuScreenControl::~GameMenuScreenControl()
{
    // The holder writes to this control: it goes first; the buttons detach
    // themselves.
    holder_.reset();
    title_.reset();
    save_and_exit_button_.reset();
    options_button_.reset();
    continue_button_.reset();
    pause_text_.reset();
}

// Records the choice and leaves the closing to the owner. A second call replaces the first choice,
// while closed_ stays true.
void GameMenuScreenControl::choose_(Choice choice)
{
    choice_ = choice;
    closed_ = true;
}

kiln::AcceptResult GameMenuScreenControl::accepts(const kiln::events::Event&)
{
    // Accepting events wherever they fall is what lets handle see clicks outside the menu's
    // rectangle.
    return kiln::AcceptResult().set(true);
}

kiln::HandleResult GameMenuScreenControl::handle(const kiln::events::Event& event)
{
    // A press inside the menu that reaches this point is swallowed without a choice, and so is a
    // key other than Escape.
    if (const auto* press = dynamic_cast<const kiln::SelectPressEvent*>(&event)) {
        if (!inside(press->position()))
            on_continue();
    } else if (const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event)) {
        if (key->key() == game_menu_escape_key)
            on_continue();
    }
    // Modal: nothing below the menu sees the event.
    return true;
}

void GameMenuScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The picture goes first, so that the title and the pause text lie on top of it.
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    title_->draw(graphics);
    if (pause_text_->spot())
        pause_text_->spot()->on_draw(*graphics);
}

void install_game_menu_maker()
{
    // The session is looked up when a menu is made, not at installation, so the menu gets the game
    // running at that moment. A missing session gives a null game, which the constructor accepts.
    game_screen_makers().game_menu = [](gui::GameScreenSystem& system) -> boost::shared_ptr<GameMenuView> {
        const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
        return boost::make_shared<GameMenuScreenControl>(session ? session->game().get() : nullptr);
    };
}

} // namespace orvel::kiln_game::sun_vale
