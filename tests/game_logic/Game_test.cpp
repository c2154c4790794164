/*
 * Checks how a Game switches scenes, finishes, stops, restarts, scores tasks and reads back its
 * saved block. The scene tests start the game in a session and let update() do the deferred work.
 * Session handlers and the installed hooks append short strings to the shared game_journal(), and
 * take() drains it, so an expectation covers the exact events, in order, since the previous
 * take(). The save tests pass bytes between save_game() and load_game() in memory and patch them
 * to imitate older, newer or damaged saves.
 */
#include "GameTestObjects.h"

#include "game/core/BaseAction.h"
#include "game/core/BaseGameSession.h"
#include "game/core/User.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameSession.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Paths.h"
#include "orvel/SharedPtrIo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace game_object_test {

using namespace game_test;
using orvel::kiln_game::logic::ActionId;
using orvel::kiln_game::logic::BaseAction;
using orvel::kiln_game::logic::BaseGame;
using orvel::kiln_game::logic::BaseGameSession;
using orvel::kiln_game::logic::ObjectAction;
using orvel::kiln_game::sun_vale::Game;
using Strings = std::vector<std::string>;

namespace {

// The handlers below are matched by these names, so they must equal the names the game dispatches;
// otherwise the journal stays empty and the order checks fail.
const ActionId attach_scene("attach_scene");
const ActionId detach_scene("detach_scene");
const ActionId detach_game("detach_game");
const ActionId restart_scene("restart_current_scene");

// A session that records the scene and game actions into game_journal().
class ListeningSession : public BaseGameSession
{
public:
    ListeningSession()
    {
        // The handler captures id by value, because the loop variable refers to a temporary list
        // that is gone once the loop ends, while the handler lives on in the dispatcher.
        for (const ActionId& id : {attach_scene, detach_scene}) {
            dispatcher().register_handler(id, [id](const BaseAction& a) {
                // The cast is unchecked: it relies on both scene actions being sent as
                // ObjectAction. The object inside is checked, and one that isn't a scene is
                // recorded as "?".
                const auto& record = static_cast<const ObjectAction&>(a);
                auto* scene = dynamic_cast<orvel::kiln_game::logic::BaseScene*>(record.object.get());
                game_journal().push_back(id.name() + ":" + (scene ? scene->name() : "?"));
            });
        }
        dispatcher().register_handler(detach_game, [](const BaseAction&) { game_journal().push_back("detach_game"); });
    }
};

class GameTest : public ::testing::Test
{
protected:
    void SetUp() override { install_game_hooks(); }
    // The hooks are installed per test and removed even when an ASSERT ends the test body early.
    void TearDown() override { remove_game_hooks(); }

    // Copies the events out and then clears the shared journal. Calls that discard the result are
    // there to drop setup events before the step under test.
    Strings take()
    {
        Strings events = game_journal();
        game_journal().clear();
        return events;
    }
};

// Writes the header and then the game through its base pointer; load_game() must read in the same
// order. The result holds zero bytes, so it has to be handled as a sized string, not a C string.
std::string save_game(const boost::shared_ptr<BaseGame>& game)
{
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    out.set_exceptions(13);
    out.write_header();
    orvel::io::write_shared_ptr(out, game);
    return buf.str();
}

// Returns the base type, so callers cast down to Game and assert the result. Exceptions from the
// read pass through to the caller, which the refusal tests depend on.
boost::shared_ptr<BaseGame> load_game(const std::string& bytes)
{
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    in.set_exceptions(5);
    in.read_header();
    boost::shared_ptr<BaseGame> game;
    orvel::io::read_shared_ptr(in, game);
    return game;
}

} // namespace

