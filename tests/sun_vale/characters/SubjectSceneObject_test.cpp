// Walking subjects: the walker on the scene's ways at the speed of the
// chosen vehicle, the renderable's lifetime, its pulse and what it draws,
// the saved block, and the picture spot.
#include "sun_vale/characters/SubjectSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "kiln/graphics/Graphics.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/SubjectImageSpot.h"
#include "sun_vale/characters/SubjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::Scene;
using sun_vale::SubjectRenderable;
using sun_vale::SubjectSceneObject;

// Opens the base class's renderable to the tests as the concrete SubjectRenderable. The cast gives
// null when there is no renderable or it has another type. The pointer doesn't own anything, and a
// successful vehicle change replaces the renderable, so fetch it again after set_vehicle.
class Walker : public SubjectSceneObject
{
public:
    // The name has to match the subjects/hero folder that SetUp fills with pictures.
    Walker() : SubjectSceneObject("hero") {}
    SubjectRenderable* drawn() const { return dynamic_cast<SubjectRenderable*>(renderable.get()); }
};

// The points lie 100 apart on one row, so the car at 50 needs two seconds between them. Their
// depths differ so that a test can tell which point a depth came from. The rocket's speed is
// deliberately above the walker's limit.
const char* const walk_town_xml = R"(<root><scenes><town>
    <vehicles groups="feet; cars">
        <feet vehicles="foot"><foot speed="20"/></feet>
        <cars vehicles="car; rocket"><car speed="50"/><rocket speed="9000"/></cars>
    </vehicles>
    <subject_points names="point_1; point_2">
        <point_1 position="10; 10" dimensions="0; 0" deep_level="3" linked_points="point_2"/>
        <point_2 position="110; 10" dimensions="0; 0" deep_level="4"/>
    </subject_points>
</town></scenes></root>)";

// Opaque ARGB colours, far enough apart that walk_near can't take one picture for another.
constexpr std::uint32_t walk_icon = 0xFF404040u;
constexpr std::uint32_t walk_car = 0xFFFF0000u;
constexpr std::uint32_t walk_figure = 0xFF0000FFu;

// Whether two pixels differ by at most one step per channel (drawing with
// an opacity of 1 may lose one step).
bool walk_near(std::uint32_t actual, std::uint32_t expected, int steps = 1)
{
    for (int shift : {0, 8, 16, 24}) {
        const int a = int((actual >> shift) & 0xFF);
        const int b = int((expected >> shift) & 0xFF);
        // Both directions are tested because the difference is signed. With one step allowed, 0x3F
        // matches 0x40 and 0x3E doesn't.
        if (a - b > steps || b - a > steps)
            return false;
    }
    return true;
}

class SubjectWalkTest : public ::testing::Test
{
protected:
    // The pictures are made before load_all runs, and the handler is registered before a test adds
    // its subject, because a subject announces its first renderable while it is being added.
    void SetUp() override
    {
        sun_vale_test::LevelFolder::picture("town", "subjects/hero/transport_icon",
                                            sun_vale_test::solid(4, 4, walk_icon));
        sun_vale_test::LevelFolder::picture("town", "subjects/hero/car_normal",
                                            sun_vale_test::solid(6, 6, walk_car));
        scene = boost::make_shared<Scene>("town");
        resources = boost::make_shared<sun_vale::SceneResourcesObject>();
        scene->add_object(resources);
        scene->add_object(boost::make_shared<sun_vale::VehiclesSceneObject>());
        running.session->dispatcher().register_handler(
            gui::add_renderable_action, [this](const logic::BaseAction& a) {
                // The cast is unchecked and relies on this action carrying an AddRenderableEvent.
                // Keeping the shared pointers lets a test count the announcements and still ask a
                // replaced renderable whether it is dead.
                announced.push_back(static_cast<const AddRenderableEvent&>(a).renderable);
            });
        sun_vale_test::load_all(*resources);
        running.game->add_object(scene);
    }

    // The renderable drawn on a 40 x 30 canvas.
    boost::shared_ptr<Kiln::Image> draw(SubjectRenderable& renderable)
    {
        // The canvas starts as zero, so a pixel that nothing was drawn on reads 0.
        auto canvas = character_test::solid_picture(40, 30, 0);
        Kiln::Graphics graphics(canvas.get());
        renderable.draw(&graphics);
        return canvas;
    }

