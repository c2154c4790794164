// The duel opponents object in a first-layer game: its lists per game mode,
// the order of opponents, its saved block, the preload of the duel's
// resources with a recording loader (stopped and joined on an early close)
// and opening and closing the duel screen with the modal state and music.
#include "sun_vale/duel/DuelTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelResourceLoading.h"
#include "sun_vale/duel/DuelScreenView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskLookups.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace duel_test;
namespace logic = orvel::kiln_game::logic;

// Opponent a has a full casual record, b to e are empty to show the defaults, and the hardcore
// part gives a only a prize, so a value borrowed from the other mode would show. The strategy text
// has uneven spaces and a repeated spell on purpose.
const char* opponents_town()
{
    return R"xml(<root><scenes><town><duel_opponents opponents="a; b; c; d; e" special_opponents="boss" cycle_to="2">
  <casual>
    <regular><a win_prize="50" magic_units="40" morale="30" discipline="20" charm="-5" intellect="10" strategy="bolt; shield ;bolt"/>
      <b/><c/><d/><e/></regular>
    <special><boss win_prize="500" strategy="doom"/></special>
  </casual>
  <hardcore><regular><a win_prize="75"/></regular></hardcore>
</duel_opponents></town></scenes></root>)xml";
}

// What the preload and the release asked for; a load may wait for the
// object to ask it to stop.
class RecordingLoading : public sv::DuelResourceLoading
{
public:
    // Runs on the preload's thread while the test thread goes on. The path is noted before any
    // waiting or failing, so an attempt that fails is counted as well.
    void load(const std::string& path) override
    {
        {
            // The lock covers the push alone. Held through the wait below, it would block loads()
            // on the test thread, which must see the first path before it asks for the stop, and
            // neither thread would get any further.
            std::lock_guard<std::mutex> lock(mutex);
            loaded.push_back(path);
        }
        // Returns normally once the stop is requested, so whether another load follows depends on
        // the object checking the request between loads. Without a stop_source there is no
        // waiting.
        if (wait_for_stop && stop_source)
            while (!stop_source->preload_stop_requested())
                std::this_thread::yield();
        if (fail)
            throw std::runtime_error("cannot read " + path);
    }
    void release(const std::string& path) override { released.push_back(path); }
    // Hands out a copy made under the lock, since the preload may still be adding paths while the
    // caller compares them.
    std::vector<std::string> loads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return loaded;
    }

    std::mutex mutex;
    std::vector<std::string> loaded;
    std::vector<std::string> released;
    // Atomic because the test thread sets the two switches and the preload's thread reads them.
    std::atomic<bool> wait_for_stop{false};
    std::atomic<bool> fail{false};
    // Not owned; add_duel sets it before the object joins the scene, so it is in place before a
    // preload can begin.
    const sv::DuelOpponentsSceneObject* stop_source = nullptr;
};

class TestDuelOpponents : public sv::DuelOpponentsSceneObject
{
public:
    // Gives the same recorder at each call, so the record runs on over several preloads and
    // releases of one object.
    boost::shared_ptr<sv::DuelResourceLoading> resource_loading() override { return loading; }
    boost::shared_ptr<RecordingLoading> loading = boost::make_shared<RecordingLoading>();
};

// Both a control that can be attached and the view the object asks whether it has closed; a test
// closes the screen by setting the flag.
class FakeDuelScreen : public orvel::kiln::Control, public sv::DuelScreenView
{
public:
    bool closed() const override { return is_closed; }
    bool is_closed = false;
};

// Keeps the modes in the order they were set, so a test sees the switch to the duel's music and
// the one back.
class RecordingMusic : public sv::MusicSwitcher
{
public:
    void set_mode(std::int32_t new_mode) override { modes.push_back(new_mode); }
    std::vector<std::int32_t> modes;
};

