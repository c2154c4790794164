// The music switcher over a recording music interface: play modes, the
// two-phase change (fade, then the new track in update), the shuffled
// playlist that never starts with the track just heard, the pause between
// tracks, and the release of every track it drops.

#include "game/logic/MusicSwitcher.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sv = orvel::kiln_game::sun_vale;

namespace {

// Tracks load when their file name is not listed as missing; a faded track
// plays until the test ends it, as the mixer would once it is silent.
class SwitcherMusic : public Kiln::MusicInterface
{
public:
    // A name listed in missing is refused before names or log is touched, so a failed load leaves
    // no line in the log.
    bool LoadMusic(int id, const std::string& name) override
    {
        if (missing.count(name))
            return false;
        names[id] = name;
        log.push_back("load " + short_name(id));
        return true;
    }
    void PlayMusic(int id, int offset, bool no_loop) override
    {
        playing.insert(id);
        log.push_back("play " + short_name(id) + (no_loop ? " once" : " loop") + " @" +
                      std::to_string(offset));
    }
    void FadeOut(int id, bool stop_when_faded, double speed) override
    {
        // A fade is only noted here: the track stays in playing, and IsPlaying keeps answering
        // true until the test calls end().
        fading.insert(id);
        // The speed is matched exactly, so a fade at another rate logs "other" and breaks the
        // comparison with the expected line.
        log.push_back("fade " + short_name(id) + (stop_when_faded ? " stop" : "") +
                      (speed == 0.008 ? " 0.008" : " other"));
    }
    void UnloadMusic(int id) override
    {
        // Unloading also stops the track. Its name stays in names, so the log line below and later
        // lookups can still spell it.
        playing.erase(id);
        unloaded.push_back(id);
        log.push_back("unload " + short_name(id));
    }
    bool IsPlaying(int id) override { return playing.count(id) != 0; }

    // "music_iw3" for "data/music/music_iw3.ogg".
    std::string short_name(int id) const
    {
        const auto found = names.find(id);
        if (found == names.end())
            return "?";
        std::string name = found->second;
        // For "data/music/music_iw3.ogg" the last slash is at 10, so the text from 11 on is
        // "music_iw3.ogg", and dropping four characters leaves "music_iw3". The name must end in
        // an extension of three letters.
        name = name.substr(name.find_last_of('/') + 1);
        return name.substr(0, name.size() - 4);
    }
    // The track ends (or its fade has made it silent).
    void end(int id)
    {
        playing.erase(id);
        fading.erase(id);
    }
    // The set is ordered by id, so this is the highest id playing, not necessarily the last one
    // started; -1 stands for none.
    int current_playing() const { return playing.empty() ? -1 : *playing.rbegin(); }

    std::map<int, std::string> names;
    std::set<std::string> missing;
    std::set<int> playing;
    std::set<int> fading;
    // A list and not a set, so that a track released twice would be counted twice.
    std::vector<int> unloaded;
    std::vector<std::string> log;
};

class MusicSwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the shuffled playlist the same on every run.
        platform::srand(7);
        auto made = std::make_unique<SwitcherMusic>();
        // The raw pointer is taken before ownership moves to the app; it is valid only until
        // TearDown resets the interface.
        music = made.get();
        app.mMusicInterface = std::move(made);
    }
    void TearDown() override
    {
        platform::srand(1);
        // The fixture's switcher is destroyed after TearDown, so its destructor runs when the app
        // no longer has a music interface.
        app.mMusicInterface.reset();
    }
    std::string track() const { return switcher.music == -1 ? "" : music->short_name(switcher.music); }

    app_test::ClockApp app;
    SwitcherMusic* music = nullptr;
    sv::MusicSwitcher switcher;
};

} // namespace

TEST(MusicSwitcherPaths, TracksAreOggFilesBelowTheDataFolder)
{
    EXPECT_EQ(sv::MusicSwitcher::music_path("music/music_duel"), "data/music/music_duel.ogg");
}

