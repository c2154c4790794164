// Scene objects with a picture: their parameters from the scene description,
// the picture made from the scene's resources once they are loaded and
// announced to the game screen, and their stored block.

#include "sun_vale/SunValeTestSupport.h"

#include "a3d/A3dWriter.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "kiln/graphics/Image.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/RenderableSceneObject.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace orvel::kiln_game;
using orvel::math::Point2;
using sun_vale::RenderableSceneObject;
using sun_vale::SceneResourcesObject;
using sun_vale_test::TableScene;

// Counts calls of the hook, so a test can tell one call from none or several, which the presence
// of a picture alone would not show.
class CreatedCounter : public RenderableSceneObject
{
public:
    using RenderableSceneObject::RenderableSceneObject;
    void on_renderable_created() override { ++created; }
    int created = 0;
};

// The house sets all three attributes, and its values differ from what an object without a
// description has. The mill leaves out "visible", so it shows which value stands when the
// description is silent. Its element is nested because the object's name, "windmill/mill", is
// walked as a path.
const char* const renderable_town_xml = R"(<root><scenes><town><objects>
    <house position="10; 20" deep_level="3" visible="false"/>
    <windmill><mill position="40; 50" deep_level="1"/></windmill>
</objects></town></scenes></root>)";

class RenderableSceneObjectTest : public ::testing::Test
{
protected:
    // Works in the order the tests depend on: files on disk first, then the resources object that
    // loads them, then the listener. The scene is not yet in the game, so a test can still add its
    // own objects before calling start().
    void SetUp() override
    {
        sun_vale_test::LevelFolder::picture("town", "house", sun_vale_test::solid(6, 4));
        a3dwriter::Scene animation;
        animation.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, animation);
        // Pictures beside an animation are its textures, not entries.
        sun_vale_test::LevelFolder::picture("town", "windmill/t", sun_vale_test::solid(8, 8));
        a3dwriter::write_file(sun_vale_test::LevelFolder::level("town") + "/windmill/Mill.a3d", bytes.str());

        scene = boost::make_shared<TableScene>("town");
        resources = boost::make_shared<SceneResourcesObject>();
        scene->add_object(resources);
        // Loading ends before activation, so the tests may look for a picture straight after
        // start() without running any updates.
        sun_vale_test::load_all(*resources);
        // Registered before start(), because the announcement is sent while the scene is being
        // activated. The event is copied, as the reference is only good for the duration of the
        // call.
        running.session->dispatcher().register_handler(gui::add_renderable_action, [this](const logic::BaseAction& a) {
            announced.push_back(static_cast<const AddRenderableEvent&>(a));
        });
    }

    // The running game activates the scene.
    void start() { running.game->add_object(scene); }

    // Members are built in this order and destroyed in reverse, so the level folder and the
    // description are there before the running game and outlast it.
    sun_vale_test::LevelFolder level{"sun_vale_renderable"};
    sun_vale_test::SceneProperties properties{"town", renderable_town_xml};
    sun_vale_test::RunningGame running;
    boost::shared_ptr<TableScene> scene;
    boost::shared_ptr<SceneResourcesObject> resources;
    std::vector<AddRenderableEvent> announced;
};

TEST_F(RenderableSceneObjectTest, ActivationReadsTheDescriptionAndReadinessAnnouncesThePicture)
{
    auto house = boost::make_shared<CreatedCounter>("house");
    scene->add_object(house);
    start();
    EXPECT_EQ(house->position(), (Point2<int>(10, 20)));
    EXPECT_EQ(house->deep_level(), 3);
    EXPECT_FALSE(house->visible());
    EXPECT_TRUE(house->visible_initialised());
    ASSERT_TRUE(house->properties());
    // The path is made of the scene's name and the object's name: "town" and "house" give
    // root/scenes/town/objects/house.
    EXPECT_EQ(house->property_path(), "root/scenes/town/objects/house");

    auto picture = boost::dynamic_pointer_cast<sun_vale::ImageSceneObjectRenderable>(house->renderable());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->position(), (Point2<int>(10, 20)));
    EXPECT_EQ(picture->deep_level(), 3);
    EXPECT_FALSE(picture->is_visible());
    // One activation gives one call of the hook and one event, so the game screen would not
    // receive the same picture twice.
    EXPECT_EQ(house->created, 1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].renderable, house->renderable());
    EXPECT_EQ(announced[0].group, 0);
    EXPECT_EQ(announced[0].layer, 0);

    // Moves reach the picture; deactivation kills it and drops the holder.
    house->set_position({1, 2});
    EXPECT_EQ(picture->position(), (Point2<int>(1, 2)));
    scene->deactivate();
    EXPECT_TRUE(picture->is_dead());
    // The local pointer keeps the picture alive here, which is why is_dead() can still be asked
    // after the object has let go of it.
    EXPECT_FALSE(house->renderable());
    EXPECT_FALSE(house->properties());
}

TEST_F(RenderableSceneObjectTest, AnAnimationGivesAnA3dPicture)
{
    // The file on disk is Mill.a3d, yet the lower-case name finds it: resource names do not follow
    // the capitals of the file.
    auto mill = boost::make_shared<RenderableSceneObject>("windmill/mill");
    scene->add_object(mill);
    start();
    EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::A3dSceneObjectRenderable>(mill->renderable()));
    EXPECT_TRUE(mill->visible());
}