class DuelOpponentsTest : public ::testing::Test
{
protected:
    DuelOpponentsTest()
    {
        std::filesystem::create_directories("data/game/levels/town/gui/windows/duel");
        // The attribute names, not their empty values, become the resources to load: back gives
        // gui/windows/duel/back. Their order here is the order of loading.
        test_files::write_file("data/game/levels/town/gui/windows/duel/common.xml",
                               "<root><delay_load_objects back=\"\" frame=\"\" anim=\"\"/></root>");
        session->set_music_switcher(music);
        session->start_game(game, false);
        // Enabled input is what makes the game idle for the object; with it off, neither the lists
        // are read nor a loaded duel reopened.
        game->set_input_enabled(true);
        auto& bus = session->dispatcher();
        bus.register_handler(logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
            // The cast is unchecked and relies on this id being sent with an AttachControlEvent.
            const auto& attach = static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
            events.push_back("attach:" + std::to_string(attach.container) + "," +
                             std::to_string(attach.order));
        });
        // The handlers outlive the loop, so id is captured by value; it points to a string
        // literal, which lasts as long as the program.
        for (const char* id : {"push_modal_state", "pop_modal_state"})
            bus.register_handler(logic::ActionId(id),
                                 [this, id](const logic::BaseAction&) { events.push_back(id); });
        // The maker is shared by the whole program. The fixture keeps the screen it made, so a
        // test can close it, and a null screen proves that none was asked for.
        sv::duel_screen_maker() = [this](sv::Scene*) {
            screen = boost::make_shared<FakeDuelScreen>();
            return screen;
        };
    }
    ~DuelOpponentsTest() override
    {
        // The maker holds a pointer to this fixture, so it has to be cleared before the fixture
        // goes, or a later test could call into a destroyed object.
        sv::duel_screen_maker() = {};
        // Scenes go while the game and the session still exist, because an object stops and joins
        // its preload as it is removed. Taking the front one each time suits a list that shrinks.
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        session->stop_game();
    }

    // A town with the object (a new one unless given), its lists read at
    // its first idle update.
    boost::shared_ptr<TestDuelOpponents> add_duel(std::int32_t mode = 0,
                                                  boost::shared_ptr<TestDuelOpponents> duel = {})
    {
        // The mode has to be set before the update below, which picks the casual or the hardcore
        // lists by it.
        game->set_game_mode(mode);
        scene = boost::make_shared<sv::Scene>("town");
        game->add_object(scene);
        if (!duel)
            duel = boost::make_shared<TestDuelOpponents>();
        duel->loading->stop_source = duel.get();
        scene->add_object(duel);
        // Reads the lists only if input is enabled; a test that turns it off beforehand gets an
        // object with empty lists.
        duel->on_update(0.0f);
        return duel;
    }
    // Keeps updating as frames would until the preload has ended, well or badly. There is no time
    // limit, so the loader must not be set to wait for a stop here.
    static void finish_preload(sv::DuelOpponentsSceneObject& duel)
    {
        while (duel.preload_running()) {
            duel.on_update(0.0f);
            std::this_thread::yield();
        }
    }

    // Declared first and so destroyed last: the parameters are there for as long as the objects
    // below.
    DuelWorld world{opponents_town()};
    boost::shared_ptr<sv::GameSession> session = boost::make_shared<sv::GameSession>("profiles");
    boost::shared_ptr<RecordingMusic> music = boost::make_shared<RecordingMusic>();
    boost::shared_ptr<sv::Game> game = boost::make_shared<sv::Game>();
    boost::shared_ptr<sv::Scene> scene;
    boost::shared_ptr<FakeDuelScreen> screen;
    std::vector<std::string> events;
};