    // Members are built in this order and destroyed in reverse, so the folder and the scene
    // properties exist before the game starts and outlast it.
    sun_vale_test::LevelFolder level{"sun_vale_subjects"};
    sun_vale_test::SceneProperties properties{"town", walk_town_xml};
    sun_vale_test::RunningGame running;
    boost::shared_ptr<Scene> scene;
    boost::shared_ptr<sun_vale::SceneResourcesObject> resources;
    std::vector<boost::shared_ptr<BaseRenderable>> announced;
};

TEST_F(SubjectWalkTest, ARenderableComesWithReadinessAndGoesWithDeactivation)
{
    auto subject = boost::make_shared<Walker>();
    scene->add_object(subject);
    ASSERT_TRUE(subject->subject_renderable()) << "ready during activation";
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], subject->subject_renderable());
    EXPECT_EQ(subject->subject_walker().ways(), scene->current_ways());

    // A second activation: the saved vehicle, once found, replaces the
    // renderable, and readiness replaces it again.
    subject->set_vehicle("cars", "car");
    // One announcement came from adding the subject and one from the new vehicle.
    ASSERT_EQ(announced.size(), 2u);
    subject->activate();
    scene->on_object_activated(scene->find_object(subject.get()));
    // The repeated activation adds two more. The third is already dead because the fourth took its
    // place.
    EXPECT_EQ(announced.size(), 4u);
    EXPECT_TRUE(announced[2]->is_dead());
    EXPECT_FALSE(announced[3]->is_dead());

    // This extra reference keeps the renderable readable after the subject has let go of its own.
    const boost::shared_ptr<BaseRenderable> last = subject->subject_renderable();
    scene->remove_object(subject.get());
    EXPECT_TRUE(last->is_dead());
    EXPECT_FALSE(subject->subject_renderable());
    EXPECT_FALSE(subject->subject_walker().ways());
}

TEST_F(SubjectWalkTest, VehiclesSetTheSpeedAndUnknownOnesChangeNothing)
{
    auto subject = boost::make_shared<Walker>();
    // Not in a scene yet: no catalogue, nothing changes.
    subject->set_vehicle("cars", "car");
    EXPECT_TRUE(subject->current_vehicle().empty());
    scene->add_object(subject);
    const boost::shared_ptr<BaseRenderable> first = subject->subject_renderable();
    struct Case
    {
        const char* group;
        const char* name;
        const char* vehicle_after;
        float speed_after;
        bool replaced;
    };
    // The rows build on each other: an unknown or empty vehicle must leave what the row before had
    // set. So "boat" keeps the car at 50, and the empty names keep the rocket at 2500, its 9000
    // cut to the limit.
    const Case cases[] = {
        {"cars", "car", "car", 50.0f, true},
        {"cars", "boat", "car", 50.0f, false},
        {"feet", "foot", "foot", 20.0f, true},
        {"cars", "rocket", "rocket", 2500.0f, true}, // the walker's limit
        {"", "", "rocket", 2500.0f, false},
    };
    for (const Case& c : cases) {
        // Holding the old renderable also makes the pointer comparison reliable, since a new one
        // can't be given the address of an object that still exists.
        const boost::shared_ptr<BaseRenderable> before = subject->subject_renderable();
        subject->set_vehicle(c.group, c.name);
        EXPECT_EQ(subject->current_vehicle(), c.vehicle_after) << c.name;
        EXPECT_FLOAT_EQ(subject->subject_walker().speed(), c.speed_after) << c.name;
        EXPECT_EQ(subject->subject_renderable() != before, c.replaced) << c.name;
        EXPECT_EQ(before->is_dead(), c.replaced) << c.name;
    }
    // While inactive only the names and the speed change.
    subject->deactivate();
    // The subject is inactive but still belongs to the scene, so the catalogue is found, unlike
    // before it was added.
    subject->set_vehicle("cars", "car");
    EXPECT_EQ(subject->current_vehicle(), "car");
    EXPECT_FLOAT_EQ(subject->subject_walker().speed(), 50.0f);
    EXPECT_FALSE(subject->subject_renderable());
    EXPECT_TRUE(first->is_dead());
    scene->remove_object(subject.get());
}