TEST_F(RenderableSceneObjectTest, WithoutAPictureNothingIsAnnounced)
{
    // No picture and no description element bear this name, so both lookups come back with
    // nothing, and the object must still survive activation.
    auto ghost = boost::make_shared<CreatedCounter>("ghost");
    scene->add_object(ghost);
    start();
    EXPECT_FALSE(ghost->renderable());
    EXPECT_EQ(ghost->created, 0);
    EXPECT_TRUE(announced.empty());
}

TEST_F(RenderableSceneObjectTest, DesignModeShowsARedPlaceholderForAMissingPicture)
{
    // Must exist before start(), since the placeholder is chosen while the object is being
    // activated.
    sun_vale_test::DesignModeSwitch design(true);
    auto ghost = boost::make_shared<CreatedCounter>("ghost");
    scene->add_object(ghost);
    start();
    auto placeholder = boost::dynamic_pointer_cast<sun_vale::ImageSceneObjectRenderable>(ghost->renderable());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->dimensions(), (orvel::math::Dimensions2<int>(100, 100)));
    const Kiln::Color red = placeholder->image()->GetPixel(50, 50);
    EXPECT_EQ(red.mRed, 255);
    EXPECT_EQ(red.mGreen, 0);
    EXPECT_EQ(red.mBlue, 0);
    EXPECT_EQ(red.mAlpha, 255);
    // The holder's size is separate from the placeholder's: 50 by 50 against a picture of 100 by
    // 100. With a real picture the holder takes that picture's size instead.
    EXPECT_EQ(ghost->properties()->dimensions(), (orvel::math::Dimensions2<int>(50, 50)));
    EXPECT_EQ(ghost->created, 1);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(RenderableSceneObjectTest, DesignModeGivesTheHolderThePicturesSize)
{
    sun_vale_test::DesignModeSwitch design(true);
    auto house = boost::make_shared<RenderableSceneObject>("house");
    scene->add_object(house);
    start();
    EXPECT_EQ(house->properties()->dimensions(), (orvel::math::Dimensions2<int>(6, 4)));
}

TEST_F(RenderableSceneObjectTest, VisibilityBelongsToTheObjectOnceActivated)
{
    auto mill = boost::make_shared<RenderableSceneObject>("windmill/mill");
    mill->set_visible(false); // before any picture: the picture starts hidden
    scene->add_object(mill);
    start();
    // The description says nothing, so the object's own value stands.
    EXPECT_FALSE(mill->visible());
    EXPECT_FALSE(mill->renderable()->is_visible());

    auto house = boost::make_shared<RenderableSceneObject>("house");
    scene->add_object(house);
    // The scene is already active, so adding the house has activated it and read visible="false".
    // This call overrides that value; if the second activation read the attribute again, the house
    // would be hidden once more.
    house->set_visible(true);
    scene->deactivate();
    scene->activate();
    // "visible" is not read again.
    EXPECT_TRUE(house->visible());
    EXPECT_TRUE(house->renderable()->is_visible());
}

std::string block(const RenderableSceneObject& object)
{
    // The inner scope ends the output stream before the buffer is copied, so nothing written late
    // can be missing from the result.
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        object.write(out);
    }
    return buf.str();
}

void read_block(RenderableSceneObject& object, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    object.read(in);
    // The blocks end exactly after their last field, so reading a field that the version does not
    // have would run past the end and fail this check.
    EXPECT_TRUE(in.good());
}

TEST(RenderableSceneObjectBlock, VersionsReadTheirFieldsOnly)
{
    RenderableSceneObject hidden("house");
    hidden.set_visible(false);
    const std::string bytes = block(hidden);
    // Nineteen bytes: the version 2 in four bytes, lowest first, four zero bytes, the name's
    // length 5 in four bytes, the five letters, then the initialised flag and the visible flag.
    // The length is passed explicitly because the literal contains zero bytes and would otherwise
    // be cut at the first one.
    EXPECT_EQ(bytes, std::string("\x02\0\0\0\0\0\0\0\x05\0\0\0house\x00\x00", 19));

    RenderableSceneObject back;
    read_block(back, bytes);
    EXPECT_EQ(back.name(), "house");
    EXPECT_FALSE(back.visible());
    EXPECT_FALSE(back.visible_initialised());

    struct Case
    {
        std::string bytes;
        bool initialised;
        bool visible;
    };
    // The part common to every version, nine bytes: four zeros, the length 1 and the letter "m".
    const std::string head = std::string("\0\0\0\0\x01\0\0\0m", 9);
    // Version 0 has no flags and leaves the defaults, not initialised and visible. Version 1 adds
    // the initialised flag only, and version 2 adds visibility after it. The unknown version 9 is
    // read with the fields of version 2.
    for (const Case& c : {Case{std::string("\0\0\0\0", 4) + head, false, true},
                          Case{std::string("\x01\0\0\0", 4) + head + std::string("\x01", 1), true, true},
                          Case{std::string("\x02\0\0\0", 4) + head + std::string("\x01\x00", 2), true, false},
                          Case{std::string("\x09\0\0\0", 4) + head + std::string("\x00\x00", 2), false, false}}) {
        RenderableSceneObject object;
        read_block(object, c.bytes);
        EXPECT_EQ(object.name(), "m");
        EXPECT_EQ(object.visible_initialised(), c.initialised);
        EXPECT_EQ(object.visible(), c.visible);
    }
}

} // namespace
