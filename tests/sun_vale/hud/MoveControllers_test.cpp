/*
 * Checks how controls slide between a hidden and a shown point at speeds read from a properties
 * node. The step arithmetic is tested alone first, then the mover that keeps named controls and
 * their running slides, the single slide to one target, and the slider that game screens use on
 * top of the mover. The properties are installed before a mover or slide is built, because the
 * speeds are looked up by node path. Controls move only when an update passes time, apart from
 * placements made at once. The tests hold the controls themselves, and several drop one to see its
 * slide end.
 */
#include "sun_vale/SunValeTestSupport.h"

#include "kiln_app/KilnAppTestSupport.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/MoveControlController.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/MoveControlsSlider.h"
#include "sun_vale/hud/SlideMotion.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sv = orvel::kiln_game::sun_vale;
using Pt = orvel::math::Point2<int>;

namespace {

// Speeds are in pixels a second and delta_speed is the change of speed per second, so "slowing"
// would stand still after 1 s. Most tests use 100 with no change, which makes 0.1 s worth 10 px.
const char* const move_designs_xml = R"(<root><common><arrive_controllers>
    <plain start_speed="100" delta_speed="0"/>
    <sounding start_speed="100" delta_speed="0" show_sound="whoosh_in" hide_sound="whoosh_out"/>
    <fast start_speed="400" delta_speed="0"/>
    <slowing start_speed="100" delta_speed="-100"/>
</arrive_controllers></common></root>)";

const char* const move_path = "root/common/arrive_controllers/";
const char* const move_manager = "common_property_manager_id";

// Stands in for the app's sound manager and keeps the name of every sound asked for, in order, so
// that a test can count sounds as well as name them.
class MoveRecordingSound : public app_test::FakeSound
{
public:
    int LoadSound(const std::string& name) override
    {
        // Separators are made uniform so that the expected paths hold whichever slash the caller
        // used.
        std::string path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        loaded.push_back(path);
        return 7;
    }
    std::vector<std::string> loaded;
};

// The returned pointer is the test's own hold on the control; resetting it is how the tests make a
// control disappear under a running slide.
boost::shared_ptr<orvel::kiln::Control> move_control_at(const Pt& at)
{
    auto control = boost::make_shared<orvel::kiln::Control>();
    control->set_position(at);
    return control;
}

} // namespace

TEST(SlideMotion, StepsFollowTheLawOfMotion)
{
    // A third of the way from (0, 0) to (100, -50), rounded half away from zero.
    float travelled = 0.0f;
    // The line is about 111.8 px long, so a third of it in one second reaches (33.33, -16.67),
    // which rounds to (33, -17).
    float speed = std::sqrt(100.0f * 100.0f + 50.0f * 50.0f) / 3.0f;
    sv::SlideStep step = sv::slide_step(Pt(0, 0), Pt(100, -50), travelled, speed, 0.0f, 1.0f);
    EXPECT_FALSE(step.arrived);
    EXPECT_EQ(step.position, Pt(33, -17));

    // The step takes the speed from before this frame's change.
    travelled = 0.0f;
    speed = 100.0f;
    // The speed is changed in place, after the move: 100 px are covered, then 100 + 50 gives 150.
    // Changing it first would put the control at 150.
    step = sv::slide_step(Pt(0, 0), Pt(1000, 0), travelled, speed, 50.0f, 1.0f);
    EXPECT_EQ(step.position, Pt(100, 0));
    EXPECT_FLOAT_EQ(speed, 150.0f);

    // A zero distance ends at once.
    travelled = 0.0f;
    speed = 0.0f;
    // Speed and time are zero too, so nothing but the zero distance can end this slide.
    step = sv::slide_step(Pt(4, 4), Pt(4, 4), travelled, speed, 0.0f, 0.0f);
    EXPECT_TRUE(step.arrived);

    for (const auto& [value, rounded] : std::vector<std::pair<float, int>>{
             {0.5f, 1}, {-0.5f, -1}, {1.49f, 1}, {-1.5f, -2}, {-16.67f, -17}, {0.0f, 0}}) {
        EXPECT_EQ(sv::round_slide_coordinate(value), rounded) << value;
    }
}

