/*
 * Runs the whole program for one layer, from mounting archives to shutdown, calling the layer's
 * hooks between the stages. The order carries the dependencies: archives before settings,
 * application start before the skin, game resources before the menu, and the menu before the main
 * loop. Afterwards the game is stopped, the full-screen setting brought up to date, and the skin,
 * menu and resources released while the application still exists. The result is 0 after a normal
 * run, 1 when archives cannot be mounted and -1 when the main loop throws a standard exception.
 */
#include "sun_vale/app/LayerProgram.h"

#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/BaseMainMenuScreen.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/core/BaseGameSession.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/base/PakInterface.h"
#include "kiln/graphics/ImageLib.h"
#include "orvel/ErrorReport.h"
#include "orvel/LogFilter.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_app/App.h"
#include "orvel_kiln_app/ResourceManager.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"
#include "resources/GroupResourceManager.h"
#include "sun_vale/app/ProgramArchives.h"
#include "sun_vale/app/SunValeApp.h"
#include "win/dialogs.h"
#include "win/version_resource.h"
#include "win/window.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

namespace orvel::kiln_game::sun_vale {

namespace {

// The resource manager frees the first slot's pictures and sounds beyond
// this many loaded bytes.
constexpr std::uint64_t resource_memory_budget = 0x20000000;

// The player hears why the game does not start, whatever the terminal; the
// product's own name is in an archive, which may be the one at fault.
int refuse_to_start(const std::wstring& problem)
{
    // The box has no owner because no game window exists yet. The 1 returned here becomes the
    // result of run_layer_program.
    MessageBoxW(nullptr, problem.c_str(), L"The game cannot start", MB_OK | MB_ICONERROR);
    return 1;
}

// Must run after Init, since it reads the window's size. The language and file names are static
// settings, so they are given before the create call that uses them. For the language "en" the
// files are "xml_en/properties_en.xml" and "xml_en/en.xml".
void set_up_skin(SunValeApp& app, const std::string& language)
{
    using orvel::kiln::Skin;
    Skin::set_delayed_loading(orvel::kiln::startup_config::resource_delay_load.get());
    Skin::set_language(language);
    Skin::set_values_file("xml_" + language + "/properties_" + language + ".xml");
    Skin::set_text_file("xml_" + language + "/" + language + ".xml");
    Skin::set_resources_file("xml/resources.xml");
    Skin::set_screen_dimensions(app.GetWindowWidth(), app.GetWindowHeight());
    Skin::create(app.resource_manager());
    Skin::set_common_values_file("xml/properties.xml");
    Skin::create_common(app.resource_manager());
    // Only the designer's edits are written back: in play the property files
    // are read, never written beside the program.
    if (!orvel::kiln::startup_config::design_mode.get())
        if (orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance())
            selecter->close_files();
}

// The window's icon is a picture of the content; without a readable one the
// window keeps the system's.
void set_window_icon(SunValeApp& app, const std::function<void(const std::string&)>& record)
{
    const ImageLib::ImagePtr icon = ImageLib::ReadPngFile("data/gui/icon.png");
    if (!icon) {
        record("no window icon");
        return;
    }
    platform::set_window_icon(app.GetMainWindow(), icon->mBits.get(), icon->mWidth, icon->mHeight);
    record("window icon " + std::to_string(icon->mWidth) + "x" + std::to_string(icon->mHeight));
}

} // namespace

int run_layer_program(const LayerProgram& layer)
{
    // Recording is optional, as are the other hooks that are tested before their call. make_app
    // and make_menu are called untested, so a layer must supply both.
    const auto record = [&layer](const std::string& step) {
        if (layer.record)
            layer.record(step);
    };
    const auto record_archive = [&record](const std::string& path) { record("archive " + path); };

    const std::string version = program_version_text;
    platform::set_product_version(std::wstring(version.begin(), version.end()));
    // The archives come first: reading a setting writes its file when it is
    // missing, and a game without its archives must not leave settings or a
    // profile of a product it cannot even name.
    paklib::PakInterface pak;
    // An empty text means success; otherwise the text is the message shown to the player.
    if (const std::wstring problem = mount_base_archives(pak, record_archive); !problem.empty())
        return refuse_to_start(problem);
    if (!log_enabled()) {
        orvel::log_disable_from(orvel::log_all_kinds, -2147483647);
        record("log off");
    }
    const std::string language = current_language();
    if (const std::wstring problem = mount_language_archives(pak, language, record_archive); !problem.empty())
        return refuse_to_start(problem);

    if (layer.install_hooks)
        layer.install_hooks();

    // Declared outside the block that owns the application, so left alone they would outlive it.
    // Both ways out of the main loop therefore reset them by hand.
    boost::shared_ptr<gui::BaseMainMenuScreen> menu;
    boost::shared_ptr<GameResources> resources;
    {
        const std::unique_ptr<SunValeApp> made = layer.make_app();
        SunValeApp& app = *made;
        if (layer.app_made)
            layer.app_made(app);
        const std::string product = product_name();
        app.set_product_name(product);
        // Each byte becomes one wide character, which is correct for ASCII names.
        app.set_title(std::wstring(product.begin(), product.end()));
        app.set_window_sizes(1280, 768, 1024, 768);
        app.set_language_properties_file("xml_" + language + "/properties_" + language + ".xml");
        app.set_common_properties_file("xml/properties.xml");
        orvel::kiln::App::set_default_dt(0.01f);
        app.Init();
        record("init");
        // The budget of 0x20000000 is 536870912 bytes, or 512 MiB.
        if (orvel::resources::GroupResourceManager* groups = orvel::kiln::app_resource_manager())
            groups->set_memory_level(0, 0, resource_memory_budget);
        if (layer.app_initialised)
            layer.app_initialised(app, language);

        // The settings are percentages and the application takes fractions: 75 becomes 0.75.
        const double sfx = orvel::kiln::startup_config::sfx_volume.get() / 100.0;
        const double music = orvel::kiln::startup_config::music_volume.get() / 100.0;
        app.SetSfxVolume(sfx);
        app.SetMusicVolume(music);
        std::ostringstream volumes;
        volumes << "volumes " << sfx << ' ' << music;
        record(volumes.str());

        set_up_skin(app, language);
        set_window_icon(app, record);
        if (layer.skin_ready)
            layer.skin_ready(app);

        // With the language "en" the second folder is "data_en". The resources are filled before
        // they are shared, and both the application and an existing session receive the same
        // object before the menu is made.
        resources = boost::make_shared<GameResources>("data", "data_" + language, "fonts", "gui", "sounds");
        resources->fill();
        app.set_game_resources(resources);
        gui::GameScreenSystem* system = app.game_screen_system();
        if (system && system->session())
            system->session()->set_game_resources(resources);

        menu = layer.make_menu(*system);
        // Set before the push, so the menu already knows about the logo when the screen system
        // receives it.
        if (orvel::kiln::startup_config::show_logo.get())
            menu->set_show_logo(true);
        system->push(menu);
        record("menu pushed");
        if (layer.menu_pushed)
            layer.menu_pushed(app);

        try {
            record("main loop");
            app.Start();
        } catch (const std::exception& error) {
            // Only exceptions derived from std::exception that leave the main loop end up here.
            // This path releases the menu and resources and returns without running the closing
            // steps below.
            orvel::report_exception(error);
            record("exception");
            menu.reset();
            resources.reset();
            return -1;
        }

        if (system->session()) {
            system->session()->stop_game();
            record("stop game");
        }
        if (layer.game_stopped)
            layer.game_stopped();
        // The stored full-screen option follows the mode the run ended in.
        if (orvel::kiln::startup_config::full_screen.get() == app.windowed()) {
            // The two flags are opposites, so finding them equal means the setting is out of date:
            // a stored true with a windowed application becomes false. When they differ, nothing
            // is written.
            orvel::kiln::startup_config::full_screen.set(!app.windowed());
            record(std::string("full_screen ") + (app.windowed() ? "false" : "true"));
        }
        orvel::kiln::Skin::destroy_instances();
        // Released here, before the end of the block destroys the application.
        menu.reset();
        resources.reset();
    }
    record("end");
    return 0;
}

} // namespace orvel::kiln_game::sun_vale
