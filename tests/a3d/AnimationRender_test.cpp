/*
 * Drives an animation player through set_time and update, and checks which sounds it starts, seeks
 * and fades, when it counts as finished and where it places a point. The sound callbacks are
 * shared state outside the player, so the tests about sound first build a recorder, which installs
 * itself as those callbacks and turns calls into lines of text to be counted or compared whole.
 * Small helpers build an animation of a given length and the sound entries for it. The later tests
 * compare whole call lists to show that the choice of variants follows the seeded random
 * generators, also through a demo file written and read back.
 */
#include "kiln_demo/DemoTestSupport.h"
#include "a3d/AnimationRender.h"
#include "a3d/AnimationSounds.h"
#include "kiln/base/RandomNumbers.h"
#include "kiln/demo/Demo.h"
#include "win/debug.h"
#include "orvel_kiln_sound/Sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace orvel::kiln::a3d;

namespace {

// Records every sound call; sounds play until stopped or `finish` is called.
struct RecordingSounds
{
    std::vector<std::string> calls;
    std::map<int, bool> playing;
    // Keyed by sound id, while `playing` is keyed by handle; an id not set here reads as length 0.
    std::map<int, float> lengths;
    // Handles count from 1 in each new recorder, so the call texts of two runs can be compared
    // directly.
    int next = 1;

