/*
 * Feeds small descriptor scripts to Kiln::FontData and inspects the layers, glyph data and errors
 * that result. The fixture writes each script to a temporary file and loads it into new data
 * through a test host, which supplies the one known image and collects error popups. Commands run
 * in order and build on earlier ones: defines and layers must exist before they are used, and an
 * image must be set before it is mapped. The first failure ends the load but keeps what was
 * already built. A separate test covers how image paths are joined to the descriptor's folder.
 */
#include "kiln/fonts/FontData.h"

#include "FontFixtures.h"

#include <gtest/gtest.h>

namespace {

using Kiln::FontData;
using Kiln::FontLayer;

class FontDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = font_test::TempFolder("data");
        // Registered under the full path that 'sheet.png' yields when joined to the descriptor's
        // folder; no image file is written. Its 30 by 10 size sets the bounds for the rectangle
        // errors below.
        host.images[(folder / "sheet.png").string()] = font_test::Sheet(30, 10);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Loads the descriptor text into fresh data.
    FontData& Load(const std::string& text)
    {
        path = (folder / "font.txt").string();
        test_files::write_file(path, text);
        // New data for each call, since an object that has been through one load refuses a second.
        // References and layers from an earlier call are gone after this.
        data = std::make_unique<FontData>();
        loaded = data->Load(&host, path);
        return *data;
    }
    // Keys are stored in upper case, whatever the script used; at() throws if the layer is
    // missing.
    FontLayer* Layer(const std::wstring& name) { return data->mFontLayerMap.at(name); }

    std::filesystem::path folder;
    font_test::TestHost host;
    std::string path;
    // Declared after host, so the data is destroyed first, while the host it was loaded through
    // still exists.
    std::unique_ptr<FontData> data;
    bool loaded = false;
};