TEST_F(GameTest, SceneSwitchWaitsForTheNextUpdateAndDetachesBeforeAttaching)
{
    ListeningSession session;
    auto game = boost::make_shared<Game>();
    const auto main = game->main_scene();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->name(), "main");
    session.start_game(game, true);
    // Starting the game attaches the existing main scene at once; only later switches wait for
    // update().
    EXPECT_EQ(take(), (Strings{"attach_scene:main"}));

    // Same name: the level properties stay; another name: they go.
    game->set_pending_scene(boost::make_shared<FakeScene>("main"));
    EXPECT_EQ(take(), Strings{});
    session.update(0.5f);
    EXPECT_EQ(take(), (Strings{"detach_scene:main", "attach_scene:main"}));
    // The new scene takes the place of its namesake, so the list still has one entry and it is the
    // current scene.
    EXPECT_EQ(game->scenes().size(), 1u);
    EXPECT_EQ(game->scenes()[0], game->current_scene());
    EXPECT_TRUE(game->current_scene()->active());

    game->set_pending_scene(boost::make_shared<FakeScene>("beach"));
    session.update(0.25f);
    // The "unregister:main" event appears only when the name changes, and it falls between the
    // detach and the attach.
    EXPECT_EQ(take(), (Strings{"detach_scene:main", "unregister:main", "attach_scene:beach"}));
    // Updates that perform a switch still count their time: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(game->game_time(), 0.75f);
    EXPECT_FALSE(main->active());
    EXPECT_EQ(game->pending_scene(), nullptr);
}

TEST_F(GameTest, FinishingWithASwitchPendingAttachesThenStopsAndDeletesTheSavedGame)
{
    // The process id in the folder name keeps test processes running side by side out of each
    // other's saves.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("game_finish_" + std::to_string(::getpid()));
    {
        orvel::kiln_game::sun_vale::GameSession session(root.string());
        session.dispatcher().register_handler(attach_scene, [](const BaseAction&) { game_journal().push_back("attach"); });
        session.dispatcher().register_handler(detach_scene, [](const BaseAction&) { game_journal().push_back("detach"); });
        session.dispatcher().register_handler(detach_game, [](const BaseAction&) { game_journal().push_back("stop"); });
        auto user = session.users().add_user(L"Ann");
        session.set_user(user);
        auto game = boost::make_shared<Game>();
        // Called for its effect: a game that was never asked for its main scene has none to
        // attach, as the deactivation test shows.
        game->main_scene();
        session.start_game(game, true);
        // The save must exist before the game finishes, or the deletion checks at the end would
        // pass without proving anything.
        ASSERT_TRUE(session.save(game, user));
        ASSERT_TRUE(std::filesystem::exists(session.game_save_path(*user)));
        take();

        game->set_pending_scene(boost::make_shared<FakeScene>("beach"));
        game->set_finished(true);
        session.update(0.1f);
        // The first detach is main and the second is beach: the pending switch is completed, then
        // the new scene is detached before the game stops.
        EXPECT_EQ(take(), (Strings{"detach", "unregister:main", "attach", "detach", "stop"}));
        EXPECT_EQ(session.game(), nullptr);
        EXPECT_EQ(game->current_scene(), nullptr);
        EXPECT_TRUE(game->scenes().empty());
        EXPECT_FALSE(std::filesystem::exists(session.game_save_path(*user)));
        EXPECT_FALSE(std::filesystem::exists(session.last_game_info_path(*user)));
        session.set_user({});
    }
    // The inner block has destroyed the session by now, so the folder is removed only after its
    // last user is gone.
    std::filesystem::remove_all(root);
}

TEST_F(GameTest, DeactivateWithoutASceneOnlyDropsTheRegistratorAndInput)
{
    ListeningSession session;
    auto game = boost::make_shared<Game>();
    session.start_game(game, false);
    game->set_input_enabled(true);
    session.stop_game();
    // No scene was ever created, so there is neither an attach_scene nor a detach_scene event.
    EXPECT_EQ(take(), (Strings{"detach_game"}));
    EXPECT_FALSE(game->input_enabled());
    // The restart handler is gone with the registrator.
    EXPECT_FALSE(session.dispatcher().has_handlers(restart_scene));
}

