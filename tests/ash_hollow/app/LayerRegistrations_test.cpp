// The second layer's start-up registrations: one id per action name however
// many files intern it, channels whose levels the log configuration sets by
// name, the bound configuration values and the fonts deleted at exit.

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/app/LayerTexts.h"

#include "kiln/graphics/Font.h"
#include "orvel/LogFilter.h"
#include "orvel/LogLevels.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/ConfigDemo.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace orvel::kiln_game;
using namespace orvel::kiln_game::ash_hollow;

// The id this file interns for itself, as another file of the layer would.
const logic::ActionId own_custom_action("custom_action");

TEST(LayerRegistrations, EveryActionNameHasOneIdWhoeverInternsIt)
{
    EXPECT_EQ(action_id(LayerAction::custom_action), own_custom_action);
    EXPECT_EQ(action_id(LayerAction::custom_action).name(), "custom_action");
    std::set<std::int32_t> ids;
    for (int i = 0; i < static_cast<int>(LayerAction::count); ++i) {
        const auto action = static_cast<LayerAction>(i);
        EXPECT_EQ(action_id(action).name(), action_name(action));
        EXPECT_EQ(action_id(action), logic::ActionId(action_name(action))) << action_name(action);
        ids.insert(action_id(action).value());
    }
    EXPECT_EQ(ids.size(), 35u) << "35 distinct names";
    EXPECT_STREQ(action_name(LayerAction::job_maked), "job_maked");
    EXPECT_STREQ(action_name(LayerAction::skill_course_learned), "skill_course_learned");
}

// The channels' level filters by name; a level line for one channel leaves
// the others at the default.
TEST(LayerRegistrations, ALevelLineChangesOnlyItsChannel)
{
    orvel::LogChannel& scene = log_channel(LayerChannel::scene);
    orvel::LogChannel& creator = log_channel(LayerChannel::scene_objects_creator);
    EXPECT_EQ(scene.name(), "AshHollow.AHScene");
    EXPECT_EQ(creator.name(), "AshHollow.AHSceneObjectsCreator");
    EXPECT_EQ(scene.severity(), orvel::log_info);
    EXPECT_EQ(scene.level(), 0);
    std::set<std::string> names;
    for (int i = 0; i < static_cast<int>(LayerChannel::count); ++i)
        names.insert(log_channel(static_cast<LayerChannel>(i)).name());
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(names.count("SunVale.AHMainMenuScreen"), 1u);
    EXPECT_EQ(names.count("Main.DuskSceneObject"), 1u);

    orvel::LogFilter* filter = orvel::find_log_filter("AshHollow.AHScene");
    ASSERT_NE(filter, nullptr) << "known from the start";
    const orvel::LogFilter before = *filter;
    std::istringstream levels("[AshHollow.AHScene]\ninfo = -*\n");
    orvel::apply_log_levels(levels);
    EXPECT_FALSE(filter->passes(orvel::log_info, 0));
    EXPECT_TRUE(filter->passes(orvel::log_error, 0));
    EXPECT_TRUE(orvel::find_log_filter(creator.name())->passes(orvel::log_info, 0));
    EXPECT_TRUE(orvel::find_log_filter("App.AHTutorialSceneObject")->passes(orvel::log_info, 0));
    *filter = before;
}

TEST(LayerRegistrations, TheConfigurationValuesAreBound)
{
    EXPECT_EQ(layer_config::intro_enabled.key(), "intro/@enabled");
    EXPECT_EQ(layer_config::intro_skip_enabled.key(), "intro/@enabled");
    EXPECT_NE(static_cast<const void*>(&layer_config::intro_enabled),
              static_cast<const void*>(&layer_config::intro_skip_enabled));
    EXPECT_EQ(layer_config::tutorial_enabled.key(), "tutorial/@enabled");
}

class IntroDemo : public orvel::kiln::ConfigDemo
{
public:
    bool recording = false;
    std::string recorded;

    bool is_recording_demo() const override { return recording; }
    bool is_playing_demo() const override { return !recording; }
    void record_config_text(const std::string& key, const std::string& text) override
    {
        if (key == "intro/@enabled")
            recorded = text;
    }
    bool find_config_text(const std::string& key, std::string& text) const override
    {
        if (key != "intro/@enabled" || recorded.empty())
            return false;
        text = recorded;
        return true;
    }
};

// The intro's setting at its first use in a process of its own (the value
// takes the demo's once): `stored` in the program's file, the demo
// recording or playing one that recorded `recorded` (nothing when empty).
// Exits 1 with the intro on, 0 with it off, after writing what the demo
// holds then.
[[noreturn]] void exit_with_intro_setting(bool stored, bool recording, const std::string& recorded)
{
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), "intro/@enabled", stored);
    layer_config::intro_enabled.load();
    auto demo = boost::make_shared<IntroDemo>();
    demo->recording = recording;
    demo->recorded = recorded;
    orvel::kiln::set_config_demo(demo);
    const bool on = layer_config::intro_enabled.get();
    std::fprintf(stderr, "demo: %s\n", demo->recorded.c_str());
    std::exit(on ? 1 : 0);
}

TEST(LayerRegistrationsDeathTest, APlayedDemoHasTheIntroAsItsRecordingHadIt)
{
    // Each case in a fresh process, where the value was never used.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit_with_intro_setting(true, true, ""), ::testing::ExitedWithCode(1), "demo: true\n");
    EXPECT_EXIT(exit_with_intro_setting(false, true, ""), ::testing::ExitedWithCode(0), "demo: false\n");
    EXPECT_EXIT(exit_with_intro_setting(false, false, "true"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(exit_with_intro_setting(true, false, "false"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(exit_with_intro_setting(true, false, ""), ::testing::ExitedWithCode(1), "")
        << "a demo recorded before the setting was recorded plays with the file's";
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(LayerRegistrations, TheSharedTexts)
{
    EXPECT_EQ(std::string(texts::yes_no), "yes; no");
    EXPECT_EQ(texts::common_property_manager_id, "common_property_manager_id");
    EXPECT_EQ(texts::lang_property_manager_id, "lang_property_manager_id");
    EXPECT_EQ(std::string(texts::normal_cursor), "normal");
}

// Counts its deletions on stderr, where the exit test reads them.
class CountedFont : public Kiln::Font
{
public:
    ~CountedFont() override
    {
        static int deleted = 0;
        std::fprintf(stderr, "font deleted %d\n", ++deleted);
    }
    Kiln::Font* Duplicate() override { return nullptr; }
};

TEST(LayerRegistrationsDeathTest, AFontMadeIsDeletedOnceAtExitAndOneNeverMadeNot)
{
    EXPECT_TRUE(!exit_font(ExitFont::interface_control));
    EXPECT_EXIT(
        {
            exit_font(ExitFont::default_mini_game_control).reset(new CountedFont);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^font deleted 1\n$");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "^$");
}

} // namespace