TEST_F(MusicSwitcherTest, LoopedModesStartAtOnceFromSilence)
{
    // Mode 3 is left out because it plays the shuffled playlist, whose tracks are started once and
    // not looped.
    for (const auto& [mode, name] : std::vector<std::pair<int, std::string>>{
             {1, "music_iw1"}, {2, "music_iw2"}, {4, "music_duel"}, {5, "music_credits"}}) {
        sv::MusicSwitcher fresh;
        // The switcher of the round before has unloaded its track on destruction, which left a
        // line in the log that must not count here.
        music->log.clear();
        fresh.set_mode(mode);
        EXPECT_EQ(fresh.mode, mode);
        EXPECT_TRUE(fresh.started);
        ASSERT_NE(fresh.music, -1) << mode;
        // Comparing the whole log also proves that nothing is faded or unloaded when the switcher
        // starts from silence.
        EXPECT_EQ(music->log, (std::vector<std::string>{"load " + name, "play " + name + " loop @0"}));
    }
}

TEST_F(MusicSwitcherTest, OtherModeNumbersAndTheCurrentModeChangeNothing)
{
    switcher.set_mode(7);
    EXPECT_EQ(switcher.mode, 0);
    EXPECT_TRUE(music->log.empty());
    switcher.set_mode(1);
    const int held = switcher.music;
    // No update follows, so the switcher still holds the ended track when the same mode is asked
    // for again.
    music->end(held);
    music->log.clear();
    switcher.set_mode(1); // the track has ended: still nothing
    switcher.set_mode(-3);
    EXPECT_TRUE(music->log.empty());
    EXPECT_EQ(switcher.mode, 1);
}

TEST_F(MusicSwitcherTest, PlaylistFromSilenceNeverStartsWithTheFirstTrack)
{
    // The order depends on the seed, so many seeds are tried; one lucky shuffle would prove
    // little.
    for (unsigned seed = 1; seed < 40; ++seed) {
        platform::srand(seed);
        sv::MusicSwitcher fresh;
        fresh.set_mode(3);
        ASSERT_NE(fresh.music, -1);
        const std::string name = music->short_name(fresh.music);
        EXPECT_NE(name, "music_iw1") << seed;
        // Playlist tracks play once, since their end is what lets update move on to the next.
        EXPECT_EQ(music->log.back(), "play " + name + " once @0");
        // Of the five tracks one has been taken to play, which leaves four waiting.
        EXPECT_EQ(fresh.playlist.size(), 4u);
        music->end(fresh.music);
    }
}

TEST_F(MusicSwitcherTest, AChangeFadesTheOldTrackThenStartsTheNewOneInUpdate)
{
    switcher.set_mode(1);
    const int first = switcher.music;
    music->log.clear();
    switcher.set_mode(3);
    // The change only asks for the fade. The new mode is recorded at once, while started stays
    // false until update finds the old track stopped.
    EXPECT_EQ(music->log, (std::vector<std::string>{"fade music_iw1 stop 0.008"}));
    EXPECT_FALSE(switcher.started);
    EXPECT_EQ(switcher.mode, 3);
    switcher.update(0.1f); // still fading
    EXPECT_EQ(switcher.music, first);
    music->end(first);
    switcher.update(0.1f);
    EXPECT_TRUE(switcher.started);
    ASSERT_NE(switcher.music, -1);
    // Two tracks are barred from the start here, as with the two arguments of make_playlist,
    // whereas the start from silence is only checked against music_iw1.
    EXPECT_NE(track(), "music_iw1");
    EXPECT_NE(track(), "music_iw2");
    // Entry 0 is the fade, so entry 1 is the first thing done after it: the old track is released
    // before the new one is loaded.
    EXPECT_EQ(music->log[1], "unload music_iw1");
}