TEST(MoveControlsController, ArrivesExactlyWhenTheTimeCoversTheDistance)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    sv::MoveControlsController mover(std::string(move_path) + "plain", move_manager);
    auto panel = move_control_at(Pt(0, 0));
    // The shown point comes before the hidden one. The control already stands at the hidden point,
    // so it reads hidden without any slide having run.
    mover.add_control("panel", panel, Pt(250, 0), Pt(0, 0));
    EXPECT_TRUE(mover.is_hidden("panel"));
    mover.show("panel");
    EXPECT_TRUE(mover.is_showing("panel"));
    // 250 px at 100 a second need 25 frames of 0.1 s; this loop stops one short.
    for (int frame = 0; frame < 24; ++frame)
        mover.on_update(0.1f);
    // 2.4 s: 240 px, not there yet.
    EXPECT_TRUE(mover.is_showing("panel"));
    EXPECT_NEAR(panel->position().x, 240, 1);
    mover.on_update(0.1f);
    EXPECT_FALSE(mover.is_showing("panel"));
    EXPECT_EQ(panel->position(), Pt(250, 0));
    EXPECT_TRUE(mover.is_shown("panel"));
    EXPECT_FALSE(mover.is_hidden("panel"));

    // Show of a shown control makes no entry.
    mover.show("panel");
    EXPECT_FALSE(mover.is_showing("panel"));

    // One long frame arrives at once, with no overshoot.
    mover.hide("panel");
    EXPECT_TRUE(mover.is_hiding("panel"));
    // Ten seconds would cover 1000 px, four times the distance, yet the control stops at the end
    // point.
    mover.on_update(10.0f);
    EXPECT_EQ(panel->position(), Pt(0, 0));
    EXPECT_TRUE(mover.is_hidden("panel"));
    EXPECT_FALSE(mover.is_hiding("panel"));
}

TEST(MoveControlsController, UnknownAndDeadControlsReadHidden)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    sv::MoveControlsController mover(std::string(move_path) + "plain", move_manager);
    EXPECT_TRUE(mover.is_hidden("nothing"));
    EXPECT_FALSE(mover.is_shown("nothing"));
    // Showing a name that was never added is ignored and starts no slide.
    mover.show("nothing");
    EXPECT_FALSE(mover.is_showing("nothing"));
    EXPECT_FALSE(mover.has_buy_button());

    auto button = move_control_at(Pt(0, 0));
    mover.add_control("buy_button", button, Pt(50, 0), Pt(0, 0));
    EXPECT_TRUE(mover.has_buy_button());
    mover.show("buy_button");
    EXPECT_TRUE(mover.is_showing("buy_button"));
    // The control goes away in the middle of its slide. Its name reads hidden straight away, and
    // after the next update no slide is left for it.
    button.reset();
    EXPECT_TRUE(mover.is_hidden("buy_button"));
    EXPECT_FALSE(mover.is_shown("buy_button"));
    mover.on_update(0.1f);
    EXPECT_FALSE(mover.is_showing("buy_button"));
}

TEST(MoveControlsController, TurningAroundGoesOnFromWhereTheControlStands)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    sv::MoveControlsController mover(std::string(move_path) + "slowing", move_manager);
    EXPECT_FLOAT_EQ(mover.start_speed(), 100.0f);
    EXPECT_FLOAT_EQ(mover.delta_speed(), -100.0f);
    auto panel = move_control_at(Pt(0, 0));
    mover.add_control("panel", panel, Pt(0, 0), Pt(0, 400));
    mover.hide("panel");
    mover.on_update(0.5f); // 50 px, speed now 50
    EXPECT_EQ(panel->position(), Pt(0, 50));
    // A show during a hide replaces it, so the control is never in both slides at once.
    mover.show("panel");
    EXPECT_FALSE(mover.is_hiding("panel"));
    EXPECT_TRUE(mover.is_showing("panel"));
    // The slide in starts from the hidden point with 350 px already behind
    // it, and its speed restarts at 100.
    mover.on_update(0.2f);
    EXPECT_EQ(panel->position(), Pt(0, 30));
}

