/*
 * Tests image fonts from a text descriptor to the pixels they draw. The fixture writes the
 * descriptor to a private folder and lets the host serve a generated glyph sheet under the path
 * beside it; each test then builds its font from these two. Measuring is checked against figures
 * worked out from the descriptor, and drawing either against the blits a recording image collects
 * or against real pixels on a memory image. Later tests append commands to the descriptor, change
 * the point size or the tags, copy or reload the font, and lay out a paragraph through a text
 * spot.
 */
#include "kiln/fonts/DrawnText.h"
#include "kiln/fonts/FontData.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/TextSpot.h"

#include "kiln/graphics/Graphics.h"

#include "FontFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiln::Color;
using Kiln::ImageFont;
using Kiln::Rect;

// Pixel words hold alpha in the top byte, then red, green and blue.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A glyph sheet of three glyphs side by side: A (4 wide, red), V (5, green),
// B (6, blue), all 10 high.
boost::shared_ptr<Kiln::MemoryImage> GlyphSheet()
{
    auto sheet = font_test::Sheet(15, 10, 0);
    uint32_t* bits = sheet->GetBits();
    // Columns 0-3 are red, 4-8 green and 9-14 blue, which must agree with the rectangle widths (4
    // 5 6) in the descriptor.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
            bits[y * 15 + x] = x < 4 ? kRed : x < 9 ? kGreen : kBlue;
    // The pixels were written through the raw pointer, so the image has to be told that they
    // changed.
    sheet->MarkBitsChanged();
    return sheet;
}

// The rectangles start at (0 0 0 10) and follow one another by width, so the glyphs lie at x 0, 4
// and 9. The advance widths (5 7 6) differ from the glyph widths (4 5 6) for A and V, so a test
// notices if one is used for the other.
const char* const kDescriptor = "Define Chars ('A' 'V' 'B');\n"
                                "CreateHorzSpanRectList Rects (0 0 0 10) (4 5 6);\n"
                                "SetDefaultPointSize 12;\n"
                                "CreateLayer Main;\n"
                                "LayerSetImage Main 'glyphs.png';\n"
                                "LayerSetImageMap Main Chars Rects;\n"
                                "LayerSetCharWidths Main Chars (5 7 6);\n"
                                "LayerSetAscent Main 8;\n"
                                "LayerSetLineSpacingOffset Main 2;\n"
                                "LayerSetKerningPairs Main ('AV') (-2);\n"
                                "LayerSetSpacing Main 1;\n"
                                "LayerSetPointSize Main 12;\n";

class ImageFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = font_test::TempFolder("image");
        // The descriptor names only 'glyphs.png', but the font asks the host for it by the full
        // path in the descriptor's folder, so the key must be that path.
        host.images[(folder / "glyphs.png").string()] = GlyphSheet();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The extra commands come after the base descriptor, so they can copy or change the layer
    // Main. Each call overwrites the same font.txt.
    std::unique_ptr<ImageFont> Make(const std::string& extra = "")
    {
        const auto path = (folder / "font.txt").string();
        test_files::write_file(path, kDescriptor + extra);
        return std::make_unique<ImageFont>(&host, path);
    }

    std::filesystem::path folder;
    font_test::TestHost host;
};

TEST_F(ImageFontTest, MeasuresWithKerningSpacingAndMetrics)
{
    auto font = Make();
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetAscent(), 8);
    EXPECT_EQ(font->GetHeight(), 10); // the layer's default height
    // The height of 10 plus the line spacing offset of 2.
    EXPECT_EQ(font->GetLineSpacing(), 12);
    EXPECT_EQ(font->CharWidth(L'A'), 5);
    // V after A: 7 wide, kerning -2 plus spacing 1.
    EXPECT_EQ(font->CharWidthKern(L'V', L'A'), 6);
    // A is 5, V after A is 7 - 2 + 1 = 6, and B after V is 6 + 1 = 7, as that pair has no kerning.
    // The first character gets no spacing.
    EXPECT_EQ(font->StringWidth(L"AVB"), 5 + 6 + 7);
    EXPECT_EQ(font->StringWidth(std::string("AVB")), 18);
    EXPECT_EQ(font->StringWidth(L""), 0);
    // A character of an absent page measures as page 0's glyph of its low byte.
    EXPECT_EQ(font->CharWidth(wchar_t(0x0441)), font->CharWidth(wchar_t(0x41)));
    // The path's length varies with the temporary folder and the process id, so it is added here
    // instead of being part of a fixed sum.
    EXPECT_EQ(font->GetMemorySize(), 537 + int((folder / "font.txt").string().size()) + 1172);
}

