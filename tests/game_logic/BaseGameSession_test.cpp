/*
 * Checks how a game session starts, stops and updates games, hands its user's profile objects on,
 * and announces input handlers. The small subclasses here append a line to one shared journal from
 * their hooks, and the recording session also logs the attach and detach actions sent through its
 * dispatcher. A test drives the session, then takes the journal and compares the exact sequence,
 * so the expected lists state the order of calls the core classes keep. Taking the journal also
 * empties it, so where a test calls it matters as much as what it compares.
 */
#include "LogicTestObjects.h"

#include "game/core/BaseAction.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseInputHandler.h"
#include "game/core/BaseProfileObject.h"
#include "game/core/Dispatchers.h"
#include "game/core/User.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace logic_test;
using namespace orvel::kiln_game::logic;
using Strings = std::vector<std::string>;

namespace {

// Handlers are looked up by these ids, so the text has to match what the core classes send; with
// another spelling the handler would stay silent and the expected entries would be missing.
const ActionId attach_game("attach_game");
const ActionId detach_game("detach_game");
const ActionId attach_handler("attach_input_handler");
const ActionId detach_handler("detach_input_handler");

class NamedGame : public BaseGame
{
public:
    explicit NamedGame(const std::string& name = "game") : name(name) {}
    void activate() override
    {
        // Journalled before the base call, so this entry precedes whatever the base class sets off
        // in turn.
        journal().push_back(name + ".activate");
        BaseGame::activate();
    }
    void deactivate() override
    {
        journal().push_back(name + ".deactivate");
        BaseGame::deactivate();
    }
    void on_update(float) override { journal().push_back(name + ".update"); }
    void on_object_removed(const Entry&) override { journal().push_back(name + ".object_removed"); }
    std::string name;
};

class RecordingSession : public BaseGameSession
{
public:
    RecordingSession()
    {
        // Both casts are unchecked: the id alone tells which action type arrives, and a game
        // started in this session has to be a NamedGame. The start flag shows up as a suffix, so
        // start_game(first, true) gives "attach_game:first:open" and false gives no suffix.
        dispatcher().register_handler(attach_game, [](const BaseAction& a) {
            const auto& record = static_cast<const AttachGameAction&>(a);
            journal().push_back("attach_game:" + static_cast<NamedGame*>(record.game.get())->name +
                                (record.flag ? ":open" : ""));
        });
        dispatcher().register_handler(detach_game, [](const BaseAction& a) {
            const auto& record = static_cast<const ObjectAction&>(a);
            journal().push_back("detach_game:" + static_cast<NamedGame*>(record.object.get())->name);
        });
    }
    void on_user_changed() override { journal().push_back("session.user_changed"); }
    void on_update(float) override { journal().push_back("session.update"); }
    void on_game_started() override { journal().push_back("session.started"); }
    void on_game_stopping() override { journal().push_back("session.stopping"); }
};

class Profile : public BaseProfileObject
{
public:
    Profile() = default;
    explicit Profile(const std::string& name) : BaseProfileObject(name) {}
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    void on_update(float) override { journal().push_back(name() + ".update"); }
    void on_attached() override { journal().push_back(name() + ".attached"); }
    void on_detached() override { journal().push_back(name() + ".detached"); }
};

class Handler : public BaseInputHandler
{
public:
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    void on_cursor_moved(bool handled) override
    {
        journal().push_back("moved " + std::to_string(position().x) + "," + std::to_string(position().y) +
                            (handled ? " handled" : ""));
    }
    void on_mouse_down(bool) override { journal().push_back("down"); }
    void on_mouse_up(bool) override { journal().push_back("up"); }
};

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override { journal().clear(); }
    void TearDown() override { journal().clear(); }
    // Returns what was journalled since the last call and leaves the journal empty, so each
    // comparison covers one step. Called with its result dropped, it discards setup events.
    Strings take()
    {
        Strings events = journal();
        journal().clear();
        return events;
    }
};

} // namespace

