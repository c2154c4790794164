// The second layer's program run headless in a program folder made by the
// test, with a recording log of its start-up and shut-down steps: the
// archives mounted in order for the language (missing ones skipped), the log
// switch, the volumes / 100, the main menu on top at the first update, the
// full-screen option written only when it differs from the mode the run ended
// in, the usage statistics started with their state file in the player's
// folder (and survey mode when the settings ask), and -1 without the shut-down steps after an exception in the main loop;
// a wide window switched off in the options stays off in the options opened
// again, and the next start on the same profile is 4:3.
// The program runs once per process (its settings are read once), so each
// run is a process of its own, forked from the test.

#include "ash_hollow/app/AshHollowProgram.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/DeveloperCommands.h"
#include "ash_hollow/menu/AHMainMenuScreen.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "orvel/LogFilter.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "kiln/graphics/ImageLib.h"
#include "webstats/WebStatistics.h"

#include "PakArchiveBytes.h"
#include "TestFiles.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "properties/KilnPropertyHolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ash_hollow::AHApp;

const char program_full_screen_key[] = "options/@full_screen";

// How a run is set up and how it ends.
struct ProgramRun
{
    const char* name;
    const char* language;    // "language_id.xml" names it; null: no file
    const char* log_enabled; // "app.xml" says it; null: no file
    std::vector<std::string> archives;
    bool stored_full_screen = false;
    bool ends_windowed = true;
    bool throws = false;
    bool survey = false;
    bool icon = false; // data.pak holds the window icon
    const char* title = nullptr; // the language's texts name the window so
    bool design = false;         // design mode, the property window opening at start
    // What the first frame does before the run shuts down, and the stored
    // "options/@wide_screen" the run starts with (-1: as the profile has it).
    std::function<void(AHApp&, std::vector<std::string>&)> frame{};
    int stored_wide = -1;
    bool same_profile = false; // the profile the run before left, not a fresh one
};

// The application headless, recording into the run's log what it sees.
class RecordingApp : public AHApp
{
public:
    RecordingApp(const ProgramRun& run, std::vector<std::string>& log) : run_(run), log_(log)
    {
        mDemoLink = nullptr;
    }
    void on_user_config_loaded() override
    {
        orvel::kiln::user_config()->set_bool(program_full_screen_key, run_.stored_full_screen);
        if (run_.stored_wide >= 0)
            orvel::kiln::user_config()->set_bool("options/@wide_screen", run_.stored_wide != 0);
        orvel::kiln::user_config()->set_unsigned("options/@sfx_volume", 30);
        orvel::kiln::user_config()->set_unsigned("options/@music_volume", 70);
        orvel::kiln::application_config()->set_bool("app/@survey_mode", run_.survey);
        orvel::kiln::startup_config::survey_mode.load();
        orvel::kiln::application_config()->set_bool("debug/@design_mode", run_.design);
        orvel::kiln::application_config()->set_bool("debug/@auto_open_property_window", run_.design);
        orvel::kiln::startup_config::design_mode.load();
        orvel::kiln::startup_config::auto_open_property_window.load();
        AHApp::on_user_config_loaded();
    }
    void SetSfxVolume(double volume) override
    {
        AHApp::SetSfxVolume(volume);
        record("app sfx", volume);
    }
    void SetMusicVolume(double volume) override
    {
        AHApp::SetMusicVolume(volume);
        record("app music", volume);
    }
    bool UpdateApp() override
    {
        const bool result = AHApp::UpdateApp();
        orvel::kiln_game::gui::GameScreenSystem* system = game_screen_system();
        const bool menu_on_top =
            system && dynamic_cast<orvel::kiln_game::ash_hollow::AHMainMenuScreen*>(system->top().get());
        log_.push_back(menu_on_top ? "update: main menu on top" : "update: no main menu");
        log_.push_back(developer_commands() ? "update: developer commands" : "update: no developer commands");
        if (!orvel::kiln::property_holders_enabled())
            log_.push_back("update: text controls without their designs");
        if (run_.title && mTitle != std::wstring(run_.title, run_.title + std::char_traits<char>::length(run_.title)))
            log_.push_back("update: title not from the texts");
        if (run_.frame)
            run_.frame(*this, log_);
        if (run_.throws)
            throw std::runtime_error("broken frame");
        mWindowedCurrent = run_.ends_windowed;
        Shutdown();
        return result;
    }

private:
    void record(const char* what, double value)
    {
        std::ostringstream text;
        text << what << ' ' << value;
        log_.push_back(text.str());
    }
    const ProgramRun& run_;
    std::vector<std::string>& log_;
};

class AshHollowProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("ash_hollow_program_" + std::to_string(::getpid()));
        previous = fs::current_path();
        master = orvel::master_log_filter();
        fallback = orvel::default_log_filter();
    }
    void TearDown() override
    {
        fs::current_path(previous);
        std::error_code error;
        fs::remove_all(folder, error);
        orvel::master_log_filter() = master;
        orvel::default_log_filter() = fallback;
        orvel::kiln_game::set_current_language("");
        orvel::kiln::set_current_language("");
    }

    // A fresh program folder and profile for the run; the run's result.
    int start(const ProgramRun& run, std::vector<std::string>& log)
    {
        fs::current_path(previous);
        if (!run.same_profile)
            fs::remove_all(folder);
        fs::create_directories(folder / "packages");
        fs::create_directories(folder / "profile");
        fs::current_path(folder);
        ::setenv("XDG_DATA_HOME", (folder / "profile").c_str(), 1);
        orvel::kiln::PathManager::set_postfix("Kestrel41/AshHollowProgramTest/kestrel41");
        orvel::kiln_game::set_current_language("");
        orvel::master_log_filter() = master;
        orvel::default_log_filter() = fallback;
        if (run.language)
            test_files::write_file("language_id.xml",
                                   std::string("<root><language lang=\"") + run.language + "\"/></root>");
        if (run.log_enabled)
            test_files::write_file("app.xml", std::string("<root><app log_enabled=\"") + run.log_enabled + "\"/></root>");
        for (const std::string& archive : run.archives) {
            const std::string language = run.language ? run.language : "en";
            if (run.title && archive == "packages/xml_" + language + ".pak")
                test_files::write_file(folder / archive,
                                       pak_test::archive({{"xml_" + language + "\\" + language + ".xml",
                                                           std::string("<root><app title=\"") + run.title + "\"/></root>"}}));
            else if (run.icon && archive == "packages/data.pak")
                test_files::write_file(folder / archive, pak_test::archive({{"data\\gui\\icon.png", icon_png()}}));
            else
                test_files::write_file(folder / archive, pak_test::archive({{"xml\\marker.txt", archive}}));
        }
        return orvel::kiln_game::ash_hollow::run_ash_hollow_program(
            [&] { return std::make_unique<RecordingApp>(run, log); },
            [&](const std::string& step) { log.push_back(step); });
    }

    // Where a run would write the skins' property files: the application
    // works in the program's own folder.
    std::vector<fs::path> property_files() const
    {
        const fs::path program_folder = fs::read_symlink("/proc/self/exe").parent_path();
        std::vector<fs::path> files;
        for (const char* file : {"xml/properties.xml", "xml_en/properties_en.xml", "xml_de/properties_de.xml"}) {
            files.push_back(folder / file);
            files.push_back(program_folder / file);
        }
        return files;
    }

    // A 16 x 8 picture as a common encoder writes it.
    std::string icon_png()
    {
        const ImageLib::ImagePtr image = ImageLib::Image::Create(16, 8);
        for (int i = 0; i < 16 * 8; ++i)
            image->mBits[i] = 0xFF20A040u + static_cast<std::uint32_t>(i);
        const fs::path file = fs::temp_directory_path() / ("ash_hollow_icon_" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(ImageLib::WritePngFile(file.string(), *image));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        in.close();
        fs::remove(file);
        return bytes.str();
    }

    // The run in a process of its own: its result, and its log followed by
    // what the process's logging and stored full-screen option were after it.
    int start_process(const ProgramRun& run, std::vector<std::string>& log)
    {
        for (const fs::path& file : property_files())
            fs::remove(file);
        const fs::path log_file = fs::temp_directory_path() / ("ash_hollow_program_" + std::to_string(::getpid()) + ".log");
        fs::remove(log_file);
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<std::string> steps;
            ::WebStatistics::instance().set_hardware_probe([] { return std::string("#hardware"); });
            const int result = start(run, steps);
            // The service keeps its state in the player's "ws/ws.dat": saved
            // now, that file holds this run's user.
            ::WebStatistics::instance().save_state();
            WebStatisticsState saved;
            try {
                read_state_file(orvel::kiln::PathManager::user_file("ws/ws.dat"), saved);
            } catch (const std::exception&) {
            }
            steps.push_back(!saved.user_id.empty() && saved.user_id == ::WebStatistics::instance().user_id()
                                ? "statistics state in the profile"
                                : "no statistics state in the profile");
            bool started = false;
            for (const std::string& event : ::WebStatistics::instance().queued_events())
                started = started || event.find("value=#start") != std::string::npos || event.find("value=%23start") != std::string::npos;
            steps.push_back(started ? "statistics started" : "statistics not started");
            steps.push_back(orvel::log_master_allows(orvel::log_error, 0) ? "logging on" : "logging off");
            // Out of design mode the skins' property files are only read.
            bool written = false;
            for (const fs::path& file : property_files())
                written = written || fs::exists(file);
            steps.push_back(written ? "property files written" : "property files only read");
            steps.push_back(std::string("stored full_screen ") +
                            (orvel::kiln::user_config()->get_bool(program_full_screen_key, false) ? "true" : "false"));
            std::ofstream out(log_file);
            for (const std::string& step : steps)
                out << step << '\n';
            out.close();
            ::_exit(result & 0xFF);
        }
        if (child < 0)
            return 1000;
        // A child stuck on a lock another thread held at the fork is ended
        // after two minutes rather than holding up the whole suite.
        int status = 0;
        pid_t waited = 0;
        for (int tries = 0; tries < 12000 && (waited = ::waitpid(child, &status, WNOHANG)) == 0; ++tries)
            ::usleep(10000);
        if (waited == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return 1001;
        }
        if (waited != child || !WIFEXITED(status))
            return 1000;
        std::ifstream in(log_file);
        for (std::string line; std::getline(in, line);)
            log.push_back(line);
        fs::remove(log_file);
        const int code = WEXITSTATUS(status);
        return code == 0xFF ? -1 : code;
    }

    fs::path folder;
    fs::path previous;
    orvel::LogFilter master;
    orvel::LogFilter fallback;
};

