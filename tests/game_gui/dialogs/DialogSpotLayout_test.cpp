// Layout of the text-drawing dialog spots with real fonts (the system's
// DejaVu Sans) and the balloon frame design of the dialog test files: the
// balloon's mirroring around its pointer tip and its choice of mirroring
// near the screen's edges, and the text spot's wrapping and centring; and
// the 3D animation spot over a real animation file, and over a damaged one
// through the group resource manager.

#include "a3d/ResourceA3d.h"
#include "game/gui/dialogs/DialogPageAnimation3dSpot.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/dialogs/DialogPageTextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "properties/KilnPropertyHolder.h"
#include "resources/GroupResourceManager.h"
#include "tests/game_gui/GameGuiTestApp.h"
#include "tests/game_gui/GameGuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvel::kiln_game::gui::DialogPageAnimation3dSpot;
using orvel::kiln_game::gui::DialogPageBaloonSpot;
using orvel::kiln_game::gui::DialogPageTextSpot;
using orvel::math::Point2;

class DialogSpotLayout : public dialog_test::DialogFiles
{
protected:
    void set(const std::string& key, const std::string& value)
    {
        orvel::kiln::KilnPropertyHolder(spot_path, kScene).write(key, value);
    }
    void lang(const std::string& key, const std::string& value)
    {
        orvel::kiln::KilnPropertyHolder(spot_path, orvel::kiln::kLangPropertyManagerId).write(key, value);
    }
    void balloon_at_100_100()
    {
        set("tooltip_base", "root/gui/tooltips/baloon");
        set("text_key", "root/dialogs/showcase/@speech");
        set("position", "100, 100");
        set("dimensions", "40, 20");
        set("pointer_offset", "10, 50");
        set("min_width", "150");
        lang("font", "dialog");
    }

    const std::string spot_path = dialog_path("showcase") + "/page_1/extra";
};

TEST_F(DialogSpotLayout, MirroredBalloonsKeepTheirTipOnTheTarget)
{
    balloon_at_100_100();
    DialogPageBaloonSpot spot(resources.get(), nullptr, spot_path, kScene, false);
    ASSERT_TRUE(spot.image());
    const int w = spot.balloon_size().width, h = spot.balloon_size().height;
    EXPECT_GE(w, 150);
    EXPECT_GT(h, 0);
    // The tip T is the target's centre (120, 110); the offset is (10, 50).
    struct Case
    {
        const char* flip_h;
        const char* flip_v;
        Point2<int> at;
    };
    const Case cases[] = {{"false", "false", {110, 60}},
                          {"true", "false", {120 - w + 10, 60}},
                          {"false", "true", {110, 110 - h + 50}},
                          {"true", "true", {120 - w + 10, 110 - h + 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flip_h) + " " + c.flip_v);
        set("flip_horizontal", c.flip_h);
        set("flip_vertical", c.flip_v);
        // A flip takes effect at the next rendering.
        ASSERT_TRUE(spot.image());
        EXPECT_EQ(spot.position(), c.at);
        EXPECT_EQ(spot.balloon_size().width, w);
        EXPECT_EQ(spot.balloon_size().height, h);
    }
    // The pointer offset moves the balloon without rendering it again.
    const auto image = spot.image();
    set("pointer_offset", "20, 40");
    EXPECT_EQ(spot.image(), image);
    EXPECT_EQ(spot.position(), Point2<int>(120 - w + 20, 110 - h + 40));
}

TEST_F(DialogSpotLayout, PlaceAtMirrorsTheBalloonToStayOnTheScreen)
{
    game_gui_test::WindowlessApp app(1024, 768);
    balloon_at_100_100();
    // The tip lies near the balloon's top, so the balloon hangs below it.
    set("pointer_offset", "10, 5");
    DialogPageBaloonSpot spot(resources.get(), nullptr, spot_path, kScene, false);
    ASSERT_TRUE(spot.image());
    ASSERT_GT(spot.balloon_size().width, 100);
    ASSERT_LT(spot.balloon_size().height, 60);
    // The tip goes to the point; the balloon turns away from an edge it
    // would cross, and keeps its mirroring in between.
    struct Case
    {
        Point2<int> tip;
        bool flip_h, flip_v;
    };
    const Case cases[] = {{{1000, 400}, true, false}, {{500, 400}, true, false}, {{100, 400}, false, false},
                          {{500, 760}, false, true},  {{500, 400}, false, true}, {{500, 30}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tip.x << ", " << c.tip.y);
        spot.place_at(c.tip);
        EXPECT_EQ(spot.flip_horizontal(), c.flip_h);
        EXPECT_EQ(spot.flip_vertical(), c.flip_v);
        // Drawn again with that mirroring, the tip stays on the point.
        ASSERT_TRUE(spot.image());
        const int w = spot.balloon_size().width, h = spot.balloon_size().height;
        EXPECT_EQ(spot.position().x, c.flip_h ? c.tip.x - w + 10 : c.tip.x - 10);
        EXPECT_EQ(spot.position().y, c.flip_v ? c.tip.y - h + 5 : c.tip.y - 5);
    }
}

