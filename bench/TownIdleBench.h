#pragma once
// A layer's program idle in the town (TownIdleBench.cpp says how), for the
// benches of the layers on their content: the processor time the whole
// process used over 10 s of an untouched town, and what it holds resident
// there.

#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameScreen.h"

#include <boost/pointer_cast.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace bench::town_idle {

struct Result
{
    double processor = -1.0; // negative: the town was not reached
    double wall = 0.0;
    int frames = 0;
    long resident_kib = 0; // at the end of the idle time
    long log_bytes = -1;   // the program's log after the run; negative: not found
};

struct Program
{
    // Starts the names of the cases: "<name>_town_idle_processor_per_wall_10s".
    std::string name;
    // The program's folder, beside its packed archives.
    std::filesystem::path folder;
    // Runs the program in this process with a TownIdleApp measuring into
    // the result.
    std::function<void(Result&)> run;
};

// Starts a game from the shown main menu; false while the menu cannot yet.
using StartGame = std::function<bool(orvel::kiln_game::gui::GameScreenSystem&)>;

double process_seconds();
double wall_seconds();
long resident_kib();

// A layer's application that starts a game from its first main-menu frame,
// waits for the town's screen to load and settle, then measures the idle
// town and ends the main loop.
template <class App> class TownIdleApp : public App
{
public:
    TownIdleApp(Result& result, StartGame start) : result_(result), start_(std::move(start)) {}

    bool DrawDirtyStuff() override
    {
        const bool presented = App::DrawDirtyStuff();
        const double now = wall_seconds();
        switch (phase_) {
        case Phase::menu:
            if (auto* system = this->game_screen_system(); system && start_(*system))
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
                result_.resident_kib = resident_kib();
                phase_ = Phase::done;
                this->Shutdown();
            }
            break;
        case Phase::done:
            break;
        }
        return presented;
    }

    static constexpr double settle_seconds = 2.0;
    static constexpr double idle_seconds = 10.0;

private:
    enum class Phase
    {
        menu,
        loading,
        settling,
        idle,
        done
    };

    bool town_shown() const
    {
        orvel::kiln_game::gui::GameScreenSystem* system = this->game_screen_system();
        const auto screen =
            system ? boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::GameScreen>(system->top()) : nullptr;
        return screen && !screen->loading() && !screen->loader_running();
    }

    Result& result_;
    StartGame start_;
    Phase phase_ = Phase::menu;
    double since_ = 0.0;
    double processor_ = 0.0;
};

// Runs the program twice (the first start writes the settings, the logos
// are off for the second) in a window of a private Xvfb server, and prints
// the better run's processor share and its resident size.
void bench_town_idle(const char* self, const Program& program);

// The case for a layer whose program runs as `run(make_app)`, with the
// layer's way of starting a game from its menu.
template <class App, class Run>
void bench_layer_town_idle(const char* self, std::string name, std::filesystem::path folder, Run run,
                           StartGame start)
{
    bench_town_idle(self, {std::move(name), std::move(folder), [run, start](Result& result) {
                               run([&] { return std::unique_ptr<App>(new TownIdleApp<App>(result, start)); });
                           }});
}

} // namespace bench::town_idle
