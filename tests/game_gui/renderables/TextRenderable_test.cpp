// A line of text as a renderable, with the system's DejaVu font.

#include "game/gui/renderables/RenderableLayers.h"
#include "game/gui/renderables/TextRenderable.h"

#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvel::kiln_game::TextRenderable;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// Draws text into an off-screen picture and compares the pixels that land there with the size and
// position the renderable reports. A canvas starts black, a test draws through a Graphics built on
// its image, and ink() then scans the result for the box that the text covers. The font tests rely
// on that order: a box is only meaningful when the text alone has changed the black ground.
struct TextCanvas
{
    Kiln::MemoryImage image;
    int width;
    TextCanvas(int w, int h) : width(w)
    {
        image.Create(w, h);
        // Opaque alpha with zero colour: ink() masks the alpha away, so the untouched background
        // doesn't count as drawn.
        std::vector<uint32_t> black(size_t(w * h), 0xFF000000u);
        image.SetBits(black.data(), w, h, true);
    }
    // The bounding box of the drawn pixels: left, top, right, bottom (inclusive).
    std::vector<int> ink()
    {
        // The box starts inside out, so the first drawn pixel replaces all four sides. A blank
        // picture leaves the right side at -1.
        std::vector<int> box = {1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < width; ++x)
                if (image.GetBits()[y * width + x] & 0xFFFFFF) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }
};

TEST(TextRenderables, WithoutAFontNothingIsDrawnOrMeasured)
{
    TextRenderable text;
    text.set_text(L"Hello");
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(0, 0));
    TextCanvas canvas(64, 32);
    Kiln::Graphics g(&canvas.image);
    text.draw(&g);
    EXPECT_EQ(canvas.ink()[2], -1);
    EXPECT_EQ(text.color(), Kiln::Color(255, 255, 255, 255));
}

TEST(TextRenderables, MeasuresAndDrawsFromTheTopLeftOfTheLine)
{
    auto font = boost::shared_ptr<Kiln::Font>(new Kiln::SysFont(nullptr, "DejaVu Sans", 12, 204, false, false, false));
    ASSERT_GT(font->GetHeight(), 0);
    auto text = boost::shared_ptr<TextRenderable>(new TextRenderable);
    text->set_font(font);
    // With a font but no text the width is 0, yet the height is already that of a full line.
    EXPECT_EQ(text->dimensions(), Dimensions2<int>(0, font->GetHeight()));
    text->set_text(L"Hello");
    EXPECT_EQ(text->dimensions(), Dimensions2<int>(font->StringWidth(L"Hello"), font->GetHeight()));
    EXPECT_GT(text->dimensions().width, 20);
    text->set_position(10, 8);
    EXPECT_EQ(text->position(), Point2<int>(10, 8));
    text->set_color(0, 255, 0, 255);

    orvel::kiln_game::RenderableLayers layers;
    layers.add(text, 0);
    layers.update(0);
    TextCanvas canvas(80, 40);
    {
        Kiln::Graphics g(&canvas.image);
        layers.draw(&g);
    }
    const std::vector<int> box = canvas.ink();
    // "H" starts at the left and reaches the cap height below the top.
    EXPECT_NEAR(box[0], 10, 2);
    EXPECT_GE(box[1], 8);
    EXPECT_LE(box[1], 8 + font->GetAscent() / 2);
    EXPECT_LE(box[3], 8 + font->GetAscent());
    EXPECT_NEAR(box[2], 10 + text->dimensions().width, 3);
    // The mask keeps red and blue. Green blended over black has neither, even at a softened glyph
    // edge.
    EXPECT_EQ(canvas.image.GetBits()[size_t(box[1] * 80 + box[0])] & 0xFF00FF, 0u);
}

TEST(TextRenderables, TextIsCutAtTheWindowEdges)
{
    // Without an application the window is the framework's 640 x 480.
    auto font = boost::shared_ptr<Kiln::Font>(new Kiln::SysFont(nullptr, "DejaVu Sans", 12, 204, false, false, false));
    TextRenderable text;
    text.set_font(font);
    text.set_text(L"HHHHHHHH");
    // Only 10 columns remain before 640. The canvas is 700 wide, so pixels past the window edge
    // would show up in the box.
    text.set_position(630, 10);
    TextCanvas canvas(700, 30);
    {
        Kiln::Graphics g(&canvas.image);
        text.draw(&g);
    }
    const std::vector<int> box = canvas.ink();
    EXPECT_GE(box[0], 630);
    EXPECT_EQ(box[2], 639);
}

} // namespace
