// The ambient audio player read from real property files: counting the
// entry sections, the sequence with its pauses, random timetables from the
// seeded generator, "0; 0" restarts that never pile up instances, stop
// fading everything, captions in the developer window and live edits of
// "audio_count" while it plays.
#include "ash_hollow/sound/AmbientAudioTestSupport.h"

#include "ash_hollow/sound/AmbientAudioPlayer.h"
#include "properties/KilnPropertyHolder.h"

#include <string>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sound = orvel::kiln::sound;
using ambient_test::ambient_id;
using ambient_test::AmbientAudioTest;

// This path mirrors the elements properties() wraps around a test's body: root, ambient-sounds and
// map, then the ambient element that the test itself supplies.
const char* const map_path = "root/ambient-sounds/map/ambient";

std::string entry(int n, const std::string& attributes)
{
    const std::string name = "audio." + std::to_string(n);
    return "<" + name + " " + attributes + "/>";
}

// The caption the developer window shows for entry n.
std::string caption(int n)
{
    // An empty result means either that the node has no style or that its label is empty; the
    // callers compare with a full caption, so both fail there.
    const auto* style = orvel::properties::node_style(std::string(map_path) + "/audio." + std::to_string(n));
    return style ? style->label : "";
}

// The entry whose caption says it plays, 0 for none.
int playing_caption(int count)
{
    for (int n = 1; n <= count; ++n) {
        const auto* style =
            orvel::properties::node_style(std::string(map_path) + "/audio." + std::to_string(n));
        // The search goes upwards and the first match wins: if two entries claimed to play at
        // once, the lower number would be reported.
        if (style && style->label.find("(playing)") != std::string::npos)
            return n;
    }
    return 0;
}

} // namespace

TEST_F(AmbientAudioTest, TheEntryCountComesFromConsecutiveSectionsOrTheFile)
{
    struct Case
    {
        std::string body;
        size_t entries;
    };
    // Sections 1, 2 and 4 count as 2 because counting ends at the missing 3. An audio_count in the
    // file overrules the sections: 3 is kept although two exist, and -4 is raised to 0.
    const Case cases[] = {
        {"<ambient/>", 0},
        {"<ambient>" + entry(1, "path=\"sounds/one.wav\"") + entry(2, "pause=\"0\"") +
             entry(4, "pause=\"0\"") + "</ambient>",
         2},
        {"<ambient audio_count=\"3\">" + entry(1, "") + entry(2, "") + "</ambient>", 3},
        {"<ambient audio_count=\"-4\">" + entry(1, "") + "</ambient>", 0},
    };
    // The file is registered before the player is built, since properties() installs a new
    // property manager selecter on every round and the player looks its file up by id.
    for (const Case& c : cases) {
        properties(c.body);
        ah::AmbientAudioPlayer player(map_path, ambient_id());
        player.start();
        EXPECT_EQ(player.entry_count(), c.entries) << c.body;
        EXPECT_EQ(player.mode(), ah::AmbientPlayMode::sequence);
        player.update(0.1f);
        player.stop();
        // Silence straight after stop() is checked for the empty list alone: a unit that has begun
        // to play may still be fading out at this point.
        if (c.entries == 0) {
            EXPECT_FALSE(player.is_playing());
        }
    }
}

TEST_F(AmbientAudioTest, AnUnknownPlayTypeBecomesSequenceInTheFile)
{
    properties("<ambient type=\"shuffle\">" + entry(1, "path=\"sounds/one.wav\"") + "</ambient>");
    ah::AmbientAudioPlayer player(map_path, ambient_id());
    player.start();
    EXPECT_EQ(player.mode(), ah::AmbientPlayMode::sequence);
    // A second holder on the same path and id reads what is in the property manager, so this shows
    // that the corrected type was written back and not just kept inside the player.
    orvel::kiln::KilnPropertyHolder holder(map_path, ambient_id());
    EXPECT_EQ(holder.value("type", std::string()), "sequence");
    orvel::kiln::KilnPropertyHolder first(std::string(map_path) + "/audio.1", ambient_id());
    EXPECT_EQ(first.value("type", std::string()), "sound") << "an entry without a type plays as a sound";
    EXPECT_TRUE(player.is_playing());
}