TEST_F(DuelOpponentsTest, CasualListsWithTheirRecordsAndDefaults)
{
    const auto duel = add_duel(0);
    ASSERT_TRUE(duel->lists_read());
    EXPECT_EQ(duel->opponent_names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(duel->special_opponent_names, std::vector<std::string>{"boss"});
    EXPECT_EQ(duel->cycle_to, 2u);
    const auto& a = *duel->opponents.at("a");
    EXPECT_FLOAT_EQ(a.win_prize, 50.0f);
    EXPECT_FLOAT_EQ(a.magic_units, 40.0f);
    EXPECT_FLOAT_EQ(a.charm, -5.0f);
    // The text is split at semicolons and trimmed, and repeats stay, because a strategy is a
    // sequence of casts: "bolt; shield ;bolt" gives three entries.
    EXPECT_EQ(a.strategy, (std::vector<std::string>{"bolt", "shield", "bolt"}));
    // An empty record is still a record: b gets the default prize of 100 and no strategy.
    EXPECT_FLOAT_EQ(duel->opponents.at("b")->win_prize, 100.0f);
    EXPECT_TRUE(duel->opponents.at("b")->strategy.empty());
    ASSERT_TRUE(duel->find_opponent("boss"));
    EXPECT_FLOAT_EQ(duel->find_opponent("boss")->win_prize, 500.0f);
    // The lookup covers the special opponents only, so a regular name is not found although its
    // record exists.
    EXPECT_FALSE(duel->find_opponent("a"));
    // An edit of the strategy is split again.
    catalogue_test::Town::edit("root/scenes/town/duel_opponents/casual/regular/a", "strategy", "zap");
    // The record is changed in place, which is why the reference taken before the edit shows the
    // new strategy.
    EXPECT_EQ(a.strategy, std::vector<std::string>{"zap"});
}

TEST_F(DuelOpponentsTest, AHardcoreGameReadsItsOwnParameters)
{
    const auto duel = add_duel(1);
    EXPECT_FLOAT_EQ(duel->opponents.at("a")->win_prize, 75.0f);
    // The casual strategy of a does not carry over to a mode whose record has none.
    EXPECT_TRUE(duel->opponents.at("a")->strategy.empty());
    // A mode number without a word of its own gives a fixed text instead of failing.
    EXPECT_EQ(sv::DuelOpponentsSceneObject::mode_word(7), "unknown_game_mode");
}

TEST_F(DuelOpponentsTest, ListsWaitForAnIdleGame)
{
    // Has to come before add_duel, whose own update would otherwise read the lists.
    game->set_input_enabled(false);
    const auto duel = add_duel(0);
    EXPECT_FALSE(duel->lists_read());
    EXPECT_TRUE(duel->opponent_names.empty());
    game->set_input_enabled(true);
    duel->on_update(0.0f);
    EXPECT_EQ(duel->opponent_count(), 5u);
}

TEST_F(DuelOpponentsTest, RegularOpponentsCycleBackToCycleTo)
{
    const auto duel = add_duel();
    std::vector<std::int32_t> seen;
    // Nine steps cover the first pass of five, a whole second pass of 2, 3, 4 and the start of a
    // third, so a return to 0 on any later pass would show.
    for (int i = 0; i < 9; ++i) {
        seen.push_back(duel->regular_index);
        duel->advance_regular_opponent();
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 2, 3, 4, 2}));
}

TEST_F(DuelOpponentsTest, ACycleToPastTheListKeepsToTheLastOpponent)
{
    // The five opponents have positions 0 to 4. A cycle_to of 4 repeats the last one by itself,
    // and 5 or 700 is brought down to the same place, so the position never leaves the list.
    const struct
    {
        const char* cycle_to;
        std::vector<std::int32_t> order;
    } cases[] = {
        {"4", {0, 1, 2, 3, 4, 4, 4}},   {"5", {0, 1, 2, 3, 4, 4, 4}},
        {"700", {0, 1, 2, 3, 4, 4, 4}},
        {"0", {0, 1, 2, 3, 4, 0, 1}},   {"-1", {0, 1, 2, 3, 4, 0, 1}}, // an unsigned value's negative text reads as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycle_to);
        const auto duel = add_duel();
        // Edited after the lists were read, so the object has to use the new value at its next
        // advance.
        catalogue_test::Town::edit("root/scenes/town/duel_opponents", "cycle_to", c.cycle_to);
        std::vector<std::int32_t> seen;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            seen.push_back(duel->regular_index);
            EXPECT_TRUE(duel->has_opponent());
            duel->advance_regular_opponent();
        }
        EXPECT_EQ(seen, c.order);
        // Takes the town out so that the next case can add a fresh one whose position starts at 0.
        game->remove_object(scene.get());
    }
}