TEST_F(SubjectWalkTest, TheSubjectWalksTheWaysAndItsBlockRoundTrips)
{
    auto subject = boost::make_shared<Walker>();
    scene->add_object(subject);
    subject->set_vehicle("cars", "car");
    // With true the walker is put on the point at once; with false it has to walk there.
    subject->subject_walker().go_to_point("point_1", true);
    EXPECT_EQ(subject->subject_walker().position(), orvel::math::Point2<int>(10, 10));
    subject->subject_walker().go_to_point("point_2", false);
    subject->on_update(0.0f); // the route is built
    // The update of zero seconds spent no time, so this whole second goes into walking: 10 + 50 *
    // 1 = 60.
    subject->on_update(1.0f);
    EXPECT_EQ(subject->subject_walker().position().x, 60) << "50 a second";
    // Two seconds would cover 100, but only 50 are left, so the walker has to stop at the point
    // and not run past it.
    subject->on_update(2.0f);
    EXPECT_EQ(subject->subject_walker().position(), orvel::math::Point2<int>(110, 10));
    EXPECT_TRUE(subject->subject_walker().is_stopped());

    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { subject->write(out); });
    Walker back;
    logic_test::LoadStream load(bytes);
    back.read(load.in);
    EXPECT_TRUE(load.in.good());
    EXPECT_EQ(back.subject_name(), "hero");
    EXPECT_EQ(back.current_vehicle_group(), "cars");
    EXPECT_EQ(back.current_vehicle(), "car");
    EXPECT_EQ(back.subject_walker().position(), orvel::math::Point2<int>(110, 10));
    EXPECT_EQ(back.subject_walker().current_point(), "point_2");
    // The copy was never added to a scene, so it has its vehicle names back but nothing to draw.
    EXPECT_FALSE(back.subject_renderable());
    scene->remove_object(subject.get());
}

TEST_F(SubjectWalkTest, ThePulseRisesAndFallsWhileStandingAndRestartsOnMoving)
{
    auto subject = boost::make_shared<Walker>();
    scene->add_object(subject);
    subject->subject_walker().go_to_point("point_1", true);
    SubjectRenderable& drawn = *subject->drawn();
    struct Step
    {
        float seconds;
        float pulse;
        float speed;
    };
    // The steps share one running pulse. 0.5 + 0.6 would be 1.1, so it is held at 1 and the
    // direction turns; later 0.5 - 0.75 would be -0.25, so it is held at 0 and turns upwards
    // again.
    const Step steps[] = {{0.5f, 0.5f, 1.0f}, {0.6f, 1.0f, -1.0f}, {0.5f, 0.5f, -1.0f}, {0.75f, 0.0f, 1.0f}};
    for (const Step& s : steps) {
        drawn.update(s.seconds);
        EXPECT_FLOAT_EQ(drawn.pulse(), s.pulse) << s.seconds;
        EXPECT_FLOAT_EQ(drawn.pulse_speed(), s.speed) << s.seconds;
        EXPECT_TRUE(drawn.stopped());
    }
    EXPECT_EQ(drawn.deep_level(), 3) << "the depth of the point it stands at";
    // Brings the pulse to 0.4 first, so that the zero after setting off shows a real reset.
    drawn.update(0.4f);
    subject->subject_walker().go_to_point("point_2", false);
    drawn.update(0.1f);
    EXPECT_FALSE(drawn.stopped());
    EXPECT_FLOAT_EQ(drawn.pulse(), 0.0f);
    drawn.update(0.3f);
    EXPECT_FLOAT_EQ(drawn.pulse(), 0.0f) << "no pulse while moving";
    scene->remove_object(subject.get());
}

