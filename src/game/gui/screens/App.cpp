/*
 * Ties the engine's application hooks to the game session. The root screen is created and started
 * here, and the other hooks reach the session through it by a checked cast. Window and focus
 * events become actions without data, sent only while a session exists. The language is read from
 * a file once the engine has been initialised.
 */
#include "game/gui/screens/App.h"

#include <cctype>

#include "game/core/BaseGameSession.h"
#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/screens/GameGuiActions.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/XmlNode.h"
#include "orvel_kiln/XmlNodeReader.h"

namespace orvel::kiln_game::gui {

namespace {

// The language names a resource folder ("data_" + language), so only a
// plain name is taken.
bool is_plain_name(const std::string& text)
{
    // Dots and slashes fail the test below, so a value such as "../x" cannot lead out of the
    // folder name.
    if (text.empty() || text.size() > 32)
        return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

} // namespace

App::App() = default;

App::~App() = default;

void App::CreateMainWindow()
{
    // The engine makes the window first, so listeners are told of one that already exists.
    kiln::App::CreateMainWindow();
    announce(make_app_window_action);
}

void App::Init()
{
    kiln::App::Init();
    const std::string language = publisher_language();
    // Both layers hold a current language of their own, so the two are set together.
    kiln_game::set_current_language(language);
    kiln::set_current_language(language);
}

void App::AppGotFocus()
{
    announce(app_got_focus_action);
}

void App::AppLostFocus()
{
    announce(app_lost_focus_action);
}

bool App::should_shutdown()
{
    GameScreenSystem* system = game_screen_system();
    return !system || system->empty();
}

std::unique_ptr<kiln::ScreenSystem> App::create_root_screen()
{
    std::unique_ptr<GameScreenSystem> system = create_screen_system();
    // Started here rather than in create_screen_system, so an override of that method need not do
    // it.
    system->start();
    return system;
}

std::unique_ptr<GameScreenSystem> App::create_screen_system()
{
    return std::make_unique<GameScreenSystem>(this);
}

GameScreenSystem* App::game_screen_system() const
{
    return dynamic_cast<GameScreenSystem*>(screen_system());
}

std::string App::publisher_language()
{
    kiln::xml::XmlNodeReader document;
    std::wstring value;
    if (document.load("./publisher/app.xml") &&
        kiln::xml::get_attribute_at_path(document.nodes(), "app", "language", value)) {
        const std::string text = to_narrow(value);
        if (is_plain_name(text))
            return text;
    }
    return "en";
}

void App::announce(logic::ActionId id)
{
    // Without a session the action is dropped, not kept for later.
    GameScreenSystem* system = game_screen_system();
    if (!system || !system->session())
        return;
    system->session()->dispatcher().dispatch(logic::BaseAction(id));
}

} // namespace orvel::kiln_game::gui