TEST_F(MusicSwitcherTest, ThePlaylistAvoidsTheTrackJustHeard)
{
    for (unsigned seed = 1; seed < 40; ++seed) {
        platform::srand(seed);
        // The arguments are track numbers that must not come first; -1 bars nothing.
        switcher.make_playlist(2, -1);
        EXPECT_NE(switcher.playlist.front(), 2);
        switcher.make_playlist(1, 2);
        EXPECT_NE(switcher.playlist.front(), 1);
        EXPECT_NE(switcher.playlist.front(), 2);
        // Sorting a copy shows that a barred track is only kept from the front: all five numbers
        // are still in the list, each once.
        std::vector<int> sorted = switcher.playlist;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
    }
    // The shuffle is the runtime's: the same seed gives the same order.
    platform::srand(11);
    switcher.make_playlist(-1, -1);
    const std::vector<int> once = switcher.playlist;
    platform::srand(11);
    switcher.make_playlist(-1, -1);
    EXPECT_EQ(switcher.playlist, once);
}

TEST_F(MusicSwitcherTest, EachPlaylistTrackIsFollowedByThePause)
{
    switcher.pause = 120.0f;
    switcher.set_mode(3);
    // The first track is noted here and the four rounds below add the rest, so heard ends with
    // five names.
    std::vector<std::string> heard{track()};
    for (int n = 0; n < 4; ++n) {
        music->end(switcher.music);
        // A step of zero time is enough to notice the end: the track is dropped and the countdown
        // set to the full pause.
        switcher.update(0.0f);
        EXPECT_EQ(switcher.music, -1);
        EXPECT_FLOAT_EQ(switcher.countdown, 120.0f);
        // Of 120, 119 passes and 1 is left, so silence holds; the next step of 1 reaches zero
        // exactly, and that already starts the track.
        switcher.update(119.0f);
        EXPECT_EQ(switcher.music, -1);
        switcher.update(1.0f);
        ASSERT_NE(switcher.music, -1);
        heard.push_back(track());
    }
    // A copy is sorted because the last check needs heard in playing order.
    std::vector<std::string> sorted = heard;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"music_iw1", "music_iw2", "music_iw3", "music_iw4", "music_iw5"}));
    // After the fifth track the playlist is refilled and does not start
    // with the track just started.
    EXPECT_EQ(switcher.playlist.size(), 5u);
    // The playlist holds track numbers, so the front number is put behind "music_iw" to compare it
    // with a name.
    EXPECT_NE("music_iw" + std::to_string(switcher.playlist.front()), heard.back());
}

TEST_F(MusicSwitcherTest, WithoutPauseOneTrackPlaysThenSilence)
{
    switcher.set_mode(3);
    music->end(switcher.music);
    switcher.update(0.1f);
    // The pause was left at its default, which means that no further track comes, however long the
    // update, and not that the next one follows at once.
    switcher.update(100.0f);
    EXPECT_EQ(switcher.music, -1);
    EXPECT_TRUE(music->playing.empty());
}

TEST_F(MusicSwitcherTest, SilenceThenDuelStartsAtOnce)
{
    switcher.set_mode(1);
    const int first = switcher.music;
    switcher.set_mode(0);
    EXPECT_EQ(music->log.back(), "fade music_iw1 stop 0.008");
    // Unlike the change from mode 1 to 3, this one does not wait for the running fade: passing
    // through silence lets the new track start beside the fading one.
    switcher.set_mode(4);
    EXPECT_EQ(track(), "music_duel");
    EXPECT_EQ(music->log.back(), "play music_duel loop @0");
    // The replaced track is unloaded once its fade has stopped it, and not
    // before.
    switcher.update(0.1f);
    EXPECT_TRUE(std::find(music->unloaded.begin(), music->unloaded.end(), first) == music->unloaded.end());
    music->end(first);
    switcher.update(0.1f);
    // Exactly one release: the second update must drop the replaced track, and nothing may drop it
    // again.
    EXPECT_EQ(std::count(music->unloaded.begin(), music->unloaded.end(), first), 1);
    EXPECT_EQ(track(), "music_duel");
}

