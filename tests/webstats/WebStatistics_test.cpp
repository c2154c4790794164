/*
 * Exercises the statistics service without an upload server: escaping, the saved state, the
 * counters stamped on events and the limit on the queue. Most tests build a service with make(),
 * start it on the test's own state file and compare queued_events() with text built by event().
 * Destroying or finishing a started service posts "#exit" and saves, so a second service on the
 * same file plays the next run of the program. Elapsed time comes from hold_timers(), whose second
 * argument is in milliseconds, and is counted at tick().
 */
#include "WebStatsFixture.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace webstats_test {
namespace {

using Events = std::vector<std::string>;

// Leaves the queue and the once list at their defaults, so a test adds just what it needs. A
// started service counts one session on: a saved 2 becomes 3.
WebStatisticsState known_state(std::int32_t session, std::int64_t total)
{
    WebStatisticsState state;
    state.user_id = "0123456789abcdef";
    state.session = session;
    state.total = total;
    return state;
}

// Matches the end of each event, so the counters in front do not matter: "#hour" matches
// "session=2&game=0&stime=1&gtime=0&value=#hour". The size check keeps e.size() - value.size()
// from wrapping round on a shorter event.
size_t count_of(const Events& events, const std::string& value)
{
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
        return e.size() >= value.size() && e.compare(e.size() - value.size(), value.size(), value) == 0;
    }));
}

TEST(WebStatisticsEscape, KeepsOnlyUnreservedCharacters)
{
    const struct
    {
        // A std::string rather than a char pointer, since one case holds a zero byte and is built
        // with its length.
        std::string value;
        std::string escaped;
    } cases[] = {
        {"AZaz09~!*()'", "AZaz09~!*()'"},
        {"a&b=c", "a%26b%3dc"},
        {"two words", "two%20words"},
        {"1.0-beta_x", "1%2e0%2dbeta%5fx"},
        {"%+#/?", "%25%2b%23%2f%3f"},
        {std::string("\xc3\xa9\x00\x7f", 4), "%c3%a9%00%7f"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebStatistics::escape(c.value), c.escaped) << c.value;
}

TEST(WebStatisticsHardware, DescribesThisMachine)
{
    const std::string text = WebStatistics::hardware_text();
    EXPECT_EQ(text.rfind("#hardware&lx=", 0), 0u) << text;
    for (const char* field : {"&ly=", "&mem=", "&cores=", "&os=6.1"})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
    EXPECT_EQ(text.find("&mem=0&"), std::string::npos) << text;
}

TEST_F(WebStatsTest, FirstStartMakesAUserAndSavesAtOnce)
{
    auto ws = make();
    // Posted before start(), so it is stamped with session 0 and comes ahead of "#start".
    ws->post_event("early");
    ws->start(state_file);
    const std::string id = ws->user_id();
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ws->session(), 1);
    EXPECT_EQ(ws->queued_events(),
              (Events{event(0, 0, 0, 0, "early"), event(1, 0, 0, 0, "#start"), event(1, 0, 0, 0, hardware)}));
    EXPECT_EQ(saved().user_id, id);
    EXPECT_NE(log.text().find("[orvel.ws] User id: " + id + "\n"), std::string::npos);
}

TEST_F(WebStatsTest, StateSurvivesRestartsAndHardwareIsPostedOncePerChange)
{
    std::string id;
    {
        auto ws = make();
        ws->start(state_file);
        id = ws->user_id();
        ws->post_event("a");
    } // the destructor finishes: "#exit", then the state is saved
    const Events first = {event(1, 0, 0, 0, "#start"), event(1, 0, 0, 0, hardware), event(1, 0, 0, 0, "a"),
                          event(1, 0, 0, 0, "#exit")};
    EXPECT_EQ(saved().queue, std::list<std::string>(first.begin(), first.end()));

    {
        auto ws = make();
        // Posted before the saved state is loaded: kept, after the saved events.
        ws->post_event("early");
        ws->start(state_file);
        EXPECT_EQ(ws->user_id(), id);
        EXPECT_EQ(ws->session(), 2);
        Events expected = first;
        expected.push_back(event(0, 0, 0, 0, "early"));
        expected.push_back(event(2, 0, 0, 0, "#start"));
        // No hardware event follows this "#start": the text is the same as in the first run.
        EXPECT_EQ(ws->queued_events(), expected);
        ws->finish();
    }

    // A changed text is posted even though an earlier one is remembered in the saved once list.
    // Both events are then in the queue, the old one still unsent, and the once list grows to two.
    hardware = "#hardware&lx=800&ly=600&mem=2048&cores=4&os=6.1";
    auto ws = make();
    ws->start(state_file);
    EXPECT_EQ(ws->session(), 3);
    EXPECT_EQ(count_of(ws->queued_events(), "#hardware&lx=1024&ly=768&mem=2048&cores=4&os=6.1"), 1u);
    EXPECT_EQ(count_of(ws->queued_events(), hardware), 1u);
    EXPECT_EQ(ws->once_events().size(), 2u);
}

