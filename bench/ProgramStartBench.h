#pragma once
// A layer's program from its start to its first main-menu frame next to
// reading the files that start opens (ProgramStartBench.cpp says how), for
// the benches of the layers on their content. A bench program that uses it
// runs `run_start_once` alone when started with "--start-once".

#include "game/gui/screens/BaseMainMenuScreen.h"
#include "game/gui/screens/GameScreenSystem.h"

#include <boost/pointer_cast.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace bench::program_start {

struct Program
{
    // Starts the names of the cases and lines printed: "<name>_start_to_main_menu".
    std::string name;
    // The program's folder, beside its packed archives.
    std::filesystem::path folder;
    // The floor program (a window of SDL2 opened and presented).
    std::string floor;
    // Runs the program's own start in this process with an application that
    // calls `reached` once it presented its first main-menu frame, then ends
    // the main loop (FirstMenuFrameApp).
    std::function<void(const std::function<void()>& reached)> run;
};

// The start alone, once, in this process (the traced start): gives the
// program's result.
int run_start_once(const Program& program);
// The start next to the reads and the floor; prints the ratios and the
// children's peak resident size.
void bench_program_start(const char* self, const Program& program);

// A fresh profile folder below /tmp for the program's runs, headless (set in
// the environment); the caller removes it.
std::filesystem::path prepare_environment(const char* prefix);
// Sets "debug/@show_logo" in the program's settings beside `self_path`;
// false when the settings do not hold it.
bool set_start_logos(const std::string& self_path, bool show);

// A layer's application that ends the main loop once a frame that drew the
// shown main menu is presented, after telling `reached`.
template <class App> class FirstMenuFrameApp : public App
{
public:
    explicit FirstMenuFrameApp(std::function<void()> reached) : reached_(std::move(reached)) {}

    bool DrawDirtyStuff() override
    {
        const bool menu_shown = main_menu_shown();
        const bool presented = App::DrawDirtyStuff();
        if (menu_shown && presented && reached_) {
            const std::function<void()> reached = std::move(reached_);
            reached_ = nullptr;
            reached();
            this->Shutdown();
        }
        return presented;
    }

private:
    bool main_menu_shown() const
    {
        orvel::kiln_game::gui::GameScreenSystem* system = this->game_screen_system();
        if (!system)
            return false;
        const auto menu =
            boost::dynamic_pointer_cast<orvel::kiln_game::gui::BaseMainMenuScreen>(system->top());
        return menu && menu->ready();
    }

    std::function<void()> reached_;
};

} // namespace bench::program_start