TEST_F(MusicSwitcherTest, AfterAnEndedPlaylistTrackSilenceThenDuelStartsAtOnce)
{
    switcher.set_mode(3);
    music->end(switcher.music);
    // This update releases the ended track, so the change to silence finds nothing to fade and the
    // duel has nothing to wait for.
    switcher.update(0.1f);
    EXPECT_EQ(switcher.music, -1);
    switcher.set_mode(0);
    switcher.set_mode(4);
    EXPECT_EQ(track(), "music_duel");
}

TEST_F(MusicSwitcherTest, AMissingTrackPlaysNothingAndKeepsTheMode)
{
    // The entry must be the full path, since that is the string LoadMusic compares.
    music->missing.insert("data/music/music_duel.ogg");
    switcher.set_mode(4);
    // The mode is taken although the load failed, and the update below must cope with holding no
    // track.
    EXPECT_EQ(switcher.mode, 4);
    EXPECT_EQ(switcher.music, -1);
    switcher.update(0.1f);
    EXPECT_EQ(switcher.music, -1);
}

TEST_F(MusicSwitcherTest, TheSwitcherReleasesWhatItHoldsWhenItGoes)
{
    // Kept outside the inner scope, so the id can be looked up after the destructor has run.
    int held = -1;
    {
        sv::MusicSwitcher own;
        own.set_mode(2);
        held = own.music;
    }
    EXPECT_EQ(std::count(music->unloaded.begin(), music->unloaded.end(), held), 1);
}

// With no track held no stop will ever come to start a pending mode: the
// last town track ended and was unloaded, or a file is missing. The new
// mode's track then starts at once, and the pause before a playlist's next
// track does not outlive its mode.
TEST_F(MusicSwitcherTest, AChangeWithNoTrackHeldStartsTheNewTrackAtOnce)
{
    // With all five files missing the playlist mode finds nothing to play, so the switcher holds
    // no track from the outset.
    const std::set<std::string> playlist_files{"data/music/music_iw1.ogg", "data/music/music_iw2.ogg",
                                               "data/music/music_iw3.ogg", "data/music/music_iw4.ogg",
                                               "data/music/music_iw5.ogg"};
    const struct
    {
        const char* name;
        std::set<std::string> missing;
        float pause;
        std::int32_t from;
        std::int32_t to;
        // Only the start of the expected name: "music_iw" accepts whichever town track the shuffle
        // picks.
        const char* track;
    } cases[] = {
        {"after the playlist's one track", {}, 0.0f, 3, 4, "music_duel"},
        {"in the pause between playlist tracks", {}, 120.0f, 3, 4, "music_duel"},
        {"credits after the playlist's one track", {}, 0.0f, 3, 5, "music_credits"},
        {"the town after a missing duel track", {"data/music/music_duel.ogg"}, 0.0f, 4, 3, "music_iw"},
        {"the duel after missing town tracks", playlist_files, 120.0f, 3, 4, "music_duel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        music->missing = c.missing;
        sv::MusicSwitcher fresh;
        fresh.pause = c.pause;
        fresh.set_mode(c.from);
        // Where the first mode's file is missing there is no track to end; otherwise the update
        // releases it and, with a pause set, starts the countdown.
        if (fresh.music != -1) {
            music->end(fresh.music);
            fresh.update(0.1f);
        }
        ASSERT_EQ(fresh.music, -1);
        music->log.clear();
        fresh.set_mode(c.to);
        EXPECT_EQ(fresh.mode, c.to);
        EXPECT_TRUE(fresh.started);
        ASSERT_NE(fresh.music, -1);
        const std::string name = music->short_name(fresh.music);
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(name.rfind(c.track, 0), 0u) << name;
        EXPECT_TRUE(music->playing.count(fresh.music));
        // No pause of the mode left fires into the new one.
        const int held = fresh.music;
        // For a pause of 120 this step is 121, long enough to use up a countdown left over from
        // the old mode.
        fresh.update(c.pause + 1.0f);
        EXPECT_EQ(fresh.music, held);
        // A third line would be a fade, an unload or another start, none of which belongs in a
        // change from silence.
        EXPECT_EQ(music->log.size(), 2u) << "one load and one play";
        music->end(fresh.music);
    }
}