TEST_F(ImageFontTest, DrawsGlyphsAtTheirPlacesThroughTheContext)
{
    auto font = Make();
    font_test::RecordingImage target(100, 50);
    Kiln::Graphics g(&target);
    g.SetColor(Color(1, 2, 3, 4));
    std::list<Rect> rects;
    int width = -1;
    font->DrawStringDetailed(&g, 10, 20, std::wstring(L"AVB"), Color(255, 255, 255, 255), Rect(), &rects,
                             &width);
    EXPECT_EQ(width, font->StringWidth(L"AVB"));
    ASSERT_EQ(target.blits.size(), 3u);
    // The y given is the baseline, so the tops lie at 20 - 8 = 12. V starts at 10 + 5 - 2 + 1 = 14
    // and B at 14 + 7 + 1 = 22.
    const struct
    {
        int x, y;
        Rect src;
    } expected[] = {{10, 12, Rect(0, 0, 4, 10)}, {14, 12, Rect(4, 0, 5, 10)}, {22, 12, Rect(9, 0, 6, 10)}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target.blits[i].x, expected[i].x) << i;
        EXPECT_EQ(target.blits[i].y, expected[i].y) << i;
        EXPECT_EQ(target.blits[i].src, expected[i].src) << i;
    }
    // The reported rectangle has the glyph's width of 4, not its advance of 5.
    EXPECT_EQ(rects.front(), Rect(10, 12, 4, 10));
    // The context's colour comes back after the draw.
    EXPECT_EQ(g.GetColor().mAlpha, 4);
    EXPECT_FALSE(g.GetColorizeImages());

    target.blits.clear();
    // An empty text must still write the width, or the 18 of the draw before would remain.
    font->DrawStringDetailed(&g, 0, 0, std::wstring(), Color(), Rect(), nullptr, &width);
    EXPECT_TRUE(target.blits.empty());
    EXPECT_EQ(width, 0);
}

// What the context gives for the glyph rectangles blitted by hand, tinted
// as the font tints them.
boost::shared_ptr<Kiln::MemoryImage> Expected(int width, int height, Kiln::Image* sheet,
                                              const std::vector<std::pair<Rect, std::pair<int, int>>>& glyphs)
{
    auto image = font_test::Sheet(width, height, 0);
    Kiln::Graphics g(image.get());
    // The reference goes through the same context calls as the font, so the comparison does not
    // depend on how the context blends a tinted image.
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 255));
    for (const auto& glyph : glyphs)
        g.DrawImage_src(sheet, glyph.second.first, glyph.second.second, glyph.first);
    return image;
}

TEST_F(ImageFontTest, DrawsPixelsOnAMemoryImage)
{
    auto font = Make();
    auto target = font_test::Sheet(30, 20, 0);
    Kiln::Graphics g(target.get());
    font->DrawString(&g, 2, 12, L"AB", Color(255, 255, 255, 255), Rect());
    // A at x 2, then B after A's 5 plus spacing 1; both from row 12 - 8.
    Kiln::Image* sheet = host.images.begin()->second.get();
    auto expected = Expected(30, 20, sheet, {{Rect(0, 0, 4, 10), {2, 4}}, {Rect(9, 0, 6, 10), {8, 4}}});
    int covered = 0;
    for (int i = 0; i < 30 * 20; ++i) {
        ASSERT_EQ(target->GetBits()[i], expected->GetBits()[i]) << i % 30 << "," << i / 30;
        covered += target->GetBits()[i] != 0;
    }
    // Two blank images would also be equal, so the count proves that both glyphs were drawn: 40
    // pixels of A and 60 of B.
    EXPECT_EQ(covered, (4 + 6) * 10);
}

// Every text an image font draws reaches the observer, wide or narrow (a
// narrow byte as the character of its code), through a system font's
// drawing too; without an observer nothing is told.
TEST_F(ImageFontTest, TellsTheDrawnTextObserverEachTextItDraws)
{
    auto font = Make();
    auto target = font_test::Sheet(30, 20, 0);
    Kiln::Graphics g(target.get());
    std::vector<std::wstring> told;
    // The observer is set for the whole program and holds a reference to the local list, so it
    // must be taken away again before the test ends.
    Kiln::SetDrawnTextObserver([&](const std::wstring& text) { told.push_back(text); });
    font->DrawString(&g, 0, 12, L"AB", Color(255, 255, 255, 255), Rect());
    // The byte E9 is negative where char is signed; it must arrive as the character 00E9 and not
    // as a sign-extended value.
    font->DrawString(&g, 0, 12, std::string("V\xE9"), Color(255, 255, 255, 255), Rect());
    font->DrawStringDetailed(&g, 0, 12, std::wstring(L"BA"), Color(), Rect(), nullptr, nullptr);
    Kiln::SetDrawnTextObserver(nullptr);
    font->DrawString(&g, 0, 12, L"A", Color(255, 255, 255, 255), Rect());
    EXPECT_EQ(told, (std::vector<std::wstring>{L"AB", L"V\u00E9", L"BA"}));
}