std::vector<std::string> archive_steps(const std::vector<std::string>& archives)
{
    std::vector<std::string> steps;
    for (const std::string& archive : archives)
        steps.push_back("archive " + archive);
    return steps;
}

TEST_F(AshHollowProgram, StartsAndShutsDownInOrder)
{
    const std::vector<std::string> five_de = {"packages/xml.pak", "packages/xml_de.pak", "packages/data.pak",
                                              "packages/data_de.pak", "packages/data_logo.pak"};
    const std::vector<std::string> three_en = {"packages/xml.pak", "packages/xml_en.pak", "packages/data.pak"};
    struct Case
    {
        ProgramRun run;
        std::vector<std::string> mounted; // in mounting order
        bool log_off;
        std::vector<std::string> ending; // the steps after the main loop began
        bool full_screen_after;
    };
    const std::vector<Case> cases = {
        {{"en without a language file, logs on, stays windowed", nullptr, nullptr, three_en, false, true, false},
         {"packages/xml.pak", "packages/data.pak", "packages/xml_en.pak"},
         false,
         {"update: main menu on top", "update: developer commands", "stop game", "faculties, survey and skin caches released", "end"},
         false},
        {{"de, five archives, logs off, ends in full screen, titled by its texts", "de", "false", five_de, false, false, false, false, true, "Aschental"},
         {"packages/xml.pak", "packages/data.pak", "packages/xml_de.pak", "packages/data_de.pak",
          "packages/data_logo.pak"},
         true,
         {"update: main menu on top", "update: developer commands", "stop game", "faculties, survey and skin caches released", "full_screen true", "end"},
         true},
        {{"TRUE is not true; full screen stored, ends windowed", "en", "TRUE", three_en, true, true, false},
         {"packages/xml.pak", "packages/data.pak", "packages/xml_en.pak"},
         true,
         {"update: main menu on top", "update: developer commands", "stop game", "faculties, survey and skin caches released", "full_screen false", "end"},
         false},
        {{"full screen stored and kept", "en", "true", three_en, true, false, false},
         {"packages/xml.pak", "packages/data.pak", "packages/xml_en.pak"},
         false,
         {"update: main menu on top", "update: developer commands", "stop game", "faculties, survey and skin caches released", "end"},
         true},
        {{"design mode opens the property window", "en", "true", three_en, false, true, false, false, false, nullptr, true},
         {"packages/xml.pak", "packages/data.pak", "packages/xml_en.pak"},
         false,
         {"update: main menu on top", "update: developer commands", "stop game", "faculties, survey and skin caches released", "end"},
         false},
        {{"an exception in the main loop", "de", nullptr, five_de, false, false, true, true},
         {"packages/xml.pak", "packages/data.pak", "packages/xml_de.pak", "packages/data_de.pak",
          "packages/data_logo.pak"},
         false,
         {"update: main menu on top", "update: developer commands", "exception"},
         false},
    };
    const bool statistics_fresh = ::WebStatistics::instance().user_id().empty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.name);
        std::vector<std::string> log;
        const int result = start_process(c.run, log);
        EXPECT_EQ(result, c.run.throws ? -1 : 0);

        std::vector<std::string> expected = archive_steps(c.mounted);
        // The log switch is read once the base archives are there.
        if (c.log_off)
            expected.insert(expected.begin() + 2, "log off");
        expected.push_back("init");
        if (c.run.survey)
            expected.push_back("survey mode");
        expected.push_back("web statistics ws/ws.dat");
        expected.push_back("app sfx 0.3");
        expected.push_back("app music 0.7");
        expected.push_back("volumes 0.3 0.7");
        expected.push_back(c.run.icon ? "window icon 16x8" : "no window icon");
        if (c.run.title)
            expected.push_back("title from the texts");
        if (c.run.design)
            expected.push_back("design services");
        expected.push_back("menu pushed");
        if (c.run.design)
            expected.push_back("property window asked for");
        expected.push_back("main loop");
        expected.insert(expected.end(), c.ending.begin(), c.ending.end());
        // The service starts once per process: when another test of this
        // process started it already, its state file is that test's.
        expected.push_back(statistics_fresh ? "statistics state in the profile"
                                                                     : "no statistics state in the profile");
        expected.push_back("statistics started");
        expected.push_back(c.log_off ? "logging off" : "logging on");
        // A designer's run writes back what it read and edited (the defaults
        // the menu asked for are new to these empty files); a player's run
        // only reads.
        expected.push_back(c.run.design ? "property files written" : "property files only read");
        expected.push_back(std::string("stored full_screen ") + (c.full_screen_after ? "true" : "false"));

        // The application's own volume settings during its initialisation
        // come before "init"; from "init" on the log is the program's order.
        std::vector<std::string> seen;
        bool initialised = false;
        for (const std::string& step : log) {
            initialised = initialised || step == "init";
            if (initialised || step.rfind("archive ", 0) == 0 || step == "log off" || step.rfind("logging", 0) == 0 || step.rfind("statistics", 0) == 0 ||
                step.rfind("stored", 0) == 0 || step.rfind("property files", 0) == 0)
                seen.push_back(step);
        }
        EXPECT_EQ(seen, expected);
    }
}