    RecordingSounds()
    {
        // The callbacks capture `this`, so the recorder must stay in place while they are
        // installed. Tests declare it before the player, which is therefore destroyed first.
        AnimationSounds s;
        s.play = [this](int id, bool looping) {
            calls.push_back("play " + std::to_string(id) + (looping ? " loop" : ""));
            playing[next] = true;
            return next++;
        };
        s.stop = [this](int h) {
            calls.push_back("stop " + std::to_string(h));
            playing[h] = false;
        };
        s.is_playing = [this](int h) { return playing[h]; };
        s.set_position = [this](int h, float t) {
            calls.push_back("seek " + std::to_string(h) + " " + std::to_string(t));
        };
        s.length = [this](int id) { return lengths[id]; };
        s.fade_in = [this](int h, double) { calls.push_back("fade_in " + std::to_string(h)); };
        s.fade_out = [this](int h, bool, double) {
            calls.push_back("fade_out " + std::to_string(h));
            playing[h] = false;
        };
        set_animation_sounds(s);
    }
    ~RecordingSounds() { set_animation_sounds({}); }
    int count(const std::string& prefix) const
    {
        int n = 0;
        // Matches at the start of the text only. "play 1" would count "play 10" as well, so ids
        // counted in one test must not begin with one another.
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

boost::shared_ptr<Animation::SoundInfo> entry(const std::string& name, float start, int id,
                                              bool looping = false, float stop = 0)
{
    auto e = boost::shared_ptr<Animation::SoundInfo>(new Animation::SoundInfo);
    e->name = name;
    e->start_time = start;
    e->stop_time = stop;
    e->looping = looping;
    // A single variant; tests that need a choice push more sounds onto the entry.
    e->sounds.push_back(boost::shared_ptr<orvel::kiln::Sound>(new orvel::kiln::Sound(id)));
    return e;
}

// An animation whose play time is `length` (one alpha track of that span).
boost::shared_ptr<Animation> timed(float length)
{
    auto a = boost::shared_ptr<Animation>(new Animation);
    auto o = boost::shared_ptr<Object>(new Object);
    auto& t = o->transformation();
    t.begin_time = 0;
    t.end_time = length;
    a->objects.push_back(o);
    return a;
}

} // namespace

TEST(AnimationRender, SoundsStartOnceAndLoopsAreNotDoubled)
{
    RecordingSounds rec;
    AnimationRender player;
    auto a = timed(10);
    a->sounds = {entry("step", 1.0f, 7), entry("wind_loop", 0.0f, 8, true)};
    player.set_animation(a);
    player.update(0.05f);
    EXPECT_EQ(rec.count("play 8 loop"), 1);
    player.set_time(0.9f);
    // Drops what set_time itself may have called. The next update goes from 0.9 to 1.1 and passes
    // the start at 1.0; the one after, from 1.1 to 1.3, does not.
    rec.calls.clear();
    player.update(0.2f);
    EXPECT_EQ(rec.count("play 7"), 1);
    player.update(0.2f);
    EXPECT_EQ(rec.count("play 7"), 1);
}

TEST(AnimationRender, RepeatingSoundsCoverTheWrap)
{
    RecordingSounds rec;
    AnimationRender player;
    auto a = timed(10);
    a->repeat_sounds = true;
    a->sounds = {entry("early", 0.02f, 1), entry("late", 9.97f, 2)};
    player.set_animation(a);
    player.set_time(9.95f);
    rec.calls.clear();
    // From 9.95 the step of 0.1 ends at 10.05, which wraps to 0.05, so it passes 9.97 before the
    // wrap and 0.02 after it.
    player.update(0.1f);
    EXPECT_EQ(rec.count("play 1"), 1);
    EXPECT_EQ(rec.count("play 2"), 1);
}

TEST(AnimationRender, FinishedSoundsLeaveTheListOfARepeatingPlayer)
{
    RecordingSounds rec;
    AnimationRender player;
    auto a = timed(1);
    a->repeat_sounds = true;
    a->sounds = {entry("tick", 0.5f, 3)};
    player.set_animation(a);
    for (int i = 0; i < 1000; ++i) {
        player.update(0.1f);
        for (auto& [h, on] : rec.playing)
            on = false; // every tick ends before the next step
    }
    // 1000 steps of 0.1 make about 100 passes of the one-second animation; 90 leaves room for
    // rounding. Ended sounds that stayed in the list would bring its count near 100.
    EXPECT_GE(rec.count("play 3"), 90);
    EXPECT_LE(player.playing_sound_count(), 1u);
}

TEST(AnimationRender, SetTimeRestartsWhatWouldBePlaying)
{
    RecordingSounds rec;
    rec.lengths = {{1, 2.0f}, {2, 4.0f}};
    AnimationRender player;
    auto a = timed(10);
    a->sounds = {entry("once", 0.5f, 1), entry("hum", 0.5f, 2, true)};
    player.set_animation(a);
    // At 3.0 the first sound, 0.5 plus its length 2.0, has ended at 2.5 and stays silent. The loop
    // is 3.0 - 0.5 = 2.5 into its sound, hence the seek on handle 1.
    player.set_time(3.0f);
    EXPECT_EQ(rec.count("play 1"), 0);
    EXPECT_EQ(rec.count("play 2 loop"), 1);
    EXPECT_EQ(rec.count("seek 1 2.5"), 1);
    EXPECT_EQ(rec.count("fade_in"), 1);
}

TEST(AnimationRender, VariantsComeFromTheDemoRecordedGenerator)
{
    auto pick = [] {
        RecordingSounds rec;
        AnimationRender player;
        auto a = timed(10);
        auto e = entry("step", 0.5f, 10);
        for (int id = 11; id < 20; ++id)
            e->sounds.push_back(boost::shared_ptr<orvel::kiln::Sound>(new orvel::kiln::Sound(id)));
        a->sounds = {e};
        player.set_animation(a);
        // Each round jumps to 0 and passes the start at 0.5, giving a fresh choice among ten
        // variants.
        for (int i = 0; i < 20; ++i) {
            player.set_time(0);
            player.update(1.0f);
        }
        return rec.calls;
    };
    Kiln::SeedRandom(1234);
    platform::srand(1234);
    const auto first = pick();
    Kiln::SeedRandom(1234);
    platform::srand(1234);
    EXPECT_EQ(pick(), first);
}

TEST(AnimationRender, FinishedAndTransformation)
{
    AnimationRender player;
    EXPECT_TRUE(player.finished());
    player.set_animation(timed(2));
    player.set_time(2);
    // The exact end time still counts as running; only a time beyond it is finished.
    EXPECT_FALSE(player.finished());
    player.set_time(2.001f);
    EXPECT_TRUE(player.finished());

    player.set_position(100, 50);
    player.set_scale(2);
    player.set_mirrored(true);
    // Mirroring turns x around before the position is added: 100 - 2 * 10 = 80.
    const auto p = player.get_transformation().transform_point({10, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 80);
    EXPECT_FLOAT_EQ(p.y, 50);
}

namespace {

// A minute of play at ten updates a second of a player whose two sounds have
// ten variants each and repeat every second, jumping back now and then; the
// frames drawn between updates use the framework's random numbers as drawing
// does, `draw_every` updates apart. The sound calls made.
std::vector<std::string> play_a_run(int draw_every)
{
    RecordingSounds rec;
    AnimationRender player;
    auto a = timed(1);
    auto step = entry("step", 0.25f, 100);
    auto bell = entry("bell", 0.75f, 200);
    for (int i = 1; i < 10; ++i) {
        step->sounds.push_back(boost::shared_ptr<orvel::kiln::Sound>(new orvel::kiln::Sound(100 + i)));
        bell->sounds.push_back(boost::shared_ptr<orvel::kiln::Sound>(new orvel::kiln::Sound(200 + i)));
    }
    a->sounds = {step, bell};
    a->repeat_sounds = true;
    player.set_animation(a);
    for (int update = 0; update < 600; ++update) {
        player.update(0.1f);
        // Jumps after updates 96, 193 and so on, six times in the run.
        if (update % 97 == 96)
            player.set_time(0.5f);
        if (update % draw_every == 0) {
            // Numbers taken between these two calls must not shift those the updates get, or runs
            // with different `draw_every` would choose different variants.
            Kiln::ChangeDrawScope(false);
            for (int i = 0; i < 3; ++i)
                Kiln::RandomNumber();
            Kiln::ChangeDrawScope(true);
        }
    }
    return rec.calls;
}

} // namespace

TEST(AnimationRender, ARunReplayedFromItsDemoChoosesTheSameVariants)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("a3d_replay_" + std::to_string(::getpid()) + ".dmo");
    const unsigned fresh = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());