// The layer is made for 12 points, so 18 points scale everything by 1.5. Fractions are cut towards
// zero: 7.5 becomes 7 and -1.5 becomes -1.
TEST_F(ImageFontTest, ScalesGlyphsAndMetricsWithThePointSize)
{
    auto font = Make();
    font->SetPointSize(18);
    EXPECT_EQ(font->CharWidth(L'A'), 7);                // 5 * 1.5
    EXPECT_EQ(font->CharWidthKern(L'V', L'A'), 10 - 1); // 7 * 1.5 = 10, (-2 + 1) * 1.5 = -1
    EXPECT_EQ(font->GetAscent(), 12);
    EXPECT_EQ(font->GetHeight(), 15);
    EXPECT_EQ(font->GetLineSpacingOffset(), 3);
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    const Kiln::ActiveFontLayer& active = font->mActiveLayerList.front();
    // A scaled layer owns an image of its own; back at the layer's own 12 points, as checked at
    // the end, it does not.
    EXPECT_TRUE(active.mOwnsImage);
    EXPECT_EQ(active.GlyphRect(L'V').mWidth, 7);
    EXPECT_EQ(active.GlyphRect(L'V').mHeight, 15);
    ASSERT_TRUE(active.mScaledImage);

    auto target = font_test::Sheet(40, 30, 0);
    Kiln::Graphics g(target.get());
    font->DrawString(&g, 0, 12, L"B", Color(255, 255, 255, 255), Rect());
    // The scaled B is 9 x 15, blue, from the top row.
    const auto blue = [&](int x, int y) { return (target->GetBits()[y * 40 + x] & 0xFF0000FF) > 0xFF000080; };
    EXPECT_TRUE(blue(4, 0));
    // The last pixel inside the 9 x 15 glyph; the two checks after it look just past its right and
    // bottom edges.
    EXPECT_TRUE(blue(8, 14));
    EXPECT_EQ(target->GetBits()[14 * 40 + 9], 0u);
    EXPECT_EQ(target->GetBits()[15 * 40 + 0], 0u);

    font->SetPointSize(12);
    EXPECT_EQ(font->CharWidth(L'A'), 5);
    EXPECT_FALSE(font->mActiveLayerList.front().mOwnsImage);
}