// A saved position is read before the lists are: once they are, a position
// past its list comes back inside it.
TEST_F(DuelOpponentsTest, ASavedPositionOutsideItsListIsBroughtBackInside)
{
    // With five regular names, 4 stays, while 5 and everything above go to cycle_to, 2, and
    // negative values go to 0. The one special name allows only 0; 1, 7 and -9 all become -1,
    // which means no special opponent.
    const struct
    {
        std::int32_t regular;
        std::int32_t special;
        std::int32_t regular_after;
        std::int32_t special_after;
    } cases[] = {
        {3, -1, 3, -1},  {4, 0, 4, 0},  {5, -1, 2, -1}, {2000000000, -1, 2, -1},
        {-4, -1, 0, -1}, {0, 1, 0, -1}, {1, -9, 1, -1}, {2147483647, 7, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.regular) + "/" + std::to_string(c.special));
        // Belongs to no scene and has no lists, so it writes the positions unchanged, however far
        // out they are.
        sv::DuelOpponentsSceneObject saved;
        saved.regular_index = c.regular;
        saved.special_index = c.special;
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { saved.write(out); });
        auto read = boost::make_shared<TestDuelOpponents>();
        ASSERT_EQ(catalogue_test::load_into(*read, bytes), "");
        // The lists are read inside add_duel, and that is the moment when the loaded positions are
        // corrected.
        const auto duel = add_duel(0, read);
        EXPECT_EQ(duel->regular_index, c.regular_after);
        EXPECT_EQ(duel->special_index, c.special_after);
        EXPECT_TRUE(duel->has_opponent());
        game->remove_object(scene.get());
    }
}

TEST_F(DuelOpponentsTest, WithoutAnOpponentNoDuelOpens)
{
    const auto duel = add_duel();
    catalogue_test::Town::edit("root/scenes/town/duel_opponents", "opponents", "");
    ASSERT_EQ(duel->opponent_count(), 0u);
    EXPECT_FALSE(duel->has_opponent());
    // With nobody to move to, the position has to stay at 0 and not depend on the size of an empty
    // list.
    duel->advance_regular_opponent();
    EXPECT_EQ(duel->regular_index, 0);
    ASSERT_NO_THROW(duel->open_duel_screen());
    EXPECT_FALSE(screen);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(music->modes.empty());
    // A duel already in progress keeps its sides and still opens.
    duel->duel_state.duel_active = true;
    // The sides are already in the saved state, so no name from the list is needed.
    duel->open_duel_screen();
    EXPECT_TRUE(screen);
}

TEST_F(DuelOpponentsTest, ASpecialOpponentTakesOverTheListInUse)
{
    const auto duel = add_duel();
    duel->select_special_opponent("boss");
    EXPECT_EQ(duel->special_index, 0);
    EXPECT_EQ(duel->opponent_count(), 1u);
    EXPECT_EQ(duel->opponent_name_at(0), "boss");
    // While a special opponent is in use, an advance leaves the regular position alone, so the
    // regular order goes on later where it was.
    duel->advance_regular_opponent();
    EXPECT_EQ(duel->regular_index, 0);
    // Found through the scene by interface, the way code that does not know the concrete object
    // would reach it; it must report the special list, not the regular one.
    const sv::DuelStanding* standing = sv::find_duel_standing(*scene);
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->opponents_in_use(), std::vector<std::string>{"boss"});
    EXPECT_EQ(standing->current_position(), 0);
    // Caught by hand because the message is checked along with the type.
    try {
        duel->opponent_name_at(1);
        FAIL() << "no error past the end";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    for (const char* name : {"", "nobody"}) {
        // Chosen again for each name, so that the second name also has a special opponent to clear
        // and does not pass just because the first one cleared it.
        duel->select_special_opponent("boss");
        duel->select_special_opponent(name);
        EXPECT_EQ(duel->special_index, -1) << name;
        EXPECT_EQ(duel->opponent_count(), 5u);
    }
}

