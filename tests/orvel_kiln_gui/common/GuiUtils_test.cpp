/*
 * Pins down the small GUI helpers: number and path texts, system font descriptions, random values,
 * fitting, alpha colours and projected image drawing. Most checks compare a returned value
 * directly. For the projected drawing a recording image takes the place of the destination, so the
 * computed vertices can be read instead of pixels.
 */
#include "orvel_kiln_gui/common/GuiUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "a3d/Math3D.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriVertex.h"
#include "orvel_kiln/SystemFont.h"

namespace orvel::kiln {
namespace {

TEST(GuiUtils, NumberAndPathTexts)
{
    EXPECT_EQ(zero_padded(7), "00007");
    EXPECT_EQ(zero_padded(42), "00042");
    EXPECT_EQ(zero_padded(123456), "123456");
    // Starts at a value neither call should produce, so the checks show that it was written. Text
    // without a leading number still counts as success and gives 0.
    int value = -1;
    EXPECT_TRUE(to_int("12abc", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(to_int(L"none", value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(file_name("data\\gui/coin.png"), "coin.png");
    EXPECT_EQ(file_name("coin.png"), "coin.png");
    // The separator stays on the folder, so folder and file name joined give the path again. Both
    // kinds of slash count, and the last one of either kind decides.
    EXPECT_EQ(folder_of("data/gui\\coin.png"), "data/gui\\");
    EXPECT_EQ(folder_of("coin.png"), "");
    EXPECT_EQ(stem_of("data/gui/coin.png"), "coin");
    EXPECT_EQ(stem_of("data/gui/coin"), "coin");
}

TEST(GuiUtils, SystemFontTexts)
{
    struct Case
    {
        const char* font_text;
        bool parses;
        const char* name;
        int size;
    };
    // Without a size the result is 12, and 60 comes back as 50, the upper limit. Blanks around the
    // name and the number are dropped, while a missing bracket on either side makes the text
    // invalid.
    const Case cases[] = {{"sys(Arial)", true, "Arial", 12},       {"sys( Arial , 60 )", true, "Arial", 50},
                          {"sys(DejaVu Sans,14)", true, "DejaVu Sans", 14}, {"Arial,12", false, "", 0},
                          {"sys(Arial", false, "", 0},             {"sys Arial)", false, "", 0}};
    for (const Case& c : cases) {
        std::string name;
        int size = 0;
        EXPECT_EQ(parse_sys_font(c.font_text, name, size), c.parses) << c.font_text;
        if (c.parses) {
            EXPECT_EQ(name, c.name) << c.font_text;
            EXPECT_EQ(size, c.size) << c.font_text;
        }
    }
    EXPECT_FALSE(create_sys_font("Arial"));
    // A real face through fontconfig and FreeType.
    boost::shared_ptr<Kiln::Font> font = create_sys_font("sys(DejaVu Sans, 14)");
    ASSERT_TRUE(font);
    EXPECT_GT(font->StringWidth(L"Skin"), 0);
    // The application empties the shared cache before the platform's text
    // state goes; so does the test.
    font.reset();
    system_font_cache().clear();
}

TEST(GuiUtils, RandomFitAndColour)
{
    // A range whose end lies below its start gives back the start.
    EXPECT_EQ(random_float(2.0f, 1.0f), 2.0f);
    for (int i = 0; i < 200; ++i) {
        const float r = random_float(0.0f, 1.0f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
        // Values come in steps of a hundredth, so r * 100 must be almost whole; the tolerance
        // covers float error.
        EXPECT_NEAR(r * 100.0f, std::round(r * 100.0f), 1e-3f) << r;
    }
    math::Dimensions2<int> size(800, 600);
    math::Point2<int> offset;
    // size goes in as the picture's size and comes out scaled. The width limits it: 1024 / 800 =
    // 1.28 and 600 * 1.28 = 768, which leaves (1024 - 768) / 2 = 128 above.
    fit_inside(math::Dimensions2<int>(1024, 1024), size, offset);
    EXPECT_EQ(size, math::Dimensions2<int>(1024, 768));
    EXPECT_EQ(offset, math::Point2<int>(0, 128));
    EXPECT_EQ(white_alpha(1.7f).mAlpha, 255);
    EXPECT_EQ(white_alpha(-1.0f).mAlpha, 0);
    // 0.5 * 255 is 127.5, so 128 shows rounding and not truncation.
    EXPECT_EQ(white_alpha(0.5f).mAlpha, 128);
    EXPECT_EQ(white_alpha(0.5f).mRed, 255);
    EXPECT_EQ(game_area_offset(), math::Point2<int>(0, 0)) << "no application";
}

// Draws nothing and copies the corners into one flat list, where corner j of triangle i of a batch
// is at 3 * i + j from the batch's start.
class TriangleRecorder : public Kiln::MemoryImage
{
public:
    void BltTrianglesTex(Kiln::Image*, const Kiln::TriVertex (*triangles)[3], int count, const Kiln::Rect&,
                         const Kiln::Color&, int, float, float, bool) override
    {
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < 3; ++j)
                vertices.push_back(triangles[i][j]);
    }
    std::vector<Kiln::TriVertex> vertices;
};

TEST(GuiUtils, ProjectedImageDrawDividesByW)
{
    TriangleRecorder dest;
    dest.Create(16, 16);
    Kiln::MemoryImage image;
    image.Create(8, 4);
    Kiln::Graphics g(&dest);
    math::Matrix4 transform = math::Matrix4::translation(3, 5, 0);
    transform(3, 3) = 2.0f; // w = 2 for every corner
    draw_image_transformed(&g, &image, Kiln::Rect(2, 0, 4, 4), transform);
    // Two triangles make the rectangle. This has to be an ASSERT, since the lines below index into
    // the list.
    ASSERT_EQ(dest.vertices.size(), 6u);
    // Corner (0, 0): (3, 5) / 2 - 0.5, texture at the rectangle's corner.
    EXPECT_FLOAT_EQ(dest.vertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(dest.vertices[0].y, 2.0f);
    EXPECT_FLOAT_EQ(dest.vertices[0].rhw, 0.5f);
    EXPECT_FLOAT_EQ(dest.vertices[0].u, 0.25f);
    // Corner (w, h) opens the second triangle.
    EXPECT_FLOAT_EQ(dest.vertices[3].x, 3.0f);
    EXPECT_FLOAT_EQ(dest.vertices[3].y, 4.0f);
    EXPECT_FLOAT_EQ(dest.vertices[3].u, 0.75f);
    EXPECT_FLOAT_EQ(dest.vertices[3].v, 1.0f);
}

} // namespace
} // namespace orvel::kiln
