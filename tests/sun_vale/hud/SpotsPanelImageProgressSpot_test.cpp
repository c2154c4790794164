// The first layer's progress bar of one picture, the renderable that shows a
// spots panel, and the placement of the skill tooltip.
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"

#include "game/gui/renderables/RenderableLayers.h"
#include "game/gui/screens/App.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/hud/TooltipPlacement.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::SpotsPanelImageProgressSpot;

const char* const progress_hud_xml = R"(<root><panel>
    <bar image="bar"/>
    <back image="bar" inverse_oriented="true"/>
    <none image="missing"/>
</panel></root>)";

// The picture's column is in the blue channel of every pixel, twice over,
// so that a step lost in drawing doesn't change it.
boost::shared_ptr<orvel::kiln::ImageLoader> progress_loader()
{
    auto loader = boost::make_shared<character_test::TableImageLoader>();
    loader->images["bar"] =
        character_test::picture(100, 4, [](int x, int) { return 0xFF000000u | std::uint32_t(2 * (x + 1)); });
    return loader;
}

// The columns of the canvas row that hold a drawn pixel, as the picture's
// columns they show (its blue channel), and where the first one lies.
struct DrawnColumns
{
    int first_x = -1;
    std::vector<int> columns;
};

DrawnColumns progress_drawn(SpotsPanelImageProgressSpot& spot, const orvel::math::Point2<int>& panel)
{
    auto canvas = character_test::solid_picture(130, 10, 0);
    {
        Kiln::Graphics graphics(canvas.get());
        spot.draw(&graphics, panel);
    }
    DrawnColumns drawn;
    for (int x = 0; x < 130; ++x) {
        const std::uint32_t pixel = character_test::pixel_at(canvas, x, panel.y);
        if (pixel == 0)
            continue;
        if (drawn.first_x < 0)
            drawn.first_x = x;
        drawn.columns.push_back((int(pixel & 0xFF) + 1) / 2 - 1);
    }
    return drawn;
}

TEST(SpotsPanelImageProgressSpot, DrawsTheFilledShareOfItsPicture)
{
    sun_vale_test::SceneProperties properties("hud", progress_hud_xml);
    const auto loader = progress_loader();
    struct Case
    {
        const char* path;
        float progress;
        int count;
        int first_column;
        int first_x;
    };
    const Case cases[] = {
        {"root/panel/bar", 0.5f, 50, 0, 10}, // 50.5 truncated
        {"root/panel/bar", 0.333f, 33, 0, 10},  {"root/panel/bar", 0.01f, 1, 0, 10},
        {"root/panel/bar", 0.0f, 0, -1, -1},    {"root/panel/bar", 1.0f, 100, 0, 10},
        {"root/panel/back", 0.25f, 25, 75, 85}, // the right-hand columns stay in place
        {"root/panel/back", 1.0f, 100, 0, 10},
    };
    for (const Case& c : cases) {
        const auto spot = sun_vale::make_spots_panel_image_progress_spot(c.path, "hud", loader, c.progress);
        const DrawnColumns drawn = progress_drawn(*spot, {10, 2});
        EXPECT_EQ(int(drawn.columns.size()), c.count) << c.path << " " << c.progress;
        EXPECT_EQ(drawn.first_x, c.first_x) << c.path << " " << c.progress;
        if (c.count > 0) {
            EXPECT_EQ(drawn.columns.front(), c.first_column) << c.path << " " << c.progress;
            EXPECT_EQ(drawn.columns.back(), c.first_column + c.count - 1) << c.path << " " << c.progress;
        }
        // Layout is the whole picture's at any fill.
        orvel::math::Dimensions2<int> size;
        spot->dimensions(size);
        EXPECT_EQ(size, orvel::math::Dimensions2<int>(100, 4));
    }
    const auto back = sun_vale::make_spots_panel_image_progress_spot("root/panel/back", "hud", loader, 0.5f);
    EXPECT_TRUE(back->inverse_oriented());
    // The owner rewrites the fill as the shown value changes.
    back->progress = 0.1f;
    EXPECT_EQ(progress_drawn(*back, {0, 0}).first_x, 90);

    const auto none = sun_vale::make_spots_panel_image_progress_spot("root/panel/none", "hud", loader, 1.0f);
    EXPECT_TRUE(progress_drawn(*none, {0, 0}).columns.empty());
}

TEST(SpotsPanelRenderable, DrawsItsPanelInTheLayers)
{
    sun_vale_test::SceneProperties properties("hud", progress_hud_xml);
    auto renderable = boost::make_shared<sun_vale::SpotsPanelRenderable>();
    renderable->panel.add_spot(
        sun_vale::make_spots_panel_image_progress_spot("root/panel/bar", "hud", progress_loader(), 0.5f));
    renderable->panel.set_position({5, 3});
    RenderableLayers layers;
    layers.add(renderable, 0);
    layers.update(0.1f);
    auto canvas = character_test::solid_picture(130, 10, 0);
    {
        Kiln::Graphics graphics(canvas.get());
        layers.draw(&graphics);
    }
    EXPECT_NE(character_test::pixel_at(canvas, 5, 3), 0u);
    EXPECT_NE(character_test::pixel_at(canvas, 54, 3), 0u);
    EXPECT_EQ(character_test::pixel_at(canvas, 55, 3), 0u);
    EXPECT_EQ(character_test::pixel_at(canvas, 4, 3), 0u);
    renderable->die();
    layers.update(0.1f);
    EXPECT_EQ(layers.layer(0).renderables.size(), 0u);
}

class TooltipApp : public gui::App
{
public:
    void size(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
};

TEST(TooltipPlacement, CentresAboveThePointWithinTheScreen)
{
    TooltipApp app;
    app.size(800, 600);
    struct Case
    {
        int x, y;
        int left, top;
    };
    const Case cases[] = {
        {50, 30, 0, 0},       // clamped to the left and top edges
        {780, 300, 600, 252}, // kept inside the right edge
        {400, 300, 300, 252}, // bottom edge 2 below the point
    };
    for (const Case& c : cases) {
        orvel::kiln::Control control;
        control.set_dimensions({200, 50});
        sun_vale::place_tooltip_above_point(control, c.x, c.y);
        EXPECT_EQ(control.position(), orvel::math::Point2<int>(c.left, c.top)) << c.x << "," << c.y;
    }
}

} // namespace