TEST_F(DuelOpponentsTest, TheBlockKeepsTheOrderAndTheDuel)
{
    const auto duel = add_duel();
    duel->regular_index = 3;
    duel->special_index = 0;
    duel->duel_state.duel_active = true;
    duel->duel_state.round = 2;
    duel->duel_state.opponent = side_with("c", {{"morale", 7}});
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { duel->write(out); });
    sv::DuelOpponentsSceneObject read;
    // The reader is in no scene, so its lists stay unread and the positions come back exactly as
    // written.
    EXPECT_EQ(catalogue_test::load_into(read, bytes), "");
    EXPECT_EQ(read.regular_index, 3);
    EXPECT_EQ(read.special_index, 0);
    EXPECT_TRUE(read.duel_state.duel_active);
    EXPECT_EQ(read.duel_state.round, 2);
    EXPECT_EQ(read.duel_state.opponent.name, "c");

    // Version 0 ends before the special index.
    const std::string old = logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        // This is the regular position. The duel state follows directly, where a version 1 block
        // also has a special index to read back.
        out.write_raw32(std::int32_t{4});
        sv::write_duel_state(out, sv::DuelState{});
    });
    sv::DuelOpponentsSceneObject older;
    EXPECT_EQ(catalogue_test::load_into(older, old), "");
    EXPECT_EQ(older.regular_index, 4);
    // A block without the special index must load as having no special opponent, not as position
    // 0, which would choose boss.
    EXPECT_EQ(older.special_index, -1);
    // A block from version 2 is refused with an error text instead of being read by the rules of
    // version 1.
    EXPECT_EQ(catalogue_test::load_into(older, catalogue_test::header_only(2)),
              catalogue_test::newer_text(2, 1));
}

TEST_F(DuelOpponentsTest, PreloadAtTheStadiumAndReleaseAfterLeaving)
{
    const auto duel = add_duel();
    // An idle update away from the stadium must not start loading.
    duel->on_update(0.0f);
    EXPECT_FALSE(duel->preload_running());
    scene->current_building = "stadion";
    duel->on_update(0.0f);
    finish_preload(*duel);
    EXPECT_TRUE(duel->delay_loaded());
    const std::vector<std::string> paths{"gui/windows/duel/back", "gui/windows/duel/frame",
                                         "gui/windows/duel/anim"};
    EXPECT_EQ(duel->delay_load_objects, paths);
    EXPECT_EQ(duel->loading->loads(), paths);
    duel->on_update(0.0f);
    EXPECT_FALSE(duel->preload_running()); // loaded: not started again
    // An empty building name means the hero has left, and the next update releases each path that
    // was loaded, in the same order.
    scene->current_building.clear();
    duel->on_update(0.0f);
    EXPECT_FALSE(duel->delay_loaded());
    EXPECT_EQ(duel->loading->released, paths);
}

TEST_F(DuelOpponentsTest, AFailedPreloadWaitsForTheHerosNextVisit)
{
    const auto duel = add_duel();
    duel->loading->fail = true;
    scene->current_building = "stadion";
    // Each pass would start a new attempt if a failure were simply forgotten; twenty of them make
    // a retry on every frame plain to see.
    for (int frame = 0; frame < 20; ++frame) {
        duel->on_update(0.0f);
        finish_preload(*duel);
    }
    // The first path throws and ends the attempt, so the other two are never asked for and the
    // count is 1, not 3.
    EXPECT_EQ(duel->loading->loads().size(), 1u) << "one attempt while the hero stays";
    EXPECT_TRUE(duel->preload_failed());
    EXPECT_FALSE(duel->delay_loaded());
    scene->current_building.clear();
    // Seeing the hero away is what clears the failure; this update starts nothing.
    duel->on_update(0.0f);
    EXPECT_FALSE(duel->preload_failed());
    EXPECT_FALSE(duel->preload_running());
    duel->loading->fail = false;
    scene->current_building = "stadion";
    duel->on_update(0.0f);
    finish_preload(*duel);
    EXPECT_TRUE(duel->delay_loaded());
    // One path from the failed attempt and all three from the good one.
    EXPECT_EQ(duel->loading->loads().size(), 4u);
}