TEST_F(GameTest, TaskPointsInHardModeAreRounded)
{
    Game game;
    EXPECT_EQ(game.task_points(15), 15);
    game.set_game_mode(1);
    // Hard mode adds a tenth: 15 becomes 16.5 and must give 17, which rules out truncation and
    // rounding halves to even. The next case, 15.4, rules out always rounding up.
    EXPECT_EQ(game.task_points(15), 17); // 16.5
    EXPECT_EQ(game.task_points(14), 15); // 15.4
    EXPECT_EQ(game.task_points(0), 0);
}

TEST_F(GameTest, RestartRebuildsTheSceneKeepingLoadedResourcesAndTheHero)
{
    ListeningSession session;
    auto game = boost::make_shared<Game>();
    auto old_scene = boost::static_pointer_cast<FakeScene>(game->main_scene());
    const auto old_resources = old_scene->scene_resources_object();
    // Differs from FakeScene's default "girl_look", so finding it on the rebuilt scene proves the
    // look was carried over. The character set equals the default and can't show that.
    old_scene->image_set = "red_dress";
    old_scene->character_set = "girl_set";
    session.start_game(game, true);
    take();

    session.dispatcher().dispatch(BaseAction(restart_scene));
    // Nothing switches inside the dispatch.
    EXPECT_EQ(game->current_scene(), old_scene);
    auto rebuilt = boost::dynamic_pointer_cast<FakeScene>(game->pending_scene());
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->name(), "main");
    // The two scenes swap resources objects: the rebuilt one gets the loaded object, and the old
    // one, still current until the next update, gets the fresh one. Both sit at the front of their
    // object lists.
    EXPECT_EQ(rebuilt->objects().front(), old_resources);
    EXPECT_NE(old_scene->scene_resources_object(), old_resources);
    EXPECT_EQ(old_scene->objects().front(), old_scene->scene_resources_object());
    // The last part is the tag of the subject image handed over with the look; a "-" there would
    // mean no TagImage arrived.
    EXPECT_EQ(take(), (Strings{"hero_look:red_dress:girl_set:made_red_dress"}));
    // The request stays set until the switch. The update below applies the furniture after the
    // attach and clears it, so it happens once.
    EXPECT_TRUE(game->apply_default_furnitures());

    session.update(0.1f);
    EXPECT_EQ(take(), (Strings{"detach_scene:main", "attach_scene:main", "default_furnitures:main"}));
    EXPECT_EQ(game->current_scene(), rebuilt);
    EXPECT_FALSE(game->apply_default_furnitures());
}

