// The main menu's "continue" with a saved game that cannot be read: the
// save and its summary are kept as ".bad", the player is told, and only
// once the box is closed does a new game start; a save that cannot be set
// aside is never replaced by a new game. "continue" is offered only while
// there is a saved game. A new game's hero bears the player's name.

#include "sun_vale/app/SVMainMenuScreen.h"

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/app/SunValeAppTestSupport.h"

#include "game/core/User.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/GameSession.h"
#include "game/logic/StreamFiles.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/app/SunValeScreenSystem.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;

std::string menu_test_read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void menu_test_write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Flips the lowest bit of the byte `offset` bytes after the first `text`.
void flip_after(std::string& bytes, const std::string& text, std::size_t offset)
{
    const std::size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    bytes[at + offset] = static_cast<char>(bytes[at + offset] ^ 1);
}

// The hud block's version, the first int32 after its stored name, made one
// newer than this program reads.
void make_hud_block_newer(std::string& bytes)
{
    const std::string name = "class orvel::kiln_game::sun_vale::SVInterfaceSceneObject";
    const std::size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    const std::string version("\x04\x00\x00\x00", 4);
    const std::size_t found = bytes.find(version, at + name.size());
    ASSERT_LT(found, at + name.size() + 16) << "no version after the name";
    bytes[found] = 5;
}

struct DamageCase
{
    const char* what;
    std::function<void(std::string&)> damage;
    // A part of the reason the session gives.
    const char* reason;
};

// The menu over the layer's screen system, with the level "main" that a new
// game builds.
class UnreadableSaveTest : public SunValeAppTest
{
protected:
    void SetUp() override
    {
        SunValeAppTest::SetUp();
        world =
            std::make_unique<MenuGameWorld>("sun_vale_menu_unreadable_save", &sv::install_game_layer_hooks);
        system = world->system.get();
        session = world->session;
        menu = std::make_unique<sv::SVMainMenuScreen>(*system);
    }
    void TearDown() override
    {
        menu.reset();
        world.reset();
        SunValeAppTest::TearDown();
    }

    void save_game() { world->save_town_game(session->user()); }
    fs::path game_path() const { return session->game_save_path(*session->user()); }
    fs::path info_path() const { return session->last_game_info_path(*session->user()); }

    void press_ok(sv::SVNoticeBox& box)
    {
        const boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots> ok = box.button("ok");
        ASSERT_TRUE(ok);
        static_cast<orvel::kiln::BasicButton&>(*ok).set_selected(true);
        ASSERT_TRUE(box.is_closed());
    }

    std::unique_ptr<MenuGameWorld> world;
    sv::SunValeScreenSystem* system = nullptr;
    sv::GameSession* session = nullptr;
    std::unique_ptr<sv::SVMainMenuScreen> menu;
};

TEST_F(UnreadableSaveTest, IsKeptAsBadAndThePlayerToldBeforeANewGameStarts)
{
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->user());
    const std::vector<DamageCase> cases{
        {"cut in half", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, ""},
        {"a flipped bit in the stream's header", [](std::string& bytes) { bytes[3] ^= 1; }, ""},
        {"a class this program does not register",
         [](std::string& bytes) { flip_after(bytes, "class orvel::kiln_game::sun_vale::Game", 37); },
         "factory"},
        {"a newer block refused", make_hud_block_newer, "newer version"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        save_game();
        std::string damaged = menu_test_read(game_path());
        const std::string summary = menu_test_read(info_path());
        ASSERT_FALSE(summary.empty());
        c.damage(damaged);
        menu_test_write(game_path(), damaged);

        menu->continue_game();
        EXPECT_NE(session->last_load_error().find(c.reason), std::string::npos) << session->last_load_error();
        EXPECT_FALSE(session->game()) << "no new game before the player was told";
        EXPECT_FALSE(fs::exists(game_path()));
        EXPECT_FALSE(fs::exists(info_path()));
        EXPECT_EQ(menu_test_read(game_path().string() + ".bad"), damaged);
        EXPECT_EQ(menu_test_read(info_path().string() + ".bad"), summary);
        sv::SVNoticeBox* notice = menu->unreadable_save_notice();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->parent(), &menu->menu_control());
        EXPECT_EQ(notice->text_path(), "root/common/@saved_game_unreadable");
        menu->continue_game();
        menu->ask_new_or_continue();
        EXPECT_FALSE(session->game()) << "the box waits for its answer";
        EXPECT_EQ(menu->question(), nullptr);

        press_ok(*notice);
        menu->on_calculate();
        EXPECT_EQ(menu->unreadable_save_notice(), nullptr);
        const auto game = boost::dynamic_pointer_cast<sv::Game>(session->game());
        ASSERT_TRUE(game) << "the new game starts once the box is closed";
        ASSERT_TRUE(game->current_scene());
        EXPECT_EQ(game->current_scene()->name(), "main");
        EXPECT_EQ(menu_test_read(game_path().string() + ".bad"), damaged) << "the new game leaves the copy";
        EXPECT_EQ(menu_test_read(info_path().string() + ".bad"), summary);
        session->stop_game();
        system->calculate();
        fs::remove(game_path().string() + ".bad");
        fs::remove(info_path().string() + ".bad");
    }
}

