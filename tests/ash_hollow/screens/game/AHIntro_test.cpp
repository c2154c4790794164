// The second layer's intro over a real ".a3d" file in the language data
// folder: switched off it is over at once and says nothing; watched to its
// end it posts "intro&skipped=false" once; the skip button comes with the
// first release and its click posts the play time; an animation that
// cannot be loaded counts as loaded and ends the intro; the loader thread is
// stopped and joined when the intro goes while it loads; while a demo plays
// or records the animation is loaded before the first update. Also the skip
// label's timing and colours.
#include "ash_hollow/screens/game/AHIntro.h"

#include "sun_vale/SunValeTestSupport.h"

#include "ash_hollow/TimedAnimation.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/AnimationRender.h"
#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/screens/game/AHIntroSkipControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/AppFileLayout.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/text/TextRenderControl.h"
#include "properties/PropertyManagerSelecter.h"
#include "webstats/WebStatistics.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The configuration is shared by the whole program, so the fixture's destructor switches the intro
// off again for the tests that come after.
void set_intro_enabled(bool on)
{
    auto& value = ah::layer_config::intro_enabled;
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), value.key(), on);
    value.load();
}

// Counts the queued events that contain the text. The queue is not emptied between tests, so
// callers take the count before and after and compare the two.
std::size_t events_with(const std::string& text)
{
    const std::vector<std::string> events = WebStatistics::instance().queued_events();
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
}

// The character set's intro animation, playing `seconds`.
void write_intro(const std::string& set, float seconds)
{
    const std::string folder = sv::language_data_folder() + "/Intro/" + set;
    std::filesystem::create_directories(folder);
    fixtures::write_png(folder + "/t.png", sun_vale_test::solid(8, 8), 6);
    ash_hollow_test::write_timed_animation(folder + "/Intro.a3d", seconds);
}

// The set-up is done in the constructor, where the level folder and the parent already exist. An
// intro made in a test body is gone before the destructor clears the property managers.
class IntroTest : public ::testing::Test
{
protected:
    IntroTest()
    {
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
        set_intro_enabled(true);
        parent.set_dimensions({800, 600});
    }
    ~IntroTest() override
    {
        set_intro_enabled(false);
        orvel::kiln::PropertyManagerSelecter::set_instance({});
    }

