// The second layer's program idle in the town (bench/TownIdleBench.cpp): a
// new game is started from the first main-menu frame as the menu starts one
// for a player without a saved game (the intro is off by default).

#include "TownIdleBench.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowProgram.h"
#include "ash_hollow/menu/AHMainMenuScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"

#include <boost/pointer_cast.hpp>

namespace ash_hollow_content_bench {

namespace {

using namespace orvel::kiln_game;

// The music switcher's town playlist, which the town's screen starts.
constexpr std::int32_t town_music_mode = 3;

bool start_game_from_menu(gui::GameScreenSystem& system)
{
    const auto menu = boost::dynamic_pointer_cast<ash_hollow::AHMainMenuScreen>(system.top());
    sun_vale::GameSession* session = menu ? menu->session() : nullptr;
    if (!menu || !menu->ready() || !session)
        return false;
    if (!session->user())
        menu->create_automatic_user();
    if (!menu->start_new_game(std::wstring()))
        return false;
    if (session->music_switcher())
        session->music_switcher()->set_mode(town_music_mode);
    return true;
}

} // namespace

void bench_town_idle(const char* self)
{
    bench::town_idle::bench_layer_town_idle<ash_hollow::AHApp>(
        self, "ashhollow", ASH_HOLLOW_PROGRAM_DIR, [](const auto& make) { ash_hollow::run_ash_hollow_program(make); },
        start_game_from_menu);
}

} // namespace ash_hollow_content_bench