// The rows of the image that hold a visible pixel.
std::vector<int> inked_rows(const Kiln::MemoryImage& image)
{
    std::vector<int> rows;
    const uint32_t* bits = const_cast<Kiln::MemoryImage&>(image).GetBits();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (bits[y * image.GetWidth() + x] >> 24) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST_F(DialogSpotLayout, TextSpotWrapsAtItsWidthAndCentresItsLines)
{
    set("text_key", "root/dialogs/showcase/@speech");
    lang("font", "sys(DejaVu Sans, 12)");
    // Wide: one line, centred with as much room above as below.
    set("dimensions", "300, 60");
    DialogPageTextSpot wide(resources.get(), nullptr, spot_path, kScene, false);
    const auto one = wide.image();
    ASSERT_TRUE(one);
    const std::vector<int> one_line = inked_rows(*one);
    ASSERT_FALSE(one_line.empty());
    const int one_height = one_line.back() - one_line.front() + 1;
    EXPECT_LT(one_height, 20);
    EXPECT_NEAR(one_line.front(), 60 - 1 - one_line.back(), 4);

    // Narrow: the same text wraps into several lines inside the width,
    // still centred up and down.
    set("dimensions", "70, 80");
    DialogPageTextSpot narrow(resources.get(), nullptr, spot_path, kScene, false);
    const auto wrapped = narrow.image();
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->GetWidth(), 70);
    const std::vector<int> rows = inked_rows(*wrapped);
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.back() - rows.front() + 1, 2 * one_height) << "three lines or more";
    EXPECT_NEAR(rows.front(), 80 - 1 - rows.back(), 4);
}

TEST_F(DialogSpotLayout, Animation3dSpotHitsWhatItShowsAndTakesItsSizeInTheEditor)
{
    Kiln::InitTriangleRasterizers();
    // The checker square of 40 units is centred on the spot's position.
    set("animation", "merchant_face");
    set("position", "100, 80");
    set("unload_resource_on_die", "true");
    DialogPageAnimation3dSpot spot(resources.get(), nullptr, spot_path, kScene, true);
    EXPECT_FALSE(spot.render());
    for (const Point2<int> hit : {Point2<int>{100, 80}, Point2<int>{117, 63}, Point2<int>{83, 97}})
        EXPECT_TRUE(spot.inside(hit)) << hit.x << ", " << hit.y;
    for (const Point2<int> miss : {Point2<int>{123, 80}, Point2<int>{100, 57}, Point2<int>{60, 60}})
        EXPECT_FALSE(spot.inside(miss)) << miss.x << ", " << miss.y;
    ASSERT_TRUE(spot.render());

    // Drawn at its position; an editable dialog's spot takes the
    // animation's extent as its "dimensions" at the first draw.
    DialogPageAnimation3dSpot drawn(resources.get(), nullptr, spot_path, kScene, true);
    const auto target = dialog_test::drawn_image(200, 160, [](int, int) { return 0xFF000000u; });
    {
        Kiln::Graphics graphics(target.get());
        drawn.draw(&graphics);
    }
    EXPECT_EQ(drawn.rectangle().mWidth, 40);
    EXPECT_EQ(drawn.rectangle().mHeight, 40);
    EXPECT_NE(target->GetPixel(100, 80).mRed + target->GetPixel(100, 80).mBlue, 0);
    EXPECT_EQ(target->GetPixel(60, 60).mRed + target->GetPixel(60, 60).mBlue, 0);

    // Left with its page, it asks for its animation to be released.
    drawn.on_leave_page();
    EXPECT_EQ(resources->released, std::vector<std::string>{"merchant_face/scene"});
}

// Dialog resources whose animations come from the application's resource
// manager by path, as the game's do through its resources loader.
class ManagerAnimations : public dialog_test::MapResources
{
public:
    void animation(boost::shared_ptr<orvel::kiln::a3d::Animation>& animation, const std::string& name,
                   bool) override
    {
        animation = orvel::kiln::load_a3d_animation(name);
    }
};

// A damaged animation file keeps the dialog's promise that a lookup never
// throws: the spot draws and hits nothing, and the group manager answers
// later lookups from the failure it remembers.
TEST_F(DialogSpotLayout, Animation3dSpotOfADamagedFileDrawsNothingAndNeverThrows)
{
    Kiln::InitTriangleRasterizers();
    game_gui_test::WindowlessApp app(200, 160);
    auto owned = std::make_unique<orvel::resources::GroupResourceManager>();
    orvel::resources::GroupResourceManager& manager = *owned;
    app.mResourceManager = std::move(owned);
    app.RegisterResourceLoaders();
    manager.register_loader(orvel::kiln::a3d_animation_type(),
                            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));

    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("quad", "checker.png", 40.0f));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    const std::string damaged = (folder / "damaged_face.a3d").string();
    a3dwriter::write_file(damaged, bytes.str().substr(0, bytes.str().size() / 2));
    set("animation", damaged);
    set("position", "100, 80");

    ManagerAnimations animations;
    DialogPageAnimation3dSpot spot(&animations, nullptr, spot_path, kScene, true);
    bool hit = true;
    EXPECT_NO_THROW(hit = spot.inside({100, 80}));
    EXPECT_FALSE(hit);
    const auto target = dialog_test::drawn_image(200, 160, [](int, int) { return 0xFF000000u; });
    {
        Kiln::Graphics graphics(target.get());
        EXPECT_NO_THROW(spot.draw(&graphics));
    }
    EXPECT_FALSE(spot.render());
    EXPECT_EQ(target->GetPixel(100, 80).mRed + target->GetPixel(100, 80).mBlue, 0);

    const std::string key =
        orvel::resources::GroupResourceDesc::make_key(orvel::kiln::a3d_animation_type(), damaged, "");
    const boost::shared_ptr<orvel::resources::Resource> failure = manager.find_cached(key);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->is_empty());
    DialogPageAnimation3dSpot again(&animations, nullptr, spot_path, kScene, true);
    EXPECT_NO_THROW(hit = again.inside({100, 80}));
    EXPECT_FALSE(hit);
    EXPECT_EQ(manager.find_cached(key), failure);

    manager.shutdown();
    app.mResourceManager.reset();
}

} // namespace