TEST_F(FontDataTest, CommandsBuildLayers)
{
    // The mixed case of commands, layers and defines is deliberate input: all of them must be
    // matched without regard to case.
    Load("define Chars ('a' 'b');\n"
         "CreateHorzSpanRectList Rects (10 2 0 6) (5 7);\n"
         "SETDEFAULTPOINTSIZE 14;\n"
         "CreateLayer Main;\n"
         "layersetascent main 9;\n"
         "LayerSetImage Main 'sheet.png';\n"
         "LayerSetCharOffsets Main Chars ((0 1) (2 3));\n"
         "LayerSetImageMap Main Chars Rects;\n"
         "LayerSetCharWidths Main Chars (4 6);\n"
         "LayerSetColorMult Main (1 0.5 0 1);\n"
         "LayerSetColorAdd Main (0 0 0.25 0);\n"
         "Define Pt (1 2);\n"
         "LayerSetOffset Main Pt;\n"
         "LayerSetKerningPairs Main ('ab' 'ba') (200 -3);\n"
         "LayerRequireTags Main ('bold');\n"
         "LayerPointRange Main 10 -1;\n"
         "LayerSetDrawMode Main 1;\n"
         "CreateLayerFrom Copy Main;\n"
         "LayerSetBaseOrder Copy -5;\n"
         "LayerSetCharOrders Copy ('a') (3);\n");
    ASSERT_TRUE(loaded) << std::string(data->mError.begin(), data->mError.end());
    EXPECT_TRUE(data->mInitialized);
    EXPECT_EQ(data->mDefaultPointSize, 14);
    // The rectangles are laid side by side: the first starts at x 10 with width 5, so the second
    // starts at 15, and both take y 2 and height 6 from the first list.
    EXPECT_EQ(Kiln::DescParserW::FormatElement(data->FindDefine(L"rects")),
              L"((10, 2, 5, 6), (15, 2, 7, 6))");

    FontLayer* main = Layer(L"MAIN");
    EXPECT_EQ(main->mAscent, 9);
    EXPECT_EQ(main->mImage, host.images.begin()->second);
    const Kiln::CharData* a = main->FindCharData(L'a');
    const Kiln::CharData* b = main->FindCharData(L'b');
    EXPECT_EQ((std::vector<int>{a->mImageRectX, a->mImageRectY, a->mImageRectWidth, a->mImageRectHeight}),
              (std::vector<int>{10, 2, 5, 6}));
    EXPECT_EQ(b->mImageRectX, 15);
    EXPECT_EQ(a->mWidth, 4);
    EXPECT_EQ(b->mOffsetY, 3);
    // The default height is the tallest rectangle plus its glyph's y offset.
    EXPECT_EQ(main->mDefaultHeight, 9);
    // Fractions are scaled to 255 and cut off: 0.5 gives 127.5, stored as 127, and 0.25 in the
    // added colour gives 63.75, stored as 63.
    EXPECT_EQ((std::vector<int>(main->mColorMult, main->mColorMult + 4)),
              (std::vector<int>{255, 127, 0, 255}));
    EXPECT_EQ(main->mColorAdd[2], 63);
    EXPECT_EQ(main->mOffsetX, 1);
    EXPECT_EQ(main->mOffsetY, 2);
    // Kerning is kept as a signed 8-bit value, so 200 wraps to 200 - 256 = -56, while -3 fits and
    // is unchanged. The offset is filed under the first letter of the pair, keyed by the second.
    EXPECT_EQ(a->mKerningOffsets.at(L'b'), -56);
    EXPECT_EQ(b->mKerningOffsets.at(L'a'), -3);
    EXPECT_EQ(main->mRequiredTags, (std::vector<std::wstring>{L"BOLD"}));
    EXPECT_EQ(main->mMinPointSize, 10);
    EXPECT_EQ(main->mMaxPointSize, -1);
    EXPECT_EQ(main->mDrawMode, 1);

    FontLayer* copy = Layer(L"COPY");
    EXPECT_EQ(copy->mBaseOrder, -5);
    EXPECT_EQ(copy->FindCharData(L'a')->mOrder, 3);
    EXPECT_EQ(main->FindCharData(L'a')->mOrder, 0); // pages were copied, not shared
    EXPECT_EQ(copy->mImage, main->mImage);
    EXPECT_EQ(data->mFontLayerList.front().get(), main);
}

TEST_F(FontDataTest, KerningBeforeAnyGlyphStoresNothing)
{
    // The pair names 'a' before the layer has any data for it, so the offset is dropped without an
    // error. The width command then creates the glyph, which gives the check below something to
    // look up.
    Load("CreateLayer L; LayerSetKerningPairs L ('ab') (5); LayerSetCharWidths L ('a') (3);");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Layer(L"L")->FindCharData(L'a')->mKerningOffsets.empty());
}

TEST_F(FontDataTest, ErrorsStopTheFileWithTheirText)
{
    // The texts must match letter for letter, "Paramater" included. The define N fails where a
    // number is expected, because LayerSetAscent does not look names up. The rectangle at x 25
    // with width 6 ends at 31, one past the 30-pixel sheet, and the negative width is refused by
    // the same check.
    const struct
    {
        const char* text;
        const wchar_t* error;
    } cases[] = {
        {"Nonsense 1;", L"Unknown Command"},
        {"CreateLayer;", L"Invalid Number of Parameters"},
        {"Define 1x (1 2);", L"Invalid Paramater Type"},
        {"CreateLayer L; LayerSetAscent L Three;", L"Invalid Paramater Type"},
        {"Define N 3; CreateLayer L; LayerSetAscent L N;", L"Invalid Paramater Type"},
        {"CreateLayer L; CreateLayer l;", L"Layer Already Exists"},
        {"CreateLayer L; LayerSetCharWidths L ('a' 'b') (1);", L"List Size Mismatch"},
        {"CreateLayer L; LayerSetImage L 'missing.png';", L"Failed to Load Image"},
        {"CreateLayer L; LayerSetImageMap L ('a') ((0 0 1 1));", L"Layer image not set"},
        {"CreateLayer L; LayerSetImage L 'sheet.png'; LayerSetImageMap L ('a') ((25 0 6 10));",
         L"Image rectangle out of bounds"},
        {"CreateLayer L; LayerSetImage L 'sheet.png'; LayerSetImageMap L ('a') ((0 0 -5 10));",
         L"Image rectangle out of bounds"},
        {"CreateLayer L; LayerSetDrawMode L 2;", L"Invalid Paramater Type"},
        {"CreateLayer L; LayerSetColorMult L (1 1 1);", L"Invalid Paramater Type"},
        {"CreateLayer L; LayerSetCharWidths L ('ab') (1);", L"Invalid Paramater Type"},
        {"CreateLayer L; LayerSetOffset L Nowhere;", L"Invalid Paramater Type"},
        {"(a b);", L"Missing Command"},
    };
    for (const auto& c : cases) {
        Load(c.text);
        EXPECT_FALSE(loaded) << c.text;
        EXPECT_FALSE(data->mInitialized) << c.text;
        EXPECT_EQ(data->mError, c.error) << c.text;
    }
}