// The game area and the options window's wide box, as the program shows
// them at that moment.
void note_wide_window(AHApp& app, const std::string& when, std::vector<std::string>& log)
{
    const auto window = orvel::kiln_game::ash_hollow::make_options_screen(*app.game_screen_system());
    const auto* options = dynamic_cast<orvel::kiln_game::ash_hollow::AHOptionsScreenControl*>(window.get());
    std::ostringstream line;
    line << when << ": area " << app.mWidth << "x" << app.mHeight << ", wide box "
         << (options && options->wide_screen_check().checked() ? "ticked" : "clear");
    log.push_back(line.str());
}

std::vector<std::string> wide_window_notes(const std::vector<std::string>& log)
{
    std::vector<std::string> notes;
    for (const std::string& step : log)
        if (step.find(": area ") != std::string::npos)
            notes.push_back(step);
    return notes;
}

// "Wide window" cleared in the options window and OK pressed: the game area
// is 4:3 at once, the window opened again shows the box clear, and the next
// start of the program on the same profile has the 4:3 game area and the
// box clear.
TEST_F(AshHollowProgram, AWideWindowSwitchedOffStaysOffAcrossReopenAndRestart)
{
    const std::vector<std::string> three_en = {"packages/xml.pak", "packages/xml_en.pak", "packages/data.pak"};
    ProgramRun first{"wide window switched off", "en", "true", three_en};
    first.stored_wide = 1;
    first.frame = [](AHApp& app, std::vector<std::string>& log) {
        note_wide_window(app, "opened", log);
        const auto window = orvel::kiln_game::ash_hollow::make_options_screen(*app.game_screen_system());
        auto* options = dynamic_cast<orvel::kiln_game::ash_hollow::AHOptionsScreenControl*>(window.get());
        if (!options)
            return;
        options->wide_screen_check().set_checked(false);
        options->on_update(0.1f);
        options->ok_button().on_press();
        note_wide_window(app, "after OK", log);
    };
    std::vector<std::string> log;
    ASSERT_EQ(start_process(first, log), 0);
    EXPECT_EQ(wide_window_notes(log), (std::vector<std::string>{"opened: area 1280x768, wide box ticked",
                                                                "after OK: area 1024x768, wide box clear"}));

    ProgramRun again{"the next start", "en", "true", three_en};
    again.same_profile = true;
    again.frame = [](AHApp& app, std::vector<std::string>& log) { note_wide_window(app, "next start", log); };
    log.clear();
    ASSERT_EQ(start_process(again, log), 0);
    EXPECT_EQ(wide_window_notes(log), std::vector<std::string>{"next start: area 1024x768, wide box clear"});
}

