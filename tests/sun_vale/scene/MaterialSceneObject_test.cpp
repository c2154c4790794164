// Clickable map objects: cursor, hover state, clicks announced with the
// object, input masks and their stored block.

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using orvel::math::Point2;
using sun_vale::MaterialSceneObject;
using sun_vale::SceneResourcesObject;
using sun_vale_test::TableScene;

// The well has a cursor but no mask offset, and the gate the reverse, so each test sees one
// setting. "ghost" is left out on purpose of the last hit test.
const char* const material_town_xml = R"(<root><scenes><town><objects>
    <well position="10; 20" cursor="hand"/>
    <gate position="100; 100" input_offset="2; 3"/>
</objects></town></scenes></root>)";

// A picture whose left half is transparent.
fixtures::Pixels half(int width, int height)
{
    // Starts opaque and clears the columns below width / 2, row by row. For a width of 4, columns
    // 0 and 1 become transparent and 2 and 3 stay opaque.
    fixtures::Pixels pixels = sun_vale_test::solid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            pixels.argb[std::size_t(y * width + x)] = 0x00000000u;
    return pixels;
}

// Prepares a scene with its resources loaded but not yet part of the game. Each test adds its
// object first and then the scene to the game, and that second step is what gives the object its
// description and pictures.
class MaterialSceneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sun_vale_test::LevelFolder::picture("town", "well", sun_vale_test::solid(4, 4));
        sun_vale_test::LevelFolder::picture("town", "gate", half(8, 8));
        // The gate's input mask, found by the object's name: "inputs/" before it and "_input"
        // after it.
        sun_vale_test::LevelFolder::picture("town", "inputs/gate_input", half(4, 4));
        scene = boost::make_shared<TableScene>("town");
        auto resources = boost::make_shared<SceneResourcesObject>();
        scene->add_object(resources);
        // Loading comes after the pictures are written, as it has to find them in the level
        // folder.
        sun_vale_test::load_all(*resources);
        running.session->dispatcher().register_handler(logic::ActionId("click_material_object"),
                                                       [this](const logic::BaseAction& a) {
                                                           clicked.push_back(
                                                               static_cast<const logic::ObjectAction&>(a).object);
                                                       });
    }

    // Declared first, so the folder is set up before the other members and outlives them.
    sun_vale_test::LevelFolder level{"sun_vale_material"};
    sun_vale_test::SceneProperties properties{"town", material_town_xml};
    sun_vale_test::RunningGame running;
    boost::shared_ptr<TableScene> scene;
    std::vector<boost::shared_ptr<orvel::io::Object>> clicked;
};

TEST_F(MaterialSceneObjectTest, HoverAndClicksWithTheCursorOfTheDescription)
{
    auto well = boost::make_shared<MaterialSceneObject>("well");
    // The default, which holds until the scene joins the game and the description's "hand"
    // replaces it.
    EXPECT_EQ(well->cursor(), "normal");
    scene->add_object(well);
    running.game->add_object(scene);
    EXPECT_EQ(well->cursor(), "hand");
    EXPECT_TRUE(well->is_visible());
    // A picture 4 wide at x 10 covers 10 to 13, so 14 is already outside.
    EXPECT_TRUE(well->inside({10, 20}));
    EXPECT_FALSE(well->inside({14, 20}));

    well->on_over();
    EXPECT_TRUE(well->hovered());
    well->on_leave();
    EXPECT_FALSE(well->hovered());

    // An empty click list still announces the click, with the scene's pointer.
    well->on_click({11, 21});
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], boost::shared_ptr<orvel::io::Object>(well));

    // Deactivated while hovered: it leaves, once.
    well->on_over();
    scene->deactivate();
    EXPECT_FALSE(well->hovered());
}

TEST_F(MaterialSceneObjectTest, TheInputMaskDecidesHitsAtItsOffset)
{
    auto gate = boost::make_shared<MaterialSceneObject>("gate");
    scene->add_object(gate);
    running.game->add_object(scene);
    ASSERT_TRUE(gate->input_image());
    // Added to the gate's position (100, 100), this puts the mask's corner at (102, 103). Its two
    // left columns are transparent.
    EXPECT_EQ(gate->input_offset(), (orvel::math::Vector2<int>(2, 3)));
    // Mask box: (102, 103) to (106, 107), opaque from x 104 on.
    struct Case
    {
        Point2<int> point;
        bool hit;
    };
    for (const Case& c : {Case{{104, 103}, true}, Case{{105, 106}, true},
                          Case{{103, 103}, false}, // transparent mask, though the picture is transparent too
                          Case{{106, 104}, false}, // right edge of the box
                          Case{{104, 107}, false}, // bottom edge of the box
                          Case{{106, 100}, false}}) // opaque picture, outside the mask
        EXPECT_EQ(gate->inside(c.point), c.hit) << c.point.x << "," << c.point.y;
    // The renderable tests only its own picture: x 106 is column 6 of 8, in the opaque half. The
    // object refuses the same point because its mask takes over.
    EXPECT_TRUE(gate->renderable()->inside({106, 100}));
}

TEST_F(MaterialSceneObjectTest, WithoutPictureOrMaskNothingIsHit)
{
    // Neither a picture nor a description exists for this name; joining the game must still work.
    auto ghost = boost::make_shared<MaterialSceneObject>("ghost");
    scene->add_object(ghost);
    running.game->add_object(scene);
    EXPECT_FALSE(ghost->inside({0, 0}));
    EXPECT_FALSE(ghost->input_image());
}

std::string block_of(const MaterialSceneObject& object)
{
    // The inner scope ends the output stream before the buffer's content is taken.
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        object.write(out);
    }
    return buf.str();
}

TEST_F(MaterialSceneObjectTest, ASavedCursorWinsAndASavedHoverLeavesWhenReady)
{
    // version 0, renderable block (version 2, 0, "well", flags), cursor saved
    // "key", hovered.
    const std::string bytes = std::string("\0\0\0\0\x02\0\0\0\0\0\0\0\x04\0\0\0well\x01\x01", 22) +
                              std::string("\x01\x03\0\0\0key\x01", 9);
    // The lengths given above are needed because the bytes contain zeros, at which a plain C
    // string would end.
    auto well = boost::make_shared<MaterialSceneObject>();
    {
        std::stringbuf buf(bytes);
        orvel::io::IStream in(&buf);
        well->read(in);
        EXPECT_TRUE(in.good());
    }
    EXPECT_TRUE(well->cursor_saved());
    EXPECT_TRUE(well->hovered());
    // Writing the object back gives the same bytes, so no field was lost or changed by reading.
    EXPECT_EQ(block_of(*well), bytes);

    scene->add_object(well);
    running.game->add_object(scene);
    // The description says "hand" for this object, but the cursor from the block is kept.
    EXPECT_EQ(well->cursor(), "key");
    EXPECT_FALSE(well->hovered());
}

TEST(MaterialSceneObjectBlock, ANewObjectSavesNoCursor)
{
    // The final two bytes are the cursor flag and the hover flag, both 0. With the cursor flag at
    // 0 no text follows it, so the default "normal" is never stored and can't hide the
    // description's cursor after loading.
    MaterialSceneObject object("m");
    EXPECT_EQ(block_of(object), std::string("\0\0\0\0\x02\0\0\0\0\0\0\0\x01\0\0\0m\x00\x01\x00\x00", 21));
}

} // namespace