TEST_F(DuelOpponentsTest, AnEarlyCloseStopsThePreloadBetweenLoadsAndJoinsIt)
{
    const auto duel = add_duel();
    duel->loading->wait_for_stop = true;
    scene->current_building = "stadion";
    duel->on_update(0.0f);
    ASSERT_TRUE(duel->preload_running());
    // Waits until the thread is inside its first load. A close before that could stop the preload
    // with nothing loaded, and the check for exactly one path would fail by chance.
    while (duel->loading->loads().empty())
        std::this_thread::yield();
    // Removal asks the thread to stop and waits for it. The test's own pointer keeps the object
    // alive, so its state can still be looked at afterwards.
    scene->remove_object(duel.get());
    EXPECT_FALSE(duel->preload_running());
    EXPECT_FALSE(duel->delay_loaded());
    // The stop lets the load in hand finish but no second one begin.
    EXPECT_EQ(duel->loading->loads(), std::vector<std::string>{"gui/windows/duel/back"});
    EXPECT_TRUE(duel->opponent_names.empty());
}

TEST_F(DuelOpponentsTest, OpeningAttachesPushesAndPlaysTheDuelMusicClosingUndoesIt)
{
    const auto duel = add_duel();
    // The hero is not at the stadium, so no preload has run; the call has to load all three
    // resources before it returns.
    duel->open_duel_screen(); // waits for a preload of its own
    EXPECT_FALSE(duel->preload_running());
    EXPECT_TRUE(duel->delay_loaded());
    EXPECT_EQ(duel->loading->loads().size(), 3u);
    ASSERT_TRUE(screen);
    EXPECT_EQ(duel->duel_control(), screen);
    const sv::DuelWindow* window = sv::find_duel_window(*scene);
    ASSERT_TRUE(window); // the tasks wait for it before finishing a set
    EXPECT_TRUE(window->duel_window_open());
    // The order matters: the screen is attached before the modal state is pushed, and each happens
    // once.
    EXPECT_EQ(events, (std::vector<std::string>{"attach:2,0", "push_modal_state"}));
    EXPECT_EQ(music->modes, std::vector<std::int32_t>{4});
    duel->on_update(0.0f);
    EXPECT_EQ(events.size(), 2u); // still open
    // Closing the screen only changes its flag; the object notices at its next update and then
    // undoes the opening.
    screen->is_closed = true;
    duel->on_update(0.0f);
    EXPECT_EQ(events.back(), "pop_modal_state");
    EXPECT_FALSE(duel->duel_control());
    EXPECT_FALSE(window->duel_window_open());
    EXPECT_FALSE(duel->delay_loaded());
    EXPECT_EQ(duel->loading->released.size(), 3u);
    EXPECT_EQ(music->modes, (std::vector<std::int32_t>{4, 3}));
}

TEST_F(DuelOpponentsTest, ALoadedDuelReopensAtTheFirstIdleUpdate)
{
    const auto duel = add_duel();
    duel->duel_state.duel_active = true;
    game->set_input_enabled(false);
    // An active duel in the loaded state only leaves a request here, because the game is not idle
    // yet.
    duel->on_ready();
    EXPECT_TRUE(duel->open_requested());
    // The request has to survive updates that cannot serve it.
    duel->on_update(0.0f);
    EXPECT_FALSE(screen);
    game->set_input_enabled(true);
    duel->on_update(0.0f);
    EXPECT_FALSE(duel->open_requested());
    EXPECT_TRUE(screen);
}

TEST_F(DuelOpponentsTest, WithoutAScreenMakerNoDuelOpens)
{
    // Cleared after the fixture had set it. Opening must then leave no trace: a modal state pushed
    // without a screen would have nothing to close it.
    sv::duel_screen_maker() = {};
    const auto duel = add_duel();
    duel->open_duel_screen();
    EXPECT_FALSE(duel->duel_control());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(music->modes.empty());
}

} // namespace