TEST_F(AmbientAudioTest, TheSequenceWaitsEachEntrysPauseAfterItStopped)
{
    // The captions checked below are read from the styles this holder keeps. TearDown destroys it
    // again, so it does not carry over into the next test.
    orvel::properties::create_property_wnd_style_holder();
    properties("<ambient type=\"sequence\">" +
               entry(1, "path=\"sounds/one.wav\" pause=\"1\" type=\"sound\"") +
               entry(2, "path=\"sounds\\two.wav\" pause=\"2\" type=\"sound\"") + "</ambient>");
    ah::AmbientAudioPlayer player(map_path, ambient_id());
    player.start();
    // The caption is the file name without folder and extension, with "(playing)" added for the
    // running entry. Entry 2 uses a backslash in its path to show that both separators are cut.
    EXPECT_EQ(caption(1), "one(playing)");
    EXPECT_EQ(orvel::properties::node_style(std::string(map_path) + "/audio.1")->color, 0x9600u);
    EXPECT_EQ(caption(2), "two");

    // A one-second sound fades in for half a second and out for the other
    // half: it stops after 0.9 s of 0.1 s steps (sums of 0.1f).
    std::vector<std::pair<float, int>> starts{{0.0f, 1}};
    float clock = 0;
    // Eighty steps make 8 seconds. Starts are due near 0, 1.9, 4.8 and 6.7 seconds, so the fourth
    // one checked below still fits in, while a fifth near 9.6 does not.
    for (int i = 0; i < 80; ++i) {
        player.update(0.1f);
        clock += 0.1f;
        // During a pause no caption is marked and playing_caption() gives 0, which differs from
        // the last entry too. The is_playing() test keeps that 0 from being recorded as a start.
        if (const int now = playing_caption(2); now != starts.back().second && player.is_playing())
            starts.push_back({clock, now});
    }
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts[1].second, 2);
    // The gap is the sound's 0.9 seconds plus the pause of the entry that has just ended, not of
    // the one about to start. The tolerance of 0.15 leaves room for one step of 0.1 and the summed
    // rounding.
    EXPECT_NEAR(starts[1].first, 0.9f + 1.0f, 0.15f);
    EXPECT_EQ(starts[2].second, 1);
    EXPECT_NEAR(starts[2].first - starts[1].first, 0.9f + 2.0f, 0.15f);
    EXPECT_EQ(starts[3].second, 2);
    EXPECT_NEAR(starts[3].first - starts[2].first, 0.9f + 1.0f, 0.15f);
}

TEST_F(AmbientAudioTest, RandomStartsFollowTheSeededTimetable)
{
    properties("<ambient type=\"random\">" +
               entry(1, "path=\"sounds/one.wav\" start_delay_interval=\"5; 5\" time_interval=\"10; 20\"") +
               "</ambient>");
    // Seeding comes before the player is built, so that every random number the player draws, in
    // start() or later, belongs to the same series. Each call uses a fresh player and a clock from
    // zero.
    const auto timetable = [](unsigned seed) {
        platform::srand(seed);
        ah::AmbientAudioPlayer player(map_path, ambient_id());
        player.start();
        std::vector<float> starts;
        bool was_playing = false;
        float clock = 0;
        // 1200 steps make 120 seconds. Even with the longest interval each time, starts fall at 5,
        // 25, 45, 65, 85 and 105, so the five asked for below are reached with any seed.
        for (int i = 0; i < 1200; ++i) {
            player.update(0.1f);
            clock += 0.1f;
            const bool playing = player.is_playing();
            // A change from silent to playing counts as a start. That works because the one-second
            // sound is over long before the shortest interval of 10 seconds; overlapping plays
            // would merge into one.
            if (playing && !was_playing)
                starts.push_back(clock);
            was_playing = playing;
        }
        return starts;
    };
    const std::vector<float> starts = timetable(9);
    ASSERT_GE(starts.size(), 5u);
    // "5; 5" is a range with equal ends, so the first start is fixed whatever the seed; the later
    // ones are spread between 10 and 20 seconds.
    EXPECT_NEAR(starts[0], 5.0f, 0.15f);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 10.0f - 0.15f);
        EXPECT_LE(starts[i] - starts[i - 1], 20.0f + 0.15f);
    }
    const std::vector<float> again = timetable(9);
    ASSERT_EQ(again.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(again[i], starts[i], 0.01f) << "the same seed gives the same timetable";
}

TEST_F(AmbientAudioTest, ZeroIntervalsRestartEveryUpdateWithoutPilingUpInstances)
{
    // Neither entry names an interval, so both are due again at every update. The plain sound has
    // to replace its earlier instance and the loop has to keep the one it has.
    properties("<ambient type=\"random\">" + entry(1, "path=\"sounds/one.wav\"") +
               entry(2, "path=\"sounds/two.wav\" type=\"sound_loop\"") + "</ambient>");
    // The handle is taken before the player exists, so that the count below covers just what the
    // player started.
    const int before = last_handle();
    ah::AmbientAudioPlayer player(map_path, ambient_id());
    player.start();
    for (int i = 0; i < 20; ++i)
        player.update(0.05f);
    EXPECT_EQ(playing_handles_after(before), 2) << "one sound instance and one loop";
}

