// The hint: the star's flight, the stay, the fade and the end of the
// renderable; the control's target, start and press, and its leaving the
// control tree once the hint has ended.
#include "ash_hollow/screens/HintControl.h"
#include "ash_hollow/screens/Tarnglass3HintRenderable.h"

#include "a3d/AnimationRender.h"
#include "game/gui/resources/GameResources.h"
#include "game_logic/LogicTestHelpers.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "a3d/A3dWriter.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using orvel::math::Point2;

// Game resources over an empty data folder: every animation is missing, so
// the renders exist without animations.
struct EmptyResources
{
    // The members are built before this body runs, in the order they are declared: the working
    // folder comes first, then the resources, whose "data" path is relative. They are destroyed in
    // the reverse order, so the folder outlives the resources.
    EmptyResources()
    {
        std::filesystem::create_directories("data/gui");
        resources.fill();
    }
    logic_test::WorkingFolder folder{"ash_hollow_hint"};
    orvel::kiln_game::GameResources resources{"data", "data_en", "fonts", "gui", "sounds"};
};

// 500 pixels in 0.5 s is 1000 pixels a second, so the flight time follows from the distance. The
// target has to be given before set_start, because the flight is measured between the two.
TEST(HintRenderable, FliesFiveHundredPixelsInHalfASecondStaysFiveSecondsAndFadesInOne)
{
    EmptyResources data;
    ah::Tarnglass3HintRenderable hint;
    hint.load(data.resources);
    hint.target = {500, 0};
    hint.on_target_set();
    hint.set_start(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(hint.flight_time(), 0.5f);

    // Half of the 0.5 s flight has passed, so the star is halfway: 0.25 / 0.5 x 500 = 250.
    hint.update(0.25f);
    ASSERT_TRUE(hint.star());
    EXPECT_FLOAT_EQ(hint.star()->position().first, 250.0f);
    // This step ends the flight: the star is dropped and the hint animation stands on the target.
    hint.update(0.25f);
    EXPECT_FALSE(hint.star());
    EXPECT_FLOAT_EQ(hint.hint_anim()->position().first, 500.0f);

    // The stay began in the frame that ended the flight (0.25 s of it gone);
    // the step that ends the stay also counts against the fade.
    hint.update(4.7f);
    EXPECT_FALSE(hint.fading());
    // The stay is now 0.25 + 4.7 + 0.2 = 5.15 s, past its 5 s. The whole 0.2 s step is taken from
    // the fade, not just the 0.15 s beyond the stay, which leaves 0.8 s.
    hint.update(0.2f);
    EXPECT_TRUE(hint.fading());
    hint.update(0.65f);
    // 0.15 s left: 0.15 x 255 + 0.5 = 38.75.
    EXPECT_EQ(hint.hint_anim()->color().mAlpha, 38);
    EXPECT_FALSE(hint.is_dead());
    // 0.15 s of the fade was left and 0.2 s is taken, so the hint dies without having to land on
    // zero exactly.
    hint.update(0.2f);
    EXPECT_TRUE(hint.is_dead());
}

// Start and target coincide, so the flight has no length and the first update already ends it.
// That 0.01 s counts towards the stay: 0.01 + 4.99 reaches the 5 s, and the fade begins.
TEST(HintRenderable, AStartOnTheTargetGoesStraightToTheStay)
{
    EmptyResources data;
    ah::Tarnglass3HintRenderable hint;
    hint.load(data.resources);
    hint.target = {40, 40};
    hint.set_start(40.0f, 40.0f);
    hint.update(0.01f);
    EXPECT_FALSE(hint.star());
    hint.update(4.99f);
    EXPECT_TRUE(hint.fading());
}

// load is never called here, so the phases must run on time alone. 100 pixels take 0.1 s, and the
// single 5 s step ends both the flight and the stay.
TEST(HintRenderable, WithoutAnimationsThePhasesKeepTheirTimes)
{
    ah::Tarnglass3HintRenderable hint;
    hint.target = {100, 0};
    hint.set_start(0.0f, 0.0f);
    hint.update(5.0f);
    EXPECT_TRUE(hint.fading());
    EXPECT_TRUE(hint.trail().empty());
    hint.update(1.0f);
    EXPECT_TRUE(hint.is_dead());
}

// The offset is added to the start point given to the control, not to its target. The scale
// matters in the last test, where the animations exist.
const char* const hint_design = R"(<root><gui><hint-control start_offset="10; -20" scale="2"/></gui></root>)";

// A control without a scene, in a bare window that stands for its parent. The design is a member
// so that it is in place before make builds a control.
struct HintPlace
{
    // rect holds two corners, left, top, right and bottom, not a size. The hint is started before
    // the control is attached. The caller must keep the returned pointer, since the tests still
    // read the control after it has left the window.
    boost::shared_ptr<ah::HintControl> make(const float* rect)
    {
        auto hint = boost::make_shared<ah::HintControl>(nullptr, Point2<int>{300, 700});
        hint->set_dimensions({1024, 768});
        hint->start(rect);
        window->attach(hint.get());
        return hint;
    }
    sun_vale_test::ScreensDesign design{hint_design, "<root/>"};
    boost::shared_ptr<orvel::kiln::Control> window = boost::make_shared<orvel::kiln::Control>();
    orvel::kiln::Input input;
};

TEST(HintControl, AimsAtTheRoundedCentreFromTheShiftedStart)
{
    HintPlace place;
    const float rect[4] = {100, 50, 121, 60};
    const auto hint = place.make(rect);
    ASSERT_TRUE(hint->renderable());
    // The centre is ((100 + 121) / 2, (50 + 60) / 2) = (110.5, 55), and the half rounds up to 111.
    // The start is (300 + 10, 700 - 20).
    EXPECT_EQ(hint->renderable()->target, (Point2<int>{111, 55}));
    EXPECT_FLOAT_EQ(hint->start_point().x, 310.0f);
    EXPECT_FLOAT_EQ(hint->start_point().y, 680.0f);
}

TEST(HintControl, APressEndsTheHintWithoutHandlingThePressAndTheControlLeavesTheTree)
{
    HintPlace place;
    const float rect[4] = {100, 50, 121, 60};
    const auto hint = place.make(rect);
    const orvel::kiln::SelectPressEvent press(place.input);
    const orvel::kiln::PositionEvent move(place.input, {1, 1});
    EXPECT_TRUE(hint->accepts(press));
    EXPECT_FALSE(hint->accepts(move));
    // False lets the press go on to other controls, although the hint has reacted to it by
    // dropping its renderable. The control stays in the tree until its next update, so handling
    // the press does not change the tree.
    EXPECT_FALSE(hint->handle(press));
    EXPECT_FALSE(hint->renderable());
    EXPECT_EQ(hint->parent(), place.window.get());
    hint->on_update(0.02f);
    EXPECT_EQ(hint->parent(), nullptr);
}

TEST(HintControl, AFadedHintTakesItsControlOutOfTheTree)
{
    HintPlace place;
    const float rect[4] = {300, 700, 300.5f, 700.5f};
    const auto hint = place.make(rect);
    // The flight from (310, 680) to (300, 700) is about 22 pixels, or 0.02 s, so flight, stay and
    // fade take little more than 6 s. 80 frames give 8 s, and the bound keeps the loop finite if
    // the control never leaves.
    for (int frame = 0; frame < 80 && hint->parent(); ++frame)
        hint->on_update(0.1f);
    EXPECT_EQ(hint->parent(), nullptr);
    // A hint that ran out is still held by its control, unlike one ended by a press.
    EXPECT_TRUE(hint->renderable()->is_dead());
}

TEST(HintControl, AnEmptyTargetMakesNoHintAndTheControlLeavesAtItsFirstUpdate)
{
    HintPlace place;
    // Left and right are equal, so the rectangle has no width and start makes no renderable.
    const float rect[4] = {100, 50, 100, 60};
    const auto hint = place.make(rect);
    EXPECT_FALSE(hint->renderable());
    hint->on_update(0.02f);
    EXPECT_EQ(hint->parent(), nullptr);
}

TEST(HintControl, TheDesignsScaleEnlargesTheHintAnimationOnly)
{
    sun_vale_test::HeroTown town;
    std::filesystem::create_directories("data/gui/hint");
    // Both files must be on disk before the control starts its hint, or the renders would have no
    // animation whose scale could be checked.
    for (const char* name : {"hint_anim", "hint_anim_star"}) {
        a3dwriter::Scene scene;
        scene.objects.push_back(a3dwriter::textured_quad(name, "", 10));
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, scene);
        ASSERT_TRUE(a3dwriter::write_file(std::string("data/gui/hint/") + name + ".a3d", bytes.str()));
    }
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    // The control reaches the resources through its scene's session, so they are set before start
    // is called.
    town.running.session->set_game_resources(resources);
    sun_vale_test::ScreensDesign design{hint_design, "<root/>"};
    ah::HintControl hint(town.scene.get(), {300, 700});
    const float rect[4] = {100, 50, 121, 60};
    hint.start(rect);
    auto* shown = dynamic_cast<ah::Tarnglass3HintRenderable*>(hint.renderable());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->hint_anim()->has_animation());
    EXPECT_FLOAT_EQ(shown->hint_anim()->scale(), 2.0f);
    ASSERT_TRUE(shown->star()->has_animation());
    EXPECT_FLOAT_EQ(shown->star()->scale(), 1.0f);
    // The session gives up its share of the resources while the town still stands.
    town.running.session->set_game_resources({});
}

} // namespace