TEST_F(SessionTest, StartingASecondGameStopsTheFirstOne)
{
    RecordingSession session;
    auto first = boost::make_shared<NamedGame>("first");
    auto second = boost::make_shared<NamedGame>("second");
    session.start_game(first, true);
    EXPECT_EQ(take(), (Strings{"attach_game:first:open", "first.activate", "session.started"}));
    EXPECT_TRUE(session.running());
    EXPECT_EQ(first->owner(), &session);
    session.start_game(second, false);
    // The first game is stopped completely, including its detach action, before the second is
    // attached. The stopping hook runs while the old game is still active; the started hook runs
    // last, once the new one is active.
    EXPECT_EQ(take(), (Strings{"session.stopping", "first.deactivate", "detach_game:first", "attach_game:second",
                               "second.activate", "session.started"}));
    EXPECT_EQ(first->owner(), nullptr);
    EXPECT_EQ(session.game(), second);
    session.stop_game();
    session.stop_game(); // nothing without a game
    EXPECT_EQ(take(), (Strings{"session.stopping", "second.deactivate", "detach_game:second"}));
    EXPECT_FALSE(session.game());
    EXPECT_FALSE(session.running());
}

TEST_F(SessionTest, UpdateDrivesGameScenesObjectsAndProfile)
{
    RecordingSession session;
    auto game = boost::make_shared<NamedGame>();
    auto scene = boost::make_shared<RecordingScene>("town");
    auto a = make("a");
    scene->add_object(a);
    game->add_object(scene); // no session yet: activated when the game starts
    auto user = boost::make_shared<User>(L"Ann", "0");
    user->add_object(boost::make_shared<Profile>("p2"));
    user->add_object(boost::make_shared<Profile>("p1"));
    user->add_object(boost::make_shared<Profile>("p1")); // first one kept
    EXPECT_EQ(user->objects().size(), 2u);
    session.set_user(user);
    // p2 was added before p1, yet p1 is attached first: the user keeps its objects in name order,
    // not in order of insertion. They attach only after the session's own user hook has run.
    EXPECT_EQ(take(), (Strings{"a.added", "scene.object_added:a", "session.user_changed", "p1.attached", "p2.attached"}));

    session.start_game(game, false);
    take();
    session.update(0.25f);
    // The order goes from the inside out: scene objects start and update, then the game's own
    // hook, then the profile objects by name, then the session.
    EXPECT_EQ(take(), (Strings{"a.start", "a.update", "game.update", "p1.update", "p2.update", "session.update"}));
    // A negative state stops the game's updates, not the profile's or the session's.
    game->set_state(-1);
    EXPECT_FALSE(game->is_running());
    session.update(0.25f);
    EXPECT_EQ(take(), (Strings{"p1.update", "p2.update", "session.update"}));

    // The same user again: detached, then attached again.
    session.set_user(user);
    EXPECT_EQ(take(), (Strings{"p1.detached", "p2.detached", "session.user_changed", "p1.attached", "p2.attached"}));
    session.set_user({});
    EXPECT_EQ(take(), (Strings{"p1.detached", "p2.detached", "session.user_changed"}));
    // The user still holds p1, so the object lives on; only its link to the session is cleared.
    EXPECT_EQ(user->object("p1")->session(), nullptr);

    // The accessors reach the session's bus from an object.
    EXPECT_EQ(&object_dispatcher(*a), &session.dispatcher());
    EXPECT_EQ(owner(*game), &session);
    EXPECT_EQ(owner(*scene), game.get());
    EXPECT_EQ(owner(*a), scene.get());
    session.stop_game();
    // Once the game is stopped, the chain from object through scene and game no longer ends at a
    // session, so the lookup throws instead of giving a dispatcher.
    EXPECT_THROW(object_dispatcher(*a), std::logic_error);
}

