// The new game's comic: nothing runs before the first page is loaded, the
// page-turn and skip rules by page time, which page controls are kept or
// made anew, the 45 seconds at default times, an animation that fails to
// load, an intro destroyed while its thread loads, and one that loads at
// once while a demo plays or records.

#include "sun_vale/app/SunValeIntro.h"

#include "orvel_kiln_gui/controls/Control.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using orvel::kiln_game::sun_vale::SunValeIntro;

// Lets the intro's loader thread take loads one by one when asked, and
// counts them; every load gives an empty animation.
class IntroGate
{
public:
    SunValeIntro::Loader loader()
    {
        return [this](const std::string& path) {
            std::unique_lock<std::mutex> lock(mutex_);
            paths_.push_back(path);
            changed_.notify_all();
            changed_.wait(lock, [this] { return allowed_ >= static_cast<int>(paths_.size()); });
            return boost::shared_ptr<orvel::kiln::a3d::Animation>();
        };
    }
    void allow(int count)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        allowed_ = count;
        changed_.notify_all();
    }
    void wait_for_call(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return static_cast<int>(paths_.size()) >= count; });
    }
    int calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(paths_.size());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> paths_;
    int allowed_ = 0;
};

// Waits until the loader thread has stored every animation.
void intro_wait_loaded(const SunValeIntro& intro)
{
    while (intro.data()->frames_loaded < 5 || intro.data()->talkers_loaded < 5)
        std::this_thread::yield();
}

TEST(SunValeIntro, NothingRunsBeforeTheFirstPageIsLoaded)
{
    IntroGate gate;
    orvel::kiln::Control parent;
    {
        SunValeIntro intro(parent, gate.loader());
        gate.wait_for_call(1);
        intro.update(3.0f);
        EXPECT_FALSE(intro.first_page_shown());
        EXPECT_FALSE(intro.frame_control());
        EXPECT_EQ(intro.pages()[0].time, 0.0f);
        EXPECT_TRUE(intro.skip(true)) << "a click before the first page ends the intro";
        gate.allow(10);
    }
    EXPECT_EQ(gate.calls(), 1) << "the intro's end stopped the loads after the one in hand";
}

TEST(SunValeIntro, PagesTurnByTimeAndClicksAndKeepTheirBackdrop)
{
    IntroGate gate;
    gate.allow(10);
    orvel::kiln::Control parent;
    SunValeIntro intro(parent, gate.loader());
    intro_wait_loaded(intro);

    intro.update(0.0f);
    ASSERT_TRUE(intro.first_page_shown());
    const auto frame = intro.frame_control();
    const auto talker = intro.talker_control();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(talker);

    struct Step
    {
        float seconds;
        bool click;
        bool ends;
        std::int32_t page;
    };
    // Within the first second a click ends the intro; later it turns the page.
    const Step steps[] = {{0.5f, false, false, 0}, {1.0f, true, false, 1}};
    for (const Step& step : steps) {
        intro.update(step.seconds);
        if (step.click) {
            EXPECT_EQ(intro.skip(true), step.ends);
        }
        EXPECT_EQ(intro.current(), step.page);
    }
    EXPECT_EQ(intro.frame_control(), frame) << "page 2 keeps frame 1";
    EXPECT_NE(intro.talker_control(), talker) << "with the next talker";
    intro.update(0.5f);
    EXPECT_TRUE(intro.skip(true)) << "0.5 s into page 2";

    intro.update(5.0f); // page 3 by time
    EXPECT_EQ(intro.current(), 2);
    intro.update(5.0f); // page 4: frame 2 alone
    EXPECT_EQ(intro.current(), 3);
    EXPECT_NE(intro.frame_control(), frame);
    EXPECT_FALSE(intro.talker_control());
    for (int i = 0; i < 5; ++i)
        intro.update(5.0f);
    EXPECT_EQ(intro.current(), 8);
    EXPECT_FALSE(intro.finished(nullptr));
    intro.update(2.0f);
    EXPECT_TRUE(intro.skip(true)) << "a click on the last page always ends the intro";
}

TEST(SunValeIntro, LastsFortyFiveSecondsAtDefaultTimes)
{
    IntroGate gate;
    gate.allow(10);
    orvel::kiln::Control parent;
    SunValeIntro intro(parent, gate.loader());
    intro_wait_loaded(intro);
    float played = 0;
    while (!intro.finished(nullptr) && played < 100) {
        intro.update(0.25f);
        played += 0.25f;
    }
    EXPECT_FLOAT_EQ(played, 45.0f);
    EXPECT_EQ(intro.current(), 8);
}

// Failed loads count as loaded: the pages of empty animations still turn.
TEST(SunValeIntro, PagesOfMissingAnimationsStillTurn)
{
    orvel::kiln::Control parent;
    SunValeIntro intro(parent, [](const std::string&) -> boost::shared_ptr<orvel::kiln::a3d::Animation> {
        throw std::runtime_error("broken file");
    });
    intro_wait_loaded(intro);
    intro.update(5.0f);
    EXPECT_EQ(intro.current(), 1);
}

TEST(SunValeIntro, PageWaitsForItsAnimations)
{
    IntroGate gate;
    gate.allow(2); // frame 1, talker 1
    orvel::kiln::Control parent;
    SunValeIntro intro(parent, gate.loader());
    gate.wait_for_call(3);
    intro.update(0.0f);
    intro.update(6.0f);
    EXPECT_EQ(intro.current(), 0) << "talker 2 is not loaded yet";
    gate.allow(10);
    intro_wait_loaded(intro);
    intro.update(0.0f);
    EXPECT_EQ(intro.current(), 1) << "turns as soon as it is";
}

// While a demo plays or records the intro loads before its first update:
// a loader that would finish late on a thread never holds a page back, so
// the pages turn at the same update in every run.
TEST(SunValeIntro, LoadedAtOnceItsPagesTurnByTimeAlone)
{
    IntroGate late; // a load off the constructing thread waits until the end
    const SunValeIntro::Loader late_loader = late.loader();
    const std::thread::id constructing = std::this_thread::get_id();
    orvel::kiln::Control parent;
    {
        SunValeIntro intro(
            parent,
            [&](const std::string& path) {
                return std::this_thread::get_id() == constructing ? boost::shared_ptr<orvel::kiln::a3d::Animation>()
                                                                  : late_loader(path);
            },
            true);
        intro.update(0.0f);
        EXPECT_TRUE(intro.first_page_shown());
        for (std::int32_t page = 1; page < SunValeIntro::page_count; ++page) {
            intro.update(5.0f);
            EXPECT_EQ(intro.current(), page);
        }
        late.allow(10);
    }
    EXPECT_EQ(late.calls(), 0) << "no load ran on a thread";
}

// The intro's end stops its thread after the load in hand and joins it.
TEST(SunValeIntro, DestroyedMidLoadStopsItsThread)
{
    IntroGate gate;
    gate.allow(2);
    orvel::kiln::Control parent;
    auto intro = std::make_unique<SunValeIntro>(parent, gate.loader());
    gate.wait_for_call(3);
    boost::shared_ptr<SunValeIntro::Data> data = intro->data();
    std::thread ender([&intro] { intro.reset(); });
    while (!data->stop)
        std::this_thread::yield();
    gate.allow(10);
    ender.join();
    EXPECT_EQ(gate.calls(), 3);
    EXPECT_EQ(data->talkers_loaded, 2) << "the load in hand was stored";
}

} // namespace