TEST_F(FontDataTest, ErrorsArePoppedUpWithTheFileLineAndCommand)
{
    Load("CreateLayer Main;\n\n  LayerSetAscent\n Nope 3;\nCreateLayer Never;");
    EXPECT_FALSE(loaded);
    // One failure raises two popups: the specific cause first, then the general parameter error.
    ASSERT_EQ(host.popups.size(), 2u);
    const std::string where = "Font Descriptor Error in " + path + "\r\n";
    EXPECT_EQ(host.popups[0], where + "Undefined Layer on Line 3:\r\n\r\nLayerSetAscent\n Nope 3");
    EXPECT_EQ(host.popups[1], where + "Invalid Paramater Type on Line 3:\r\n\r\nLayerSetAscent\n Nope 3");
    // Commands before the failure keep their effects.
    EXPECT_EQ(data->mFontLayerList.size(), 1u);
    // A second load of the same data does nothing.
    EXPECT_FALSE(data->Load(&host, path));
}

TEST_F(FontDataTest, HostileDefinesEndInAnError)
{
    // Each define doubles the one before: 2^40 values unless bounded.
    std::string text = "Define D0 (1 1);\n";
    // The script grows by one short line per step while the expanded value doubles: D0 holds 2
    // numbers, D1 4, D2 8. The limit therefore has to apply to the expanded size, not to the text.
    for (int i = 1; i <= 40; ++i)
        text += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + " D" +
                std::to_string(i - 1) + ");\n";
    Load(text);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(data->mError, L"List Too Large");
    // Huge numbers in short lists are accepted, even two widths at the largest int; it is the size
    // of a list that is bounded, not its values.
    Load("CreateLayer L; Define Huge (999999999); SetDefaultPointSize 2000000000;"
         "LayerSetCharWidths L ('a' 'b') (2147483647 2147483647);");
    EXPECT_TRUE(loaded);
}

TEST(JoinDescriptorPath, JoinsLikeTheFrameworkPaths)
{
    EXPECT_EQ(Kiln::JoinDescriptorPath("fonts/main", "sheet.png"), "fonts/main/sheet.png");
    // "./" is dropped and "../" removes the last folder, so fonts/main becomes fonts before
    // img/sheet.png is added.
    EXPECT_EQ(Kiln::JoinDescriptorPath("fonts/main", "./../img/sheet.png"), "fonts/img/sheet.png");
    // The added separator follows the style the folder already uses.
    EXPECT_EQ(Kiln::JoinDescriptorPath("fonts\\main", "sheet.png"), "fonts\\main\\sheet.png");
    // A path with a drive letter replaces the folder altogether.
    EXPECT_EQ(Kiln::JoinDescriptorPath("fonts", "c:/abs.png"), "c:/abs.png");
    EXPECT_EQ(Kiln::JoinDescriptorPath("", "sheet.png"), "sheet.png");
}

} // namespace