TEST_F(UnreadableSaveTest, ThatCannotBeSetAsideStaysAndNoNewGameStarts)
{
    ASSERT_NE(session, nullptr);
    save_game();
    std::string damaged = menu_test_read(game_path());
    damaged.resize(damaged.size() / 2);
    menu_test_write(game_path(), damaged);
    // A folder in every numbered copy's place: the save cannot be moved to any.
    for (int number = 1; number <= orvel::kiln_game::logic::max_kept_files; ++number)
        fs::create_directories(orvel::kiln_game::logic::kept_file_name(game_path().string(), number) + "/in_the_way");

    menu->continue_game();
    EXPECT_FALSE(session->last_load_error().empty());
    EXPECT_EQ(menu_test_read(game_path()), damaged);
    EXPECT_TRUE(fs::exists(info_path())) << "the summary stays beside its game";
    sv::SVNoticeBox* notice = menu->unreadable_save_notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text_path(), "root/common/@saved_game_not_kept");
    press_ok(*notice);
    menu->on_calculate();
    EXPECT_EQ(menu->unreadable_save_notice(), nullptr);
    EXPECT_FALSE(session->game());
    EXPECT_EQ(menu_test_read(game_path()), damaged);
}

// The same menu: the fixture's names say what its other tests are about.
using MainMenuContinueTest = UnreadableSaveTest;

TEST_F(MainMenuContinueTest, IsOfferedOnlyWhileASavedGameExists)
{
    ASSERT_NE(session, nullptr);
    menu->build_menu(menu->menu_control());
    orvel::kiln::StringPushButton* resume = menu->button("continue");
    ASSERT_NE(resume, nullptr);
    EXPECT_FALSE(resume->enabled()) << "a first start has nothing to continue";
    EXPECT_TRUE(menu->button("new_game")->enabled());

    // A game played and left with a save: offered once that game ended.
    auto game = boost::make_shared<sv::Game>();
    session->start_game(game, true);
    menu->on_calculate();
    save_game();
    session->stop_game();
    system->calculate();
    menu->on_calculate();
    EXPECT_TRUE(resume->enabled());

    // A game that ends without a save (finished, or new and never saved).
    session->start_game(boost::make_shared<sv::Game>(), true);
    menu->on_calculate();
    fs::remove(game_path());
    session->stop_game();
    system->calculate();
    menu->on_calculate();
    EXPECT_FALSE(resume->enabled());

    // The program's order: the game screen covers the menu, which is not
    // calculated while the game runs, and the menu comes back on top.
    session->start_game(boost::make_shared<sv::Game>(), true);
    save_game();
    session->stop_game();
    system->calculate();
    menu->refresh_control();
    EXPECT_TRUE(resume->enabled()) << "a game saved and left while the menu lay covered";
}

using MainMenuNewGameTest = UnreadableSaveTest;

// The hero's own default name would otherwise stand on the HUD, the duel and
// the statistics of every new game.
TEST_F(MainMenuNewGameTest, NamesTheHeroAfterThePlayer)
{
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->user());
    ASSERT_FALSE(session->user()->name().empty());
    menu->start_new_game();
    const auto game = boost::dynamic_pointer_cast<sv::Game>(session->game());
    ASSERT_TRUE(game);
    const auto scene = boost::dynamic_pointer_cast<sv::Scene>(game->current_scene());
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->hero);
    EXPECT_EQ(scene->hero->name, session->user()->name());
    session->stop_game();
    system->calculate();
}

} // namespace