    std::vector<std::string> recorded;
    unsigned seed = 0;
    {
        demo_test::FakeDemoHost host;
        Kiln::Demo demo(host);
        demo.SetRecording(true);
        demo.SetFileName(file.string());
        seed = demo.SeedRandomNumbers(fresh);
        recorded = play_a_run(1);
        // Matches the 600 updates play_a_run has made.
        host.updates = 600;
        demo.RecordFrame();
        demo.WriteDemoFile();
    }
    // Two sounds a second for a minute give about 120 plays; the floor keeps the comparisons below
    // from passing on nearly empty lists.
    ASSERT_GE(std::count_if(recorded.begin(), recorded.end(),
                            [](const std::string& c) { return c.rfind("play", 0) == 0; }),
              100);

    // Anything may have used the generators since.
    Kiln::SeedRandom(fresh + 1);
    platform::srand(fresh + 1);
    const std::vector<std::string> other = play_a_run(1);
    // Another seed must give other choices, or the equal replay below would prove nothing.
    EXPECT_NE(other, recorded);

    demo_test::FakeDemoHost host;
    Kiln::Demo demo(host);
    demo.SetPlaying(true);
    demo.SetFileName(file.string());
    std::string error;
    ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
    // The seed offered here differs from the recorded one, so equality shows it came from the
    // file.
    EXPECT_EQ(demo.SeedRandomNumbers(fresh + 2), seed);
    // Drawing runs as often as the machine allows, not as it did when
    // recording: the choices follow the updates alone.
    EXPECT_EQ(play_a_run(7), recorded);
    std::filesystem::remove(file);
    std::filesystem::remove(file.parent_path() / ("prev_" + file.filename().string()));
}
