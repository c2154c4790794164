// The first layer's program idle in the town: in a fresh profile, on the
// packed sample content, in a window of a private Xvfb server (SDL's x11
// driver, so that presenting a frame costs what it costs on a desktop; with
// no Xvfb, headless with the dummy driver, which the output says), a new game is started from the first
// main-menu frame as a continued game starts (without the comic, which
// waits for a click), and once the town's screen has loaded and settled,
// the main loop runs 10 s with no input. The case is the processor time the
// whole process used (every thread, user and system) over that wall time:
// "ratio" is the share of one core the idle town takes.
//
// It runs in a child process (the application lives once per process),
// before the town frame case fills this one's caches.

#include "BenchCommon.h"
#include "XvfbChild.h"
#include "bench/sun_vale_content/SunValeContentBench.h"

#include "game/core/User.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "sun_vale/app/SVMainMenuScreen.h"
#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeProgram.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace sun_vale_content_bench {

namespace {

using namespace orvel::kiln_game;

constexpr double settle_seconds = 2.0;
constexpr double idle_seconds = 10.0;
// A run that has not finished by then has failed.
constexpr unsigned idle_limit_seconds = 180;
// The music switcher's town playlist, which a continued game starts.
constexpr std::int32_t town_music_mode = 3;

double process_seconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wall_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct IdleResult
{
    double processor = -1.0; // negative: the town was not reached
    double wall = 0.0;
    int frames = 0;
};

// Starts the game from the menu, then times the idle town.
class TownIdleApp : public sun_vale::SunValeApp
{
public:
    explicit TownIdleApp(IdleResult& result) : result_(result) {}

    bool DrawDirtyStuff() override
    {
        const bool presented = SunValeApp::DrawDirtyStuff();
        const double now = wall_seconds();
        switch (phase_) {
        case Phase::menu:
            if (start_game_from_menu())
                phase_ = Phase::loading;
            break;
        case Phase::loading:
            if (town_shown()) {
                phase_ = Phase::settling;
                since_ = now;
            }
            break;
        case Phase::settling:
            if (now - since_ >= settle_seconds) {
                phase_ = Phase::idle;
                since_ = now;
                processor_ = process_seconds();
            }
            break;
        case Phase::idle:
            if (presented)
                ++result_.frames;
            if (now - since_ >= idle_seconds) {
                result_.processor = process_seconds() - processor_;
                result_.wall = now - since_;
                phase_ = Phase::done;
                Shutdown();
            }
            break;
        case Phase::done:
            break;
        }
        return presented;
    }

private:
    enum class Phase
    {
        menu,
        loading,
        settling,
        idle,
        done
    };

    bool start_game_from_menu()
    {
        gui::GameScreenSystem* system = game_screen_system();
        if (!system)
            return false;
        const auto menu = boost::dynamic_pointer_cast<sun_vale::SVMainMenuScreen>(system->top());
        auto* session = dynamic_cast<sun_vale::GameSession*>(system->session().get());
        if (!menu || !menu->ready() || !session)
            return false;
        menu->ensure_player();
        auto game = boost::make_shared<sun_vale::Game>();
        if (sun_vale::game_layer_hooks().make_scene_builder)
            game->set_scene_builder(sun_vale::game_layer_hooks().make_scene_builder());
        if (!game->main_scene())
            return false;
        session->start_game(game, true);
        if (session->music_switcher())
            session->music_switcher()->set_mode(town_music_mode);
        return true;
    }

    bool town_shown() const
    {
        gui::GameScreenSystem* system = game_screen_system();
        const auto screen =
            system ? boost::dynamic_pointer_cast<sun_vale::GameScreen>(system->top()) : nullptr;
        return screen && !screen->loading() && !screen->loader_running();
    }

    IdleResult& result_;
    Phase phase_ = Phase::menu;
    double since_ = 0.0;
    double processor_ = 0.0;
};

IdleResult idle_in_child(const std::string& program_dir)
{
    int channel[2];
    IdleResult result;
    if (::pipe(channel) != 0)
        return result;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(idle_limit_seconds);
        IdleResult measured;
        if (::chdir(program_dir.c_str()) == 0)
            sun_vale::run_sun_vale_program([&] { return std::make_unique<TownIdleApp>(measured); });
        if (::write(channel[1], &measured, sizeof measured) != sizeof measured)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child < 0 || ::read(channel[0], &result, sizeof result) != sizeof result)
        result = IdleResult();
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return result;
}

} // namespace

void bench_town_idle(const char* self)
{
    const std::filesystem::path root = prepare_start_environment();
    const std::string self_path = std::filesystem::absolute(self).string();
    // A private display from :60 on; the server ends with the case.
    pid_t server = -1;
    const int display = xvfb_child::free_display(60);
    const std::string display_name = ":" + std::to_string(display);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    if (display >= 0) {
        std::fflush(nullptr);
        server = ::fork();
        if (server == 0) {
            ::execlp("Xvfb", "Xvfb", display_name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 1000 && server > 0 && !xvfb_child::exists(socket); ++i)
            ::usleep(10000);
    }
    const bool windowed = server > 0 && xvfb_child::exists(socket);
    const char* before = std::getenv("DISPLAY");
    const std::string previous_display = before ? before : "";
    if (windowed) {
        ::setenv("DISPLAY", display_name.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // The first start writes the settings; the logos are turned off after it.
    IdleResult result = idle_in_child(SUN_VALE_PROGRAM_DIR);
    if (result.processor >= 0 && set_start_logos(self_path, false)) {
        const IdleResult second = idle_in_child(SUN_VALE_PROGRAM_DIR);
        set_start_logos(self_path, true);
        // Of two runs, the one less disturbed by the rest of the machine.
        if (second.processor >= 0 && second.processor / second.wall < result.processor / result.wall)
            result = second;
    }
    if (result.processor < 0) {
        std::printf("town_idle: the program reached no town (is content_packages built?)\n");
    } else {
        std::printf("town_idle: %s, %d frames presented in %.2fs\n",
                    windowed ? "a window on Xvfb" : "headless (no Xvfb)", result.frames, result.wall);
        // ours: processor seconds; reference: wall seconds.
        bench::report("town_idle_processor_per_wall_10s", result.processor, result.wall);
    }
    if (server > 0) {
        ::kill(server, SIGTERM);
        xvfb_child::wait_for(server, 10);
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (before)
        ::setenv("DISPLAY", previous_display.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    std::filesystem::remove_all(root);
}

} // namespace sun_vale_content_bench
