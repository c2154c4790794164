// The first layer's program idle in the town (bench/TownIdleBench.cpp): a
// new game is started from the first main-menu frame as a continued game
// starts (without the comic, which waits for a click).

#include "TownIdleBench.h"
#include "bench/sun_vale_content/SunValeContentBench.h"

#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "sun_vale/app/SVMainMenuScreen.h"
#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeProgram.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

namespace sun_vale_content_bench {

namespace {

using namespace orvel::kiln_game;

// The music switcher's town playlist, which a continued game starts.
constexpr std::int32_t town_music_mode = 3;

bool start_game_from_menu(gui::GameScreenSystem& system)
{
    const auto menu = boost::dynamic_pointer_cast<sun_vale::SVMainMenuScreen>(system.top());
    auto* session = dynamic_cast<sun_vale::GameSession*>(system.session().get());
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

} // namespace

void bench_town_idle(const char* self)
{
    bench::town_idle::bench_layer_town_idle<sun_vale::SunValeApp>(
        self, "sunvale", SUN_VALE_PROGRAM_DIR, [](const auto& make) { sun_vale::run_sun_vale_program(make); },
        start_game_from_menu);
}

} // namespace sun_vale_content_bench
