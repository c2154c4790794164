#include "ash_hollow/app/AshHollowProgram.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/app/DeveloperCommands.h"
#include "ash_hollow/menu/AHMainMenuScreen.h"
#include "game/gui/screens/SurveyScreen.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertiesColorizer.h"
#include "properties/PropertyView.h"
#include "properties/PropertyWndInfoHolder.h"
#include "properties/PropertyWndStyle.h"
#include "orvel/ErrorReport.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "sun_vale/app/LayerProgram.h"
#include "sun_vale/catalogues/FacultyParams.h"
#include "webstats/WebStatistics.h"
#include "win/messages.h"
#include "win/window.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The usage statistics name the product, its publisher, language and
// version. No server address is given here, so the events only queue in the
// state file below the player's product folder until one is configured; they
// carry no more than the service's form-escaped event texts.
void start_usage_statistics(sun_vale::SunValeApp& app, const std::string& language,
                            const std::function<void(const std::string&)>& record)
{
    WebStatistics& statistics = WebStatistics::instance();
    statistics.set_title("AshHollow");
    statistics.set_publisher(app.publisher());
    statistics.set_language(language);
    statistics.set_version(sun_vale::program_version_text);
    statistics.start(orvel::kiln::PathManager::user_file("ws/ws.dat"));
    if (record)
        record("web statistics ws/ws.dat");
}

} // namespace

int run_ash_hollow_program(const std::function<std::unique_ptr<AHApp>()>& make_app,
                           const std::function<void(const std::string&)>& record)
{
    // The application made, known as the second layer's, so that its
    // developer commands can be given to it.
    AHApp* made = nullptr;
    sun_vale::LayerProgram layer;
    layer.install_hooks = &install_game_layer_hooks;
    layer.make_app = [&made, &make_app]() -> std::unique_ptr<sun_vale::SunValeApp> {
        std::unique_ptr<AHApp> app = make_app ? make_app() : std::make_unique<AHApp>();
        made = app.get();
        return app;
    };
    layer.app_made = [&made](sun_vale::SunValeApp&) {
        made->set_developer_commands(std::make_unique<DeveloperCommands>(*made));
    };
    layer.app_initialised = [&record](sun_vale::SunValeApp& app, const std::string& language) {
        if (orvel::kiln::startup_config::survey_mode.get()) {
            gui::set_survey_enabled(1);
            if (record)
                record("survey mode");
        }
        start_usage_statistics(app, language, record);
    };
    // The window's title is the language's once its texts are read (the
    // product name until then); buttons without a sound of their own click
    // with the common one.
    layer.skin_ready = [&record](sun_vale::SunValeApp& app) {
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        const char title_path[] = "root/app/@title";
        const std::wstring title = skin && skin->text_exists(title_path) ? skin->text(title_path) : std::wstring();
        if (!title.empty()) {
            app.set_title(title);
            SetWindowTextW(app.GetMainWindow(), title.c_str());
            if (record)
                record("title from the texts");
        }
        gui::ButtonWithSpots::set_default_sound("data/sounds/default_button_%state%");
        // The designer's property window finds its views, the controls'
        // info and its styles here; a player's run needs none of them.
        if (orvel::kiln::startup_config::design_mode.get()) {
            orvel::properties::create_property_view_holder();
            orvel::kiln::PropertyWndInfoHolder::create();
            orvel::properties::create_property_wnd_style_holder();
            if (record)
                record("design services");
        }
    };
    layer.menu_pushed = [&record](sun_vale::SunValeApp& app) {
        if (!orvel::kiln::startup_config::design_mode.get())
            return;
        if (orvel::kiln::startup_config::auto_open_property_window.get()) {
            constexpr UINT key_down = 256;
            constexpr WPARAM f9 = 120;
            PostMessageW(app.GetMainWindow(), key_down, f9, 0);
            if (record)
                record("property window asked for");
        }
        // A damaged colouring file costs the designer the window's colours,
        // not the run.
        try {
            orvel::properties::load_properties_colorizer();
        } catch (const std::exception& error) {
            orvel::report_exception(error);
        }
    };
    // The faculty table, a survey screen and the skins' caches hold skin
    // resources: they go before the skins do.
    layer.game_stopped = [&record]() {
        sun_vale::FacultyParams::destroy();
        gui::reset_survey_screen();
        for (orvel::kiln::Skin* skin : {orvel::kiln::Skin::instance(), orvel::kiln::Skin::common_instance()}) {
            if (!skin)
                continue;
            skin->clear_image_cache();
            skin->clear_font_cache();
            skin->clear_a3d_cache();
        }
        if (record)
            record("faculties, survey and skin caches released");
    };
    layer.make_menu = [](gui::GameScreenSystem& system) -> boost::shared_ptr<gui::BaseMainMenuScreen> {
        return boost::make_shared<AHMainMenuScreen>(system);
    };
    layer.record = record;
    return sun_vale::run_layer_program(layer);
}

} // namespace orvel::kiln_game::ash_hollow