    // Waits for the loader thread (bounded), then hands the animation over.
    static void loaded(ah::AHIntro& intro)
    {
        // At most 5000 waits of about a millisecond, so a loader that hangs fails the test after
        // some seconds instead of blocking it.
        for (int i = 0; i < 5000 && !intro.animation_loaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(intro.animation_loaded());
        // The loader thread only brings the animation; the intro takes it over in its update. A
        // step of zero does this without moving the play time.
        intro.update(0.0f);
    }
    static void play(ah::AHIntro& intro, float seconds)
    {
        // The intro's time advances through its text control. Half-second steps add up exactly in
        // a float, so play(intro, 4.5f) makes nine steps and reaches 4.5 with no rounding error.
        for (float t = 0; t < seconds; t += 0.5f)
            intro.text_control()->on_update(0.5f);
    }

    sun_vale_test::LevelFolder level{"ash_hollow_intro"};
    orvel::kiln::Control parent;
};

TEST_F(IntroTest, SwitchedOffItIsOverAtOnceAndShowsAndSendsNothing)
{
    set_intro_enabled(false);
    // The animation file is there, so it is the switch and not a missing file that ends the intro.
    write_intro("girl_set", 2.0f);
    // This text matches the events of a watched and of a skipped intro alike, so neither kind may
    // be added.
    const std::size_t before = events_with("value=intro&");
    ah::AHIntro intro("girl_set", nullptr, parent);
    EXPECT_TRUE(intro.finished(nullptr));
    EXPECT_FALSE(intro.skip(true));
    EXPECT_FALSE(intro.text_control());
    EXPECT_EQ(intro.skip_button().parent(), nullptr);
    EXPECT_EQ(events_with("value=intro&"), before);
}

TEST_F(IntroTest, WatchedToItsEndItPostsSkippedFalseOnce)
{
    // Two seconds of animation against 2.5 seconds played below, so the end is clearly passed.
    write_intro("girl_set", 2.0f);
    const std::size_t watched = events_with("intro&skipped=false");
    const std::size_t skipped = events_with("intro&skipped=true");
    ah::AHIntro intro("girl_set", nullptr, parent);
    ASSERT_TRUE(intro.text_control());
    EXPECT_EQ(intro.text_control()->parent(), &parent);
    EXPECT_EQ(intro.skip_button().parent(), &parent);
    EXPECT_FALSE(intro.skip_button().visible()) << "hidden until the first release";
    // Until the animation has been handed over the end cannot be judged, so the test waits for it
    // before playing.
    loaded(intro);
    ASSERT_TRUE(intro.animation_render());
    EXPECT_FALSE(intro.finished(nullptr));
    play(intro, 2.5f);
    // Asked twice on purpose: the screen may ask in every frame, and the event must still be
    // posted a single time.
    EXPECT_TRUE(intro.finished(nullptr));
    EXPECT_TRUE(intro.finished(nullptr));
    EXPECT_EQ(events_with("intro&skipped=false"), watched + 1);
    EXPECT_EQ(events_with("intro&skipped=true"), skipped);
}

TEST_F(IntroTest, TheSkipButtonComesWithTheFirstReleaseAndPostsThePlayTime)
{
    // Ten seconds long, so that 4.5 seconds lie well inside it and the intro can end only by being
    // skipped.
    write_intro("boy_set", 10.0f);
    const std::size_t watched = events_with("intro&skipped=false");
    ah::AHIntro intro("boy_set", nullptr, parent);
    loaded(intro);
    play(intro, 4.5f);
    EXPECT_FALSE(intro.skip(true)) << "the first release only shows the button";
    EXPECT_TRUE(intro.skip_button().visible());
    // Counted after the first release, so that the one new event must come from the click. The
    // time is written with two decimals, "4.50".
    const std::size_t skipped = events_with("intro&skipped=true&time=4.50");
    // Calls the button's callback directly, so no mouse position or button layout is involved.
    intro.skip_button().callback()();
    EXPECT_EQ(events_with("intro&skipped=true&time=4.50"), skipped + 1);
    // Once the click has been taken, skip() answers true and the intro counts as finished although
    // its animation has not ended.
    EXPECT_TRUE(intro.skip(true));
    EXPECT_TRUE(intro.finished(nullptr));
    // A skipped intro must not be counted as watched as well when it is asked whether it is
    // finished.
    EXPECT_EQ(events_with("intro&skipped=false"), watched);
}

TEST_F(IntroTest, TheFilesOfASetLieInItsFolder)
{
    const std::string animation = ah::AHIntro::animation_path("boy_set");
    EXPECT_EQ(animation, sv::language_data_folder() + "/Intro/boy_set/Intro.a3d");
    EXPECT_EQ(ah::AHIntro::phrases_path(animation), sv::language_data_folder() + "/Intro/boy_set/Intro_phrases.bin");
    // A dot in a folder name is not an extension. Cutting at the last dot of the whole path would
    // turn "a.b/Intro" into "a_phrases.bin".
    EXPECT_EQ(ah::AHIntro::phrases_path("a.b/Intro"), "a.b/Intro_phrases.bin");
}

TEST_F(IntroTest, AnAnimationThatCannotBeLoadedCountsAsLoadedAndEndsTheIntro)
{
    // The two ways of failing: a loader that returns nothing and one that throws. An exception
    // leaving a thread's function would end the whole program, so it has to be caught on the
    // loader thread.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        // The fourth argument replaces the function that loads the file, so no animation has to be
        // written for this test.
        ah::AHIntro intro("girl_set", nullptr, parent, [throws](const std::string&) {
            if (throws)
                throw std::runtime_error("broken");
            return boost::shared_ptr<orvel::kiln::a3d::Animation>();
        });
        loaded(intro);
        EXPECT_FALSE(intro.animation_render());
        EXPECT_TRUE(intro.finished(nullptr));
    }
}