TEST_F(WebStatsTest, DamagedStateFileIsIgnoredAndRewritten)
{
    WebStatisticsState good = known_state(7, 100);
    good.queue = {"old event"};
    good.once = {"#hour"};
    const std::string valid = state_bytes(good);
    // Overwrites four bytes of a sound file in place, so each of these cases breaks one field and
    // leaves the rest intact.
    auto patched = [&](size_t offset, std::int32_t value) {
        std::string bytes = valid;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // After the 17 header bytes and the flags word: the version, then the queue count.
    const size_t version_at = 21;
    // The count's own 4 bytes put the first string's length at 29, and the session is the file's
    // last 4 bytes.
    const size_t count_at = 25;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "this is not a state file at all"},
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() - 3)},
        {"newer version", patched(version_at, 1)},
        {"hostile count", patched(count_at, 0x7fffffff)},
        {"negative count", patched(count_at, -5)},
        {"hostile string length", patched(count_at + 4, 0x7ffffff0)},
        {"negative session", patched(valid.size() - 4, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(state_file, c.bytes);
        auto ws = make();
        ws->start(state_file);
        EXPECT_NE(ws->user_id(), good.user_id);
        EXPECT_EQ(ws->user_id().size(), 16u);
        EXPECT_EQ(ws->session(), 1);
        EXPECT_EQ(ws->queued_events(), (Events{event(1, 0, 0, 0, "#start"), event(1, 0, 0, 0, hardware)}));
        EXPECT_NE(log.text().find("[orvel.ws] Ignoring the damaged statistics state file: " + state_file),
                  std::string::npos);
        // Rewritten at once as a sound file with the new id.
        EXPECT_EQ(saved().user_id, ws->user_id());
        // The destructor saves the file once more, so it has to run before the file is removed.
        ws.reset();
        std::filesystem::remove(state_file);
    }

    // The same bytes unpatched do load, which shows that the damage alone caused the refusals: the
    // user is kept and session 7 becomes 8.
    write_file(state_file, valid);
    auto ws = make();
    ws->start(state_file);
    EXPECT_EQ(ws->user_id(), good.user_id);
    EXPECT_EQ(ws->session(), 8);
}

TEST_F(WebStatsTest, EventsCarryTheCountersOfTheirMoment)
{
    // Session 2 and a total of 10 on file: the run below is session 3, and its first 65 seconds
    // bring the total to 75.
    write_file(state_file, state_bytes(known_state(2, 10)));
    auto ws = make();
    ws->hold_timers(0, 0);
    ws->start(state_file);
    ws->new_game();
    ws->hold_timers(0, 65000);
    ws->tick();
    ws->post_event("x");
    EXPECT_EQ(ws->queued_events().back(), event(3, 1, 65, 65, "x"));
    EXPECT_EQ(ws->total_seconds(), 75);

    // Whole seconds only; the remainder waits for the next tick.
    ws->hold_timers(0, 2500);
    ws->tick();
    // 2500 ms added 2 seconds to 65, and this second tick finds only the 500 ms left, so the count
    // stays at 67.
    ws->tick();
    EXPECT_EQ(ws->session_seconds(), 67);
    ws->heatmap("main", "play button", 12, -3);
    EXPECT_EQ(ws->queued_events().back(),
              event(3, 1, 67, 67, "#heatmap&group=main&location=play button&x=12&y=-3"));

    // A new game sets the game seconds back to 0, while the session's 67 run on.
    ws->new_game();
    EXPECT_EQ(ws->queued_events().back(), event(3, 2, 67, 0, "#new_game"));
}