TEST_F(AmbientAudioTest, StopFadesEveryUnitOutAndMusicPlaysOnce)
{
    properties("<ambient type=\"random\">" +
               entry(1, "path=\"sounds/one.wav\" type=\"sound_loop\" time_interval=\"1; 1\"") +
               entry(2, "path=\"music/theme.ogg\" type=\"music\" time_interval=\"100; 100\"") + "</ambient>");
    ah::AmbientAudioPlayer player(map_path, ambient_id());
    {
        // Handles belong to the sound manager; music goes through its own interface and is not
        // counted here. That is why 1 is expected below although two entries play.
        const int before = last_handle();
        player.start();
        // The list is cleared after start(), so the single BASS_ChannelPlay expected below falls
        // within the 3 seconds of updates, far inside the music's interval of 100.
        music_test::calls().clear();
        for (int i = 0; i < 30; ++i)
            player.update(0.1f);
        EXPECT_EQ(playing_handles_after(before), 1);
    }
    EXPECT_EQ(std::count_if(music_test::calls().begin(), music_test::calls().end(),
                            [](const std::string& call) { return call.rfind("BASS_ChannelPlay", 0) == 0; }),
              1)
        << "the first start happened in start; no loop, no second start within its interval";
    // stop() begins the fades and returns, so the player still reports playing. The two fades run
    // on different clocks: the loop's moves with player.update(), the music's with
    // music().Update(), and both have to finish before the player is silent.
    player.stop();
    EXPECT_TRUE(player.is_playing());
    for (int i = 0; i < 6; ++i)
        player.update(0.1f); // the loop's half-second fade
    for (int i = 0; i < 300; ++i)
        music().Update(); // the music interface's own fade
    EXPECT_FALSE(player.is_playing());
}

TEST_F(AmbientAudioTest, StopBeforeAnythingPlayedIsAtOnceSilent)
{
    properties("<ambient type=\"random\">" +
               entry(1, "path=\"sounds/one.wav\" start_delay_interval=\"5; 5\"") + "</ambient>");
    ah::AmbientAudioPlayer player(map_path, ambient_id());
    player.start();
    // One second is short of the 5-second start delay, so no unit has played when stop() comes and
    // there is nothing to fade.
    player.update(1.0f);
    player.stop();
    EXPECT_FALSE(player.is_playing());
    // Together with the first second this passes the delay of 5, so the entry would start here if
    // stopping did not cancel what was still waiting.
    player.update(10.0f);
    EXPECT_FALSE(player.is_playing()) << "no new starts once stopping";
}

TEST_F(AmbientAudioTest, LiveCountEditsRebuildTheListWithoutDuplicates)
{
    properties("<ambient type=\"sequence\">" + entry(1, "path=\"sounds/one.wav\" type=\"sound_loop\"") +
               entry(2, "path=\"sounds/two.wav\"") + entry(3, "path=\"sounds/four.wav\"") + "</ambient>");
    // Taken before the player starts, so each later count shows the player's own instances: 1
    // while the loop runs and 0 once its entry is dropped.
    const int before = last_handle();
    ah::AmbientAudioPlayer player(map_path, ambient_id());
    player.start();
    EXPECT_EQ(player.entry_count(), 3u);
    // The edits go through a separate holder on the same node. The counts are checked before any
    // update, so the player has to react to the write itself.
    orvel::kiln::KilnPropertyHolder holder(map_path, ambient_id());
    holder.write("audio_count", "3");
    EXPECT_EQ(player.entry_count(), 3u) << "the same count again adds nothing";
    // The file has three sections, so entries 4 and 5 come without a path or any other attribute;
    // the list must still grow to 5.
    holder.write("audio_count", "5");
    EXPECT_EQ(player.entry_count(), 5u);
    player.update(0.1f);
    EXPECT_EQ(playing_handles_after(before), 1) << "the first entry's loop goes on";
    holder.write("audio_count", "0");
    EXPECT_EQ(player.entry_count(), 0u);
    EXPECT_EQ(playing_handles_after(before), 0) << "dropped entries stop their units";
    // An update over an empty list has no entry to go on to and has to pass without touching one.
    player.update(0.1f);
    holder.write("audio_count", "2");
    EXPECT_EQ(player.entry_count(), 2u);
    // After the rebuild the sequence stands at index 0 again; an index left from the longer list
    // could point past the end of the new one.
    EXPECT_EQ(player.current_entry(), 0u);
    for (int i = 0; i < 5; ++i)
        player.update(0.1f);
    EXPECT_TRUE(player.is_playing()) << "the sequence goes on over the new list";
}