TEST_F(SubjectWalkTest, StandingWalkingAndRidingDrawTheirPictures)
{
    auto subject = boost::make_shared<Walker>();
    scene->add_object(subject);
    subject->subject_walker().go_to_point("point_1", true);
    using character_test::pixel_at;
    // The additive overlay leaves the icon's own picture in place. (The
    // software canvas draws no additive quadrilaterals, so its brightening
    // is not seen here.)
    SubjectRenderable& standing = *subject->drawn();
    EXPECT_TRUE(walk_near(pixel_at(draw(standing), 8, 10), walk_icon));
    standing.update(1.0f);
    EXPECT_FLOAT_EQ(standing.pulse(), 1.0f);
    EXPECT_TRUE(walk_near(pixel_at(draw(standing), 8, 10), walk_icon));

    struct Case
    {
        const char* name;
        const char* group;
        const char* vehicle;
        bool moving;
        std::uint32_t centre;
        std::uint32_t beside;  // 2 left of the centre: the icon's edge
        std::uint32_t further; // 3 left: outside the icon, inside the car
    };
    // The pictures are centred on (10, 10): the 2 pixel figure covers columns 9 to 10, the 4 pixel
    // icon 8 to 11 and the 6 pixel car 7 to 12. Sampling columns 10, 8 and 7 therefore tells them
    // apart. The first row has a car chosen but stands still, so the icon is expected.
    const Case cases[] = {
        {"standing", "cars", "car", false, walk_figure, walk_icon, 0u},
        {"on foot", "feet", "foot", true, walk_figure, walk_icon, 0u},
        {"riding", "cars", "car", true, walk_car, walk_car, walk_car},
    };
    for (const Case& c : cases) {
        subject->set_vehicle(c.group, c.vehicle);
        // Fetched after set_vehicle, which may have replaced the renderable; the figure must be
        // set on the one that will be drawn.
        SubjectRenderable& now = *subject->drawn();
        now.image = character_test::solid_picture(2, 2, walk_figure);
        // Returns the subject to the start at once, so the sampled pixels fit each row.
        subject->subject_walker().go_to_point("point_1", true);
        if (c.moving) {
            subject->subject_walker().go_to_point("point_2", false);
            // Builds the route without moving the subject away from (10, 10).
            subject->on_update(0.0f);
        }
        // Lets the renderable take over the walker's state without advancing the pulse.
        now.update(0.0f);
        const boost::shared_ptr<Kiln::Image> canvas = draw(now);
        EXPECT_TRUE(walk_near(pixel_at(canvas, 10, 10), c.centre))
            << c.name << std::hex << " " << pixel_at(canvas, 10, 10);
        EXPECT_TRUE(walk_near(pixel_at(canvas, 8, 10), c.beside))
            << c.name << std::hex << " " << pixel_at(canvas, 8, 10);
        EXPECT_TRUE(walk_near(pixel_at(canvas, 7, 10), c.further))
            << c.name << std::hex << " " << pixel_at(canvas, 7, 10);
    }

    scene->remove_object(subject.get());
}

TEST(SubjectImageSpot, KeepsAScaledCopyOfThePicture)
{
    auto source = character_test::solid_picture(101, 51, 0xFF00FF00u);
    sun_vale::SubjectImageSpot spot(source, 0.5f);
    // Halves are cut off: 50.5 becomes 50 and 25.5 becomes 25.
    EXPECT_EQ(spot.dimensions(), orvel::math::Dimensions2<int>(50, 25));
    spot.set_position({3, 4});
    // Later changes of the picture don't reach the copy.
    source->GetBits()[0] = 0xFFFF0000u;
    source->MarkBitsChanged();
    auto canvas = character_test::solid_picture(60, 40, 0);
    Kiln::Graphics graphics(canvas.get());
    spot.draw(graphics);
    // Drawn twice (into the copy, then onto the canvas): a few steps may go.
    EXPECT_TRUE(walk_near(character_test::pixel_at(canvas, 3, 4), 0xFF00FF00u, 4))
        << std::hex << character_test::pixel_at(canvas, 3, 4);
    // From (3, 4) the copy covers columns 3 to 52 and rows 4 to 28, so this is its last pixel and
    // (53, 29) lies just outside.
    EXPECT_TRUE(walk_near(character_test::pixel_at(canvas, 52, 28), 0xFF00FF00u, 4))
        << std::hex << character_test::pixel_at(canvas, 52, 28);
    EXPECT_EQ(character_test::pixel_at(canvas, 53, 29), 0u);
    EXPECT_EQ(character_test::pixel_at(canvas, 2, 4), 0u);

    // Without a source picture the spot can still be made, but holds no picture.
    sun_vale::SubjectImageSpot none(boost::shared_ptr<Kiln::Image>(), 1.0f);
    EXPECT_FALSE(none.picture());
}

} // namespace