// A server that never takes the events must not grow the queue and the state
// file without end: past the limit the oldest go, with one log line.
TEST_F(WebStatsTest, TheQueueIsBoundedAndDropsTheOldest)
{
    const size_t limit = WebStatistics::max_queued_events;
    WebStatisticsState full = known_state(2, 10);
    for (size_t i = 0; i < limit + 30; ++i)
        full.queue.push_back("stored " + std::to_string(i));
    write_file(state_file, state_bytes(full));
    auto ws = make();
    ws->hold_timers(0, 0);
    ws->start(state_file);
    Events queued = ws->queued_events();
    ASSERT_EQ(queued.size(), limit);
    // Loaded past the limit, then "#start" and the hardware were posted.
    EXPECT_EQ(queued.front(), "stored 32");
    EXPECT_EQ(count_of(queued, "#start"), 1u);

    for (size_t i = 0; i < 10; ++i)
        ws->post_event("late " + std::to_string(i));
    queued = ws->queued_events();
    ASSERT_EQ(queued.size(), limit);
    // Ten more events push out ten more, 32 to 41.
    EXPECT_EQ(queued.front(), "stored 42");
    EXPECT_EQ(queued.back(), event(3, 0, 0, 0, "late 9"));
    ws->save_state();
    EXPECT_EQ(saved().queue.size(), limit);

    const std::string logged = log.text();
    const std::string line = "[orvel.ws] Statistics queue holds " + std::to_string(limit) +
                             " unsent events: dropping the oldest\n";
    ASSERT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(log.count(line), 1u) << "one line per overflow";
}

TEST_F(WebStatsTest, GameTimeWaitsForTheFirstGame)
{
    auto ws = make();
    ws->start(state_file);
    ws->hold_timers(0, 10000);
    ws->tick();
    EXPECT_EQ(ws->session_seconds(), 10);
    EXPECT_EQ(ws->game_seconds(), 0);
    ws->post_event("y");
    EXPECT_EQ(ws->queued_events().back(), event(1, 0, 10, 0, "y"));
}

TEST_F(WebStatsTest, HourIsPostedOncePerUser)
{
    write_file(state_file, state_bytes(known_state(1, 4199)));
    {
        auto ws = make();
        ws->start(state_file);
        ws->hold_timers(0, 1000);
        ws->tick(); // 4200: not past the mark yet
        ws->tick();
        EXPECT_EQ(count_of(ws->queued_events(), "#hour"), 0u);
        ws->hold_timers(0, 1000);
        ws->tick(); // checked before the second is added: 4201 from now on
        EXPECT_EQ(count_of(ws->queued_events(), "#hour"), 0u);
        ws->tick();
        // This tick is past the mark too and adds no second "#hour".
        ws->tick();
        EXPECT_EQ(count_of(ws->queued_events(), "#hour"), 1u);
    }
    // The total is still past the mark in this run, so it is the saved state that keeps "#hour"
    // from being posted again.
    auto ws = make();
    ws->start(state_file);
    ws->tick();
    EXPECT_EQ(count_of(ws->queued_events(), "#hour"), 1u); // the one from the first run, unsent
}

TEST_F(WebStatsTest, NothingTicksBeforeStart)
{
    auto ws = make();
    ws->hold_timers(0, 5000);
    ws->tick();
    EXPECT_EQ(ws->session_seconds(), 0);
    ws->finish(); // not started: nothing to finish
    EXPECT_TRUE(ws->queued_events().empty());
    EXPECT_FALSE(std::filesystem::exists(state_file));
}

TEST_F(WebStatsTest, InGameBlockRoundTripsAndRefusesNewerVersions)
{
    auto ws = make();
    ws->new_game();
    ws->new_game();
    ws->start(state_file);
    ws->hold_timers(0, 5000);
    ws->tick();

    std::stringbuf buffer;
    orvel::io::OStream out(&buffer);
    ws->write_ingame(out);
    ASSERT_EQ(buffer.str().size(), 16u);

    auto other = make();
    orvel::io::IStream in(&buffer);
    // This service has neither started nor begun a game, so the numbers checked below can come
    // only from the block.
    other->read_ingame(in);
    EXPECT_EQ(other->game(), 2);
    EXPECT_EQ(other->game_seconds(), 5);

    // Reading moved only the get position, so str() still returns all 16 bytes. The first byte
    // belongs to the block's version, and 1 is already newer than read_ingame() takes.
    std::string newer = buffer.str();
    newer[0] = 1;
    std::stringbuf newer_buffer(newer);
    orvel::io::IStream newer_in(&newer_buffer);
    EXPECT_THROW(other->read_ingame(newer_in), orvel::io::IOVersionException);
}

} // namespace
} // namespace webstats_test