TEST_F(ImageFontTest, LayersDrawInOrderWithTheirColours)
{
    // Both new layers start as copies of Main. Shadow sorts below it and is moved by (1 1); Bold
    // stays out of the drawing until the font has its tag.
    auto font = Make("CreateLayerFrom Shadow Main;\n"
                     "LayerSetBaseOrder Shadow -5;\n"
                     "LayerSetOffset Shadow (1 1);\n"
                     "LayerSetColorMult Shadow (0 0 0 0.5);\n"
                     "CreateLayerFrom Bold Main;\n"
                     "LayerRequireTags Bold ('bold');\n"
                     "LayerSetColorAdd Bold (0 0 1 0);\n"
                     "Define NoColorCharList ('B', ',', 'x');\n");
    font_test::RecordingImage target(100, 50);
    Kiln::Graphics g(&target);
    font->DrawString(&g, 0, 10, L"AB", Color(200, 100, 50, 255), Rect());
    // Two characters in two layers, as Bold is not active yet.
    ASSERT_EQ(target.blits.size(), 4u);
    // The shadow lies under every face, whatever the character order.
    EXPECT_EQ(target.blits[0].x, 1);
    // B starts at 5 + 1 = 6, and the shadow's offset moves it to 7.
    EXPECT_EQ(target.blits[1].x, 7);
    EXPECT_EQ(target.blits[0].color.mAlpha, 127);
    EXPECT_EQ(target.blits[0].color.mRed, 0);
    EXPECT_EQ(target.blits[2].x, 0);
    EXPECT_EQ(target.blits[2].color.mRed, 200);
    EXPECT_EQ(target.blits[2].color.mBlue, 50);
    // B is in the no-colour set: white, only the alpha follows.
    EXPECT_EQ(target.blits[3].color.mRed, 255);
    EXPECT_EQ(target.blits[3].color.mBlue, 255);

    // Tags are compared without regard to case, and adding one that is present or removing one
    // that is absent returns false.
    EXPECT_FALSE(font->HasTag("BOLD"));
    EXPECT_TRUE(font->AddTag("Bold"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    target.blits.clear();
    font->DrawString(&g, 0, 10, L"A", Color(200, 100, 50, 255), Rect());
    ASSERT_EQ(target.blits.size(), 3u);
    EXPECT_EQ(target.blits[2].color.mBlue, 255); // 50 + 255, limited
    EXPECT_TRUE(font->RemoveTag("bold"));
    EXPECT_FALSE(font->RemoveTag("bold"));
}

TEST_F(ImageFontTest, LongTextsAreCutAtTheDrawPool)
{
    auto font = Make("CreateLayerFrom Second Main;\n");
    // The whole text would be 3000 * 6 = 18000 wide, so the target has room for it and only the
    // pool can cut it.
    font_test::RecordingImage target(20000, 20);
    Kiln::Graphics g(&target);
    int width = 0;
    const std::wstring text(3000, L'A');
    font->DrawStringDetailed(&g, 0, 10, text, Color(), Rect(), nullptr, &width);
    EXPECT_EQ(target.blits.size(), 4096u);
    // 2048 characters were queued whole: 2048 * (5 + 1) advance each.
    EXPECT_EQ(width, 2048 * 6);
}

TEST_F(ImageFontTest, CopiesShareTheDataAndAFailedDescriptorDrawsNothing)
{
    auto font = Make();
    std::unique_ptr<Kiln::Font> copy(font->Duplicate());
    // The copy refers to the same parsed data, which must outlive the font it was copied from.
    EXPECT_EQ(font->mFontData->mRefCount, 2);
    EXPECT_EQ(copy->StringWidth(L"AVB"), 18);
    font.reset();
    EXPECT_EQ(copy->StringWidth(L"AVB"), 18);

    // A descriptor that cannot be read leaves a usable object: it measures zero and draws nothing.
    ImageFont missing(&host, (folder / "absent.txt").string());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.StringWidth(L"AVB"), 0);
    font_test::RecordingImage target(10, 10);
    Kiln::Graphics g(&target);
    missing.DrawString(&g, 0, 0, L"A", Color(), Rect());
    EXPECT_TRUE(target.blits.empty());
}

TEST_F(ImageFontTest, ReloadReadsTheDescriptorAgain)
{
    auto font = Make();
    // Make's own file is written again with one more command; a later width for 'A' replaces the
    // earlier 5.
    test_files::write_file(folder / "font.txt",
                           std::string(kDescriptor) + "LayerSetCharWidths Main ('A') (9);");
    font->ReloadFont();
    EXPECT_EQ(font->CharWidth(L'A'), 9);
}

} // namespace

namespace {

TEST_F(ImageFontTest, ATextSpotLaysOutAndDrawsAParagraphInTheFont)
{
    boost::shared_ptr<ImageFont> font(Make().release());
    orvel::kiln::TextSpot spot;
    spot.set_font(font);
    spot.set_position({1, 2});
    spot.set_dimensions({20, 40});
    spot.set_color(Color(255, 255, 255, 255));
    // The break is written as a backslash and an n, which the spot turns into a line feed. AB and
    // BA are 12 wide each, so they cannot share a line of 20 and part at the blank.
    spot.set_text(L"AB BA\\nV");
    EXPECT_EQ(spot.line_count(), 3);
    EXPECT_EQ(spot.line_text(0), L"AB");
    EXPECT_EQ(spot.line_text(1), L"BA");
    EXPECT_EQ(spot.line_text(2), L"V");
    // The first line counts its height of 10, each later one the line spacing of 12.
    EXPECT_EQ(spot.extent(), orvel::math::Dimensions2<int>(12, 10 + 12 + 12));

    font_test::RecordingImage target(100, 100);
    Kiln::Graphics g(&target);
    spot.draw(g);
    // Baselines at 2 + 8, then 12 lower each; glyph tops 8 above them.
    ASSERT_EQ(target.blits.size(), 5u);
    EXPECT_EQ(target.blits[0].x, 1);
    EXPECT_EQ(target.blits[0].y, 2);
    EXPECT_EQ(target.blits[1].x, 7); // A's 5, plus spacing 1
    EXPECT_EQ(target.blits[2].y, 14);
    EXPECT_EQ(target.blits[4].y, 26);
    EXPECT_EQ(target.blits[4].src, Rect(4, 0, 5, 10));
}

} // namespace