TEST(MoveControlsController, NamedPositionsReplaceTheEndsOfOneSlide)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    sv::MoveControlsController mover(std::string(move_path) + "plain", move_manager);
    auto panel = move_control_at(Pt(0, 0));
    mover.add_control("panel", panel, Pt(100, 0), Pt(0, 0));
    mover.positions["left"] = Pt(-100, 0);
    mover.positions["far"] = Pt(-300, 0);
    // The first name is where the slide ends and the second where it starts.
    mover.show("panel", "left", "far");
    EXPECT_EQ(panel->position(), Pt(-300, 0)); // placed at the named start at once
    // A second show changes nothing, whatever its names.
    mover.show("panel", "", "");
    mover.on_update(1.0f);
    EXPECT_EQ(panel->position(), Pt(-200, 0));
    mover.on_update(1.0f);
    EXPECT_EQ(panel->position(), Pt(-100, 0));
    EXPECT_FALSE(mover.is_showing("panel"));
    // The record keeps its own points.
    EXPECT_FALSE(mover.is_shown("panel"));
    EXPECT_EQ(mover.record("panel")->shown, Pt(100, 0));
}

TEST(MoveControlsController, ShowAfterHiddenWaitsForTheHide)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    sv::MoveControlsController mover(std::string(move_path) + "plain", move_manager);
    auto old_screen = move_control_at(Pt(0, 0));
    auto new_screen = move_control_at(Pt(0, 100));
    mover.add_control("old", old_screen, Pt(0, 0), Pt(0, 100));
    mover.add_control("new", new_screen, Pt(0, 0), Pt(0, 100));
    // The key is the control that waits, and the list holds those that must be hidden before it
    // moves.
    mover.show_after_hidden["new"] = {"old"};
    mover.hide("old");
    mover.show("new");
    mover.on_update(0.5f);
    EXPECT_EQ(old_screen->position(), Pt(0, 50));
    EXPECT_EQ(new_screen->position(), Pt(0, 100)); // no time passed for it
    // "old" arrives in this frame, but "new" starts only with the next one. The waiting time isn't
    // made up either: after 1.5 s in all, "new" has moved 50 px.
    mover.on_update(0.5f);
    EXPECT_TRUE(mover.is_hidden("old"));
    EXPECT_EQ(new_screen->position(), Pt(0, 100));
    mover.on_update(0.5f);
    EXPECT_EQ(new_screen->position(), Pt(0, 50));
}

TEST(MoveControlsController, OwnSpeedsComeFromTheControlsNode)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    sv::MoveControlsController mover(std::string(move_path) + "plain", move_manager);
    auto exit_button = move_control_at(Pt(0, 0));
    auto other = move_control_at(Pt(0, 0));
    // The overload with a leading node path gives this one control its own speed. The other's -1
    // stands for none, so it moves at the mover's 100: 50 px in 0.5 s against 200.
    mover.add_control(std::string(move_path) + "fast", "exit", exit_button, Pt(400, 0), Pt(0, 0), move_manager);
    mover.add_control("other", other, Pt(400, 0), Pt(0, 0));
    EXPECT_FLOAT_EQ(mover.record("exit")->own_start_speed, 400.0f);
    EXPECT_FLOAT_EQ(mover.record("other")->own_start_speed, -1.0f);
    mover.show("exit");
    mover.show("other");
    mover.on_update(0.5f);
    EXPECT_EQ(exit_button->position(), Pt(200, 0));
    EXPECT_EQ(other->position(), Pt(50, 0));
}

TEST(MoveControlsController, SlidesOfVisibleControlsPlayTheirSoundOnce)
{
    sun_vale_test::LevelFolder level("sun_vale_move_sounds");
    auto sounds = std::make_unique<MoveRecordingSound>();
    // The reference is taken before the pointer moves into the app, which owns the recorder from
    // then on. It is valid only until the reset at the end of the test.
    MoveRecordingSound& recorded = *sounds;
    level.app.mSoundManager = std::move(sounds);
    {
        sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
        sv::MoveControlsController mover(std::string(move_path) + "sounding", move_manager);
        EXPECT_EQ(mover.show_sound(), "whoosh_in");
        auto panel = move_control_at(Pt(0, 0));
        mover.add_control("panel", panel, Pt(100, 0), Pt(0, 0));
        mover.show("panel");
        mover.show("panel");
        mover.on_update(0.5f);
        EXPECT_EQ(recorded.loaded, (std::vector<std::string>{"data/sounds/whoosh_in"}));
        // The hide sound is asked for in the call itself, with no update needed, and the repeated
        // hide adds none.
        mover.hide("panel");
        mover.hide("panel");
        EXPECT_EQ(recorded.loaded, (std::vector<std::string>{"data/sounds/whoosh_in", "data/sounds/whoosh_out"}));
        mover.on_update(1.0f);

        // Shown already: no slide, no sound; invisible: a slide without sound.
        recorded.loaded.clear();
        auto hidden_panel = move_control_at(Pt(0, 0));
        hidden_panel->set_visible(false);
        mover.add_control("quiet", hidden_panel, Pt(100, 0), Pt(0, 0));
        mover.show("quiet");
        EXPECT_TRUE(mover.is_showing("quiet"));
        EXPECT_TRUE(recorded.loaded.empty());
    }
    level.app.mSoundManager.reset();
}