TEST_F(IntroTest, GoingWhileItLoadsStopsAndJoinsTheLoader)
{
    // Shared with the loader's copy of the function, so the flag stays valid for as long as either
    // side uses it.
    auto running = std::make_shared<std::atomic<bool>>(false);
    {
        ah::AHIntro intro("girl_set", nullptr, parent, [running](const std::string&) {
            *running = true;
            // Keeps the loader busy long enough for the intro's destructor to be reached while it
            // is still running.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            *running = false;
            return boost::shared_ptr<orvel::kiln::a3d::Animation>();
        });
        // Without this wait the intro could go before its thread has entered the loader, and the
        // case under test would not arise.
        for (int i = 0; i < 5000 && !running->load(); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        EXPECT_FALSE(intro.finished(nullptr)) << "not over while it loads";
    }
    // The loader clears the flag as its last act before returning. Had the destructor not waited
    // for the thread, the flag would most likely still be set here.
    EXPECT_FALSE(running->load()) << "the intro went only after its loader had ended";
}

// While a demo plays or records the animation is there before the first
// update, however late a loader thread would have brought it.
TEST_F(IntroTest, LoadedAtOnceItHasItsAnimationAtTheFirstUpdate)
{
    write_intro("girl_set", 2.0f);
    auto off_thread_loads = std::make_shared<std::atomic<int>>(0);
    // Remembered so that the loader can tell whether it was called during construction on this
    // thread or on a thread of its own.
    const std::thread::id constructing = std::this_thread::get_id();
    {
        ah::AHIntro intro(
            "girl_set", nullptr, parent,
            [=](const std::string& path) {
                if (std::this_thread::get_id() != constructing) {
                    // A loader that finishes late.
                    ++*off_thread_loads;
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                return orvel::kiln::a3d::load_animation(path);
            },
            true);
        // Checked right after construction with no waiting; the last constructor argument asks for
        // the loading to be done there.
        EXPECT_TRUE(intro.animation_loaded());
        intro.update(0.0f);
        EXPECT_TRUE(intro.animation_render());
        EXPECT_FALSE(intro.finished(nullptr));
    }
    // Read after the intro is gone and its loader, if there had been one, has been joined, so a
    // late call could not be missed.
    EXPECT_EQ(off_thread_loads->load(), 0);
}

TEST(IntroSkipLabel, StandsFiveSecondsThenFadesForAbout3_33AndCallsBackOnce)
{
    orvel::kiln::PropertyManagerSelecter::set_instance(
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
    {
        // The inner block destroys the label before the property managers are taken away. With no
        // design registered it uses its default times.
        ah::AHIntroSkipControl label(nullptr);
        int done = 0;
        label.set_on_done([&done] { ++done; });
        EXPECT_FLOAT_EQ(label.visible_time(), 5.0f);
        EXPECT_FLOAT_EQ(label.fade_speed(), 0.3f);
        // The standing time is approached from below: 4.99 seconds are not enough, and the next
        // 0.01 brings it to five.
        label.on_update(4.99f);
        EXPECT_FALSE(label.fading());
        EXPECT_EQ(label.panel_color().mAlpha, 255) << "opaque until the fade";
        label.on_update(0.01f);
        EXPECT_TRUE(label.fading()) << "the fade starts at five seconds";
        float faded = 0.0f;
        // Steps of 0.01 second, at most ten seconds in all, so a fade that never ends fails the
        // check on done instead of looping on.
        for (int i = 0; i < 1000 && done == 0; ++i) {
            label.on_update(0.01f);
            faded += 0.01f;
        }
        EXPECT_EQ(done, 1);
        // An opacity of 1 falling by 0.3 a second takes about 3.33 seconds. The tolerance of 0.02
        // allows two steps of the loop.
        EXPECT_NEAR(faded, 1.0f / 0.3f, 0.02f);
        EXPECT_EQ(label.label_color().mAlpha, 0);
        label.on_update(1.0f);
        EXPECT_EQ(done, 1) << "once";
        orvel::kiln::Input input;
        EXPECT_TRUE(label.handle(orvel::kiln::SelectPressEvent(input))) << "nothing reaches the game under it";
    }
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

TEST(IntroSkipLabel, AHalfTransparentPanelIsOpaqueUntilTheFadeAndAtMostHalfAfter)
{
    sun_vale_test::LevelFolder work("ash_hollow_intro_skip");
    const std::string file = std::filesystem::absolute("intro_skip_common.xml").string();
    // The alpha of 128 is the panel's opacity for the fade; "alpha_speed" is left out, so the
    // default of 0.3 applies.
    test_files::write_file(file, R"(<root><gui><intro-skip background_color="10; 20; 30; 128" visible_time="1"/></gui></root>)");
    auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    selecter->register_property_manager("common_property_manager_id", file);
    selecter->close_files();
    {
        ah::AHIntroSkipControl label(nullptr);
        EXPECT_FLOAT_EQ(label.visible_time(), 1.0f);
        label.on_update(0.5f);
        EXPECT_EQ(label.panel_color().mAlpha, 255);
        EXPECT_EQ(label.panel_color().mRed, 10);
        // Reaches the visible time of one second exactly, so the fade begins here. Were the whole
        // half second counted as fading, the opacity would fall to 0.85 and the alpha to about
        // 108, below the lower bound of 120.
        label.on_update(0.5f);
        EXPECT_LE(label.panel_color().mAlpha, 128);
        EXPECT_GE(label.panel_color().mAlpha, 120);
    }
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

// A design speed that is no number, or beyond any float, ends the fade at
// once as the layer's saved fades do, so neither opacity reaches its alpha
// conversion out of range (the sanitizer stops the program on such a
// conversion); a negative one stands still.
TEST(IntroSkipLabel, ASpeedThatIsNoNumberOrHugeEndsTheFadeAndANegativeOneStands)
{
    sun_vale_test::LevelFolder work("ash_hollow_intro_skip_speeds");
    // Float ends near 3.4e38, so "1e39" lies beyond it while "3e38" still fits. A NaN compares
    // false with everything, so a simple range check would let it through, which is why it has a
    // case of its own.
    const struct
    {
        const char* speed;
        bool done;
    } cases[] = {{"nan", true}, {"inf", true}, {"1e39", true}, {"3e38", true}, {"-inf", false}, {"-1e39", false}};
    for (const auto& c : cases) {
        const std::string file = std::filesystem::absolute("intro_skip_common.xml").string();
        test_files::write_file(file, std::string(R"(<root><gui><intro-skip background_color="10; 20; 30; 128" )") +
                                         "visible_time=\"1\" alpha_speed=\"" + c.speed + "\"/></gui></root>");
        // A new selecter for each case, because the same file name is written again with another
        // speed and must be read afresh.
        auto selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->register_property_manager("common_property_manager_id", file);
        selecter->close_files();
        {
            ah::AHIntroSkipControl label(nullptr);
            int done = 0;
            label.set_on_done([&done] { ++done; });
            // Uses up the visible time exactly, so that the speed has its effect in the next
            // update. There "3e38" takes away about 3e37, far more than the whole opacity of 1.
            label.on_update(1.0f);
            label.on_update(0.1f);
            EXPECT_EQ(done, c.done ? 1 : 0) << c.speed;
            // The label's text starts from full alpha and the panel from the design's 128, so a
            // fade that stands still leaves 255 and 128, and a finished one leaves 0 for both.
            EXPECT_EQ(label.label_color().mAlpha, c.done ? 0 : 255) << c.speed;
            EXPECT_EQ(label.panel_color().mAlpha, c.done ? 0 : 128) << c.speed;
        }
        orvel::kiln::PropertyManagerSelecter::set_instance({});
    }
}

} // namespace