TEST_F(GameTest, SavedBlockRoundTripsAndOlderVersionsKeepDefaults)
{
    auto game = boost::make_shared<Game>();
    game->main_scene();
    game->set_pending_scene(boost::make_shared<FakeScene>("beach"));
    game->set_game_mode(1);
    game->set_points(420);
    game->set_tutorial_enabled(false);
    const std::string bytes = save_game(game);
    take();

    auto back = boost::dynamic_pointer_cast<Game>(load_game(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(take(), (Strings{"register:main", "register:beach"}));
    ASSERT_TRUE(back->current_scene());
    EXPECT_EQ(back->current_scene()->name(), "main");
    EXPECT_EQ(back->pending_scene()->name(), "beach");
    // The pending scene is registered on load but isn't in the scene list until it is switched in.
    ASSERT_EQ(back->scenes().size(), 1u);
    EXPECT_EQ(back->scenes()[0], back->current_scene()); // shared, not copied
    EXPECT_EQ(back->game_mode(), 1);
    EXPECT_EQ(back->points(), 420);
    EXPECT_FALSE(back->tutorial_enabled());

    // Older blocks: the version word and the fields added since are cut out.
    // A game without scenes starts its block with 3, then BaseGame's 0 and 0.
    auto empty = boost::make_shared<Game>();
    empty->set_game_mode(1);
    empty->set_points(9);
    empty->set_tutorial_enabled(false);
    const std::string plain = save_game(empty);
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // end the string after its first byte.
    const std::string head("\x03\0\0\0\0\0\0\0\0\0\0\0", 12);
    const std::size_t at = plain.find(head);
    ASSERT_NE(at, std::string::npos);
    struct Case
    {
        char version;
        // Bytes taken off the end of the block. The tail is 1 byte finished, 4 mode, 4 points and
        // 1 tutorial, so cutting 9 leaves finished, 5 also leaves the mode, and 1 drops just the
        // tutorial flag. Fields cut away must read as 0, 0 and true.
        std::size_t cut;
        std::int32_t mode, points;
        bool tutorial;
    };
    // finished, game mode 1, points 9, tutorial off: the end of the block,
    // whose length word stands right before its version word.
    const std::string tail("\x00\x01\0\0\0\x09\0\0\0\x00", 10);
    const std::size_t end = plain.find(tail, at) + tail.size();
    // If the tail isn't found, npos plus 10 wraps around to 9, so the check compares with that
    // same wrapped sum instead of plain npos.
    ASSERT_NE(end, std::string::npos + tail.size());
    std::int32_t length = 0;
    std::memcpy(&length, plain.data() + at - 4, 4);
    ASSERT_EQ(static_cast<std::size_t>(length), end - at);
    for (const Case& c : {Case{0, 9, 0, 0, true}, Case{1, 5, 1, 0, true}, Case{2, 1, 1, 9, true}}) {
        std::string old = plain;
        // Changing the lowest byte is enough, since the version word is stored low byte first and
        // its other bytes are zero.
        old[at] = c.version;
        old.erase(end - c.cut, c.cut);
        const std::int32_t shorter = length - static_cast<std::int32_t>(c.cut);
        // The length word must shrink with the block, so that it still ends where the remaining
        // fields end.
        std::memcpy(old.data() + at - 4, &shorter, 4);
        auto read = boost::dynamic_pointer_cast<Game>(load_game(old));
        // Printed as int because a char this small would show up as a control character.
        ASSERT_TRUE(read) << int(c.version);
        EXPECT_EQ(read->game_mode(), c.mode) << int(c.version);
        EXPECT_EQ(read->points(), c.points) << int(c.version);
        EXPECT_EQ(read->tutorial_enabled(), c.tutorial) << int(c.version);
    }
}

// A block newer than the game's own version is refused before anything of
// it is read, naming the block and the highest version read.
TEST_F(GameTest, ANewerBlockIsRefused)
{
    auto game = boost::make_shared<Game>();
    game->set_points(9);
    std::string bytes = save_game(game);
    const std::string head("\x03\0\0\0\0\0\0\0\0\0\0\0", 12);
    const std::size_t at = bytes.find(head);
    ASSERT_NE(at, std::string::npos);
    // One above the highest version the game writes, with the rest of the block left intact, so
    // the version alone causes the refusal.
    bytes[at] = 4;
    // Caught by hand rather than with a throw macro, so that the message text can be compared too.
    try {
        load_game(bytes);
        ADD_FAILURE() << "a version 4 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(error.what(), "Attempt to load a newer version (4) of io-block IO. The maximum supported "
                                   "loadable version: 3");
    }
}

TEST_F(GameTest, ASceneNameLeavingTheDataFoldersFailsTheRead)
{
    auto game = boost::make_shared<Game>();
    game->main_scene();
    std::string bytes = save_game(game);
    // The second "main" is the game's own list of names.
    const std::string name("\x04\0\0\0main", 8);
    const std::size_t first = bytes.find(name);
    const std::size_t second = bytes.find(name, first + 1);
    ASSERT_NE(second, std::string::npos);
    // Skips the 4-byte length word and swaps in a name of the same 4 characters, so every length
    // in the save stays valid and only the name is bad.
    bytes.replace(second + 4, 4, "../x");
    take();
    EXPECT_ANY_THROW(load_game(bytes));
    // Events from before the failure are allowed, but none may carry the bad name: it must be
    // rejected before it reaches a hook.
    for (const std::string& event : take())
        EXPECT_EQ(event.find(".."), std::string::npos) << event;
}

} // namespace game_object_test