TEST_F(SessionTest, ScenesMoveAndReadReplacesThem)
{
    RecordingSession session;
    auto game = boost::make_shared<NamedGame>();
    session.start_game(game, false);
    auto town = boost::make_shared<RecordingScene>("town");
    auto lake = boost::make_shared<RecordingScene>("lake");
    town->add_object(make("a"));
    game->add_object(town);
    game->add_object(lake);
    EXPECT_TRUE(town->active()); // added to a game with a session: activated
    game->add_object(town);      // already held: moved to the end
    EXPECT_EQ(game->scenes(), (std::vector<BaseGame::Entry>{lake, town}));
    auto stranger = boost::make_shared<RecordingScene>("x");
    EXPECT_FALSE(game->remove_object(stranger.get()));

    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.set_exceptions(13);
        out.write_header();
        game->write(out);
    }
    // Drops the events of the setup and of the move above, which also journalled a removal, so the
    // counts below come from the read alone.
    take();
    std::stringbuf in_buf(buf.str());
    orvel::io::IStream in(&in_buf);
    in.set_exceptions(13);
    in.read_header();
    game->read(in);
    const Strings events = take();
    // The held scenes were removed with their hooks (deactivated, since the game has a session).
    EXPECT_EQ(std::count(events.begin(), events.end(), "game.object_removed"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.deactivate"), 1);
    EXPECT_EQ(town->owner(), nullptr);
    ASSERT_EQ(game->scenes().size(), 2u);
    // Index 1 is the town because the move left the order lake, town, and writing and reading keep
    // it. This is a new object, not the one the test still holds.
    auto* read_town = static_cast<BaseScene*>(game->scenes()[1].get());
    EXPECT_EQ(read_town->name(), "town");
    EXPECT_TRUE(read_town->active());
    EXPECT_EQ(read_town->owner(), game.get());
    ASSERT_EQ(read_town->objects().size(), 1u);
    session.stop_game();
}

TEST_F(SessionTest, DestroyingASessionSendsNoDetach)
{
    auto game = boost::make_shared<NamedGame>();
    {
        RecordingSession session;
        session.start_game(game, false);
        take();
    }
    // Overrides in RecordingSession can't run from a base class destructor, but the game's
    // deactivate entry and the detach handler's entry could still appear. An empty journal
    // therefore shows that neither took place.
    EXPECT_EQ(take(), (Strings{}));
    EXPECT_EQ(game->owner(), nullptr);
}

TEST_F(SessionTest, InputHandlersAnnounceThemselvesWhileActive)
{
    RecordingSession session;
    std::vector<BaseInputHandler*> attached;
    session.dispatcher().register_handler(attach_handler, [&](const BaseAction& a) {
        attached.push_back(static_cast<const InputHandlerAction&>(a).handler);
    });
    session.dispatcher().register_handler(detach_handler, [&](const BaseAction& a) {
        auto* handler = static_cast<const InputHandlerAction&>(a).handler;
        // Needs an earlier attach of the same handler, because erase must be given an existing
        // element.
        attached.erase(std::find(attached.begin(), attached.end(), handler));
    });
    auto game = boost::make_shared<NamedGame>();
    auto scene = boost::make_shared<BaseScene>("town");
    auto handler = boost::make_shared<Handler>();
    scene->add_object(handler);
    game->add_object(scene);
    session.start_game(game, false);
    ASSERT_EQ(attached, (std::vector<BaseInputHandler*>{handler.get()}));
    take();
    handler->move_to({3, 4}, false);
    handler->mouse_down(false);
    handler->mouse_up(true);
    handler->key_down(13); // empty by default
    handler->move_to({5, 6}, true);
    // Only moves record the handled flag, so mouse_up(true) still gives a plain "up", and key_down
    // leaves no entry.
    EXPECT_EQ(take(), (Strings{"moved 3,4", "down", "up", "moved 5,6 handled"}));
    session.stop_game();
    EXPECT_TRUE(attached.empty());
}

namespace {

// A town that holds its input handler itself and takes it out when it
// leaves its game, as the first layer's town scene does.
class HandlerTown : public BaseScene
{
public:
    HandlerTown() : BaseScene("town") {}
    void on_removed() override
    {
        BaseScene::on_removed();
        if (handler)
            remove_object(handler.get());
    }
    // This second reference keeps the handler alive after the scene lets go of it. Creating it
    // does not put it in the scene; that takes a separate add_object call.
    boost::shared_ptr<Handler> handler = boost::make_shared<Handler>();
};

} // namespace

// A session that goes without stopping its game (the program leaving on an
// exception from a game that failed to start) leaves the game's town
// active; the game's destructor, removing the town and its handler, must
// neither throw nor tell a session that is gone.
TEST_F(SessionTest, AGameOutlivingItsSessionIsDestroyedWithoutThrowing)
{
    auto game = boost::make_shared<NamedGame>();
    auto town = boost::make_shared<HandlerTown>();
    town->add_object(town->handler);
    game->add_object(town);
    {
        RecordingSession session;
        session.start_game(game, false);
    }
    // The case depends on this: had the town been deactivated with the session, destroying the
    // game would no longer exercise the removal of an active scene.
    ASSERT_TRUE(town->active());
    take();
    EXPECT_NO_THROW(game.reset());
    EXPECT_EQ(town->handler->scene(), nullptr);
    EXPECT_EQ(town->owner(), nullptr);
}