// Ctrl+Alt+Enter as the window delivers it: Ctrl and Alt held, Enter
// pressed, all released.
void press_ctrl_alt_enter(AHApp& app)
{
    const auto key = [&app](UINT message, WPARAM code) {
        app.DeliverMessage(Kiln::QueuedMessage{app.mMainWindow, message, code, 0});
    };
    key(WM_KEYDOWN, VK_CONTROL);
    key(WM_KEYDOWN, VK_MENU);
    key(WM_KEYDOWN, VK_RETURN);
    for (const WPARAM code : {VK_RETURN, VK_MENU, VK_CONTROL})
        key(WM_KEYUP, code);
}

// Ctrl+Alt+Enter switches the game area itself, and the stored option
// follows the area the player sees: the next start shows the area the run
// ended with, and a window made again at the same size stores nothing new.
TEST_F(AshHollowProgram, CtrlAltEnterSwitchesTheAreaAndTheStoredOptionFollowsIt)
{
    const std::vector<std::string> three_en = {"packages/xml.pak", "packages/xml_en.pak", "packages/data.pak"};
    ProgramRun first{"Ctrl+Alt+Enter", "en", "true", three_en};
    first.stored_wide = 1;
    first.frame = [](AHApp& app, std::vector<std::string>& log) {
        note_wide_window(app, "opened", log);
        press_ctrl_alt_enter(app);
        note_wide_window(app, "switched", log);
        app.ReapplyScreenMode();
        note_wide_window(app, "made again", log);
        press_ctrl_alt_enter(app);
        note_wide_window(app, "switched back", log);
        press_ctrl_alt_enter(app);
        note_wide_window(app, "switched again", log);
    };
    std::vector<std::string> log;
    ASSERT_EQ(start_process(first, log), 0);
    EXPECT_EQ(wide_window_notes(log), (std::vector<std::string>{
                                          "opened: area 1280x768, wide box ticked",
                                          "switched: area 1024x768, wide box clear",
                                          "made again: area 1024x768, wide box clear",
                                          "switched back: area 1280x768, wide box ticked",
                                          "switched again: area 1024x768, wide box clear",
                                      }));

    ProgramRun again{"the next start", "en", "true", three_en};
    again.same_profile = true;
    again.frame = [](AHApp& app, std::vector<std::string>& log) { note_wide_window(app, "next start", log); };
    log.clear();
    ASSERT_EQ(start_process(again, log), 0);
    EXPECT_EQ(wide_window_notes(log), std::vector<std::string>{"next start: area 1024x768, wide box clear"});
}

} // namespace