TEST(MoveControlController, SlidesOnceToItsTargetThenFinishes)
{
    sun_vale_test::SceneProperties designs(move_manager, move_designs_xml);
    auto page = move_control_at(Pt(0, 0));
    sv::MoveControlController slide(Pt(100, -50), page, std::string(move_path) + "plain", move_manager);
    EXPECT_FALSE(slide.is_finished());
    const float distance = std::sqrt(100.0f * 100.0f + 50.0f * 50.0f);
    // The time is a third of the distance at 100 px a second, so the position matches the first
    // slide_step case.
    slide.on_update(distance / 3.0f / 100.0f);
    EXPECT_EQ(page->position(), Pt(33, -17));
    slide.on_update(10.0f);
    EXPECT_EQ(page->position(), Pt(100, -50));
    EXPECT_TRUE(slide.is_finished());

    // Gone before its first update: finishes on it.
    auto gone = move_control_at(Pt(0, 0));
    sv::MoveControlController lost(Pt(10, 0), gone, std::string(move_path) + "fast", move_manager);
    EXPECT_FLOAT_EQ(lost.speed(), 400.0f);
    gone.reset();
    // The loss of the control is noticed by the update, not by the question, so the slide still
    // reads unfinished here.
    EXPECT_FALSE(lost.is_finished());
    lost.on_update(0.1f);
    EXPECT_TRUE(lost.is_finished());

    // Gone at construction: finished at once.
    sv::MoveControlController never(Pt(10, 0), boost::weak_ptr<orvel::kiln::Control>(), "", move_manager);
    EXPECT_TRUE(never.is_finished());
}

TEST(MoveControlsSlider, TheGameScreensSliderIsTheInterfaceScreensMover)
{
    sun_vale_test::SceneProperties designs(move_manager, R"(<root><common><arrive_controllers>
        <interface_screens start_speed="200" delta_speed="0"/></arrive_controllers></common></root>)");
    // The maker is shared by the whole program, so the former one is kept and put back once the
    // slider is made.
    auto saved = sv::game_screen_makers().controls_slider;
    sv::install_controls_slider_maker();
    ASSERT_TRUE(sv::game_screen_makers().controls_slider);
    const boost::shared_ptr<sv::ControlsSlider> slider = sv::game_screen_makers().controls_slider();
    sv::game_screen_makers().controls_slider = saved;
    ASSERT_TRUE(slider);
    // The cast is unchecked and relies on the maker installed above producing a
    // MoveControlsSlider.
    EXPECT_FLOAT_EQ(static_cast<sv::MoveControlsSlider&>(*slider).mover().start_speed(), 200.0f);

    auto menu = move_control_at(Pt(10, 20));
    slider->add("game_menu", menu, Pt(10, 20), Pt(10, -100));
    slider->move_to_hidden("game_menu");
    EXPECT_EQ(menu->position(), Pt(10, -100));
    EXPECT_TRUE(slider->is_hidden("game_menu"));
    slider->show("game_menu");
    // 200 px a second for 0.5 s goes from -100 to 0. The next 0.5 s has only 20 px left and stops
    // there.
    slider->update(0.5f);
    EXPECT_EQ(menu->position(), Pt(10, 0));
    slider->update(0.5f);
    EXPECT_EQ(menu->position(), Pt(10, 20));
    slider->hide("game_menu");
    EXPECT_TRUE(slider->is_hiding("game_menu"));
    // Removing drops the record together with its running slide. The name then reads hidden like
    // any unknown one, although the control still stands at its shown point.
    slider->remove("game_menu");
    EXPECT_TRUE(slider->is_hidden("game_menu"));
    EXPECT_FALSE(slider->is_hiding("game_menu"));
    slider->update(0.1f);
    EXPECT_EQ(menu->position(), Pt(10, 20)); // forgotten: no longer moved
}
