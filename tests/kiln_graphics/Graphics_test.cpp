/*
 * Checks which image operations Graphics turns its drawing calls into, and with what coordinates.
 * RecordingImage stands in for the target and writes down each operation as a string instead of
 * drawing, while SizedImage is a source that has a size but no drawing of its own. The tests set
 * translation, scale and clip on a Graphics, draw, and compare the strings in order. Others follow
 * the state stack, the sharing of the font, and the begin and end of drawing on the image.
 */
#include "kiln/base/Transform2D.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::Rect;

// Writes a rectangle as x,y,width,height, the form used in all the expected strings.
std::string Str(const Rect& r)
{
    std::ostringstream s;
    s << r.mX << "," << r.mY << "," << r.mWidth << "," << r.mHeight;
    return s.str();
}

// Records the image operations a Graphics calls.
class RecordingImage : public Kiln::Image
{
public:
    // The size has to be set, as Graphics takes its full clip rectangle from it.
    RecordingImage(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    std::vector<std::string> calls;
    int begins = 0;
    int ends = 0;

    // The colour is left out of the record, so tests that depend on it check whether a call was
    // made at all.
    void FillRect(const Rect& r, const Color&, int) override { calls.push_back("FillRect " + Str(r)); }
    void DrawRect(const Rect& r, const Color&, int) override { calls.push_back("DrawRect " + Str(r)); }
    void DrawLine(double x1, double y1, double x2, double y2, const Color&, int) override
    {
        std::ostringstream s;
        s << "DrawLine " << x1 << "," << y1 << "," << x2 << "," << y2;
        calls.push_back(s.str());
    }
    void Blt(Image*, int x, int y, const Rect& src, const Color&, int) override
    {
        calls.push_back("Blt " + std::to_string(x) + "," + std::to_string(y) + " " + Str(src));
    }
    void BltMirror(Image*, int x, int y, const Rect& src, const Color&, int) override
    {
        calls.push_back("BltMirror " + std::to_string(x) + "," + std::to_string(y) + " " + Str(src));
    }
    void StretchBlt(Image*, const Rect& dest, const Rect& src, const Rect&, const Color&, int, bool) override
    {
        calls.push_back("StretchBlt " + Str(dest) + " " + Str(src));
    }
    // This record keeps fractions and adds the alpha, unlike the integer Blt above.
    void BltF(Image*, float x, float y, const Rect& src, const Rect&, const Color& c, int) override
    {
        std::ostringstream s;
        s << "BltF " << x << "," << y << " " << Str(src) << " a" << c.mAlpha;
        calls.push_back(s.str());
    }
    void StretchBltMirror(Image*, const Rect& dest, const Rect& src, const Rect&, const Color&, int,
                          bool) override
    {
        calls.push_back("StretchBltMirror " + Str(dest) + " " + Str(src));
    }
    void BltRotated(Image*, float x, float y, const Rect& src, const Rect&, const Color&, int, double angle,
                    float cx, float cy) override
    {
        std::ostringstream s;
        s << "BltRotated " << x << "," << y << " " << Str(src) << " " << angle << " " << cx << "," << cy;
        calls.push_back(s.str());
    }
    void begin_draw() override { ++begins; }
    void end_draw() override { ++ends; }
};

class SizedImage : public Kiln::Image
{
public:
    SizedImage(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
};

// One image draw under a given translation, scale and clip. The scale works about originX,
// originY, so x 10 at scale 2 about 100 becomes (10 - 100) * 2 + 100 = -80.
struct DrawCase
{
    const char* name;
    float tx, ty;
    float scale, originX, originY;
    Rect clip;
    int x, y;
    Rect src;
    bool mirror;
    const char* expected; // "" when nothing is drawn
};

// Unscaled draws are clipped before they reach the image, and the source shrinks with the target:
// at -2,-3 a 5 by 5 source becomes 2,3,3,2. A mirrored draw loses the opposite side of the source:
// three columns cut on the left leave source columns 0 to 6, and two cut on the right leave 2 to
// 9. Scaled draws are passed on with their whole target rectangle. A source rectangle reaching
// past the image, 11 wide of 10, draws nothing.
TEST(Graphics, ImageDrawsTranslateClipScaleAndMirror)
{
    const DrawCase cases[] = {
        {"plain", 0, 0, 1, 0, 0, {0, 0, 100, 100}, 10, 10, {0, 0, 5, 5}, false, "Blt 10,10 0,0,5,5"},
        {"translation truncated alone",
         2.9f,
         0,
         1,
         0,
         0,
         {0, 0, 100, 100},
         1,
         0,
         {0, 0, 5, 5},
         false,
         "Blt 3,0 0,0,5,5"},
        {"clipped left and top",
         0,
         0,
         1,
         0,
         0,
         {0, 0, 100, 100},
         -2,
         -3,
         {0, 0, 5, 5},
         false,
         "Blt 0,0 2,3,3,2"},
        {"clipped right", 0, 0, 1, 0, 0, {0, 0, 12, 100}, 10, 0, {1, 0, 4, 5}, false, "Blt 10,0 1,0,2,5"},
        {"wholly outside", 0, 0, 1, 0, 0, {0, 0, 100, 100}, 200, 0, {0, 0, 5, 5}, false, ""},
        {"source past the image", 0, 0, 1, 0, 0, {0, 0, 100, 100}, 0, 0, {0, 0, 11, 5}, false, ""},
        {"scale 2 about 0",
         0,
         0,
         2,
         0,
         0,
         {0, 0, 100, 100},
         10,
         10,
         {0, 0, 5, 5},
         false,
         "StretchBlt 20,20,10,10 0,0,5,5"},
        {"scale 2 about 100",
         0,
         0,
         2,
         100,
         100,
         {0, 0, 100, 100},
         10,
         10,
         {0, 0, 5, 5},
         false,
         "StretchBlt -80,-80,10,10 0,0,5,5"},
        {"scale 1.5 rounds up",
         0,
         0,
         1.5f,
         0,
         0,
         {0, 0, 100, 100},
         10,
         10,
         {0, 0, 5, 5},
         false,
         "StretchBlt 15,15,8,8 0,0,5,5"},
        {"mirror clipped on the left",
         0,
         0,
         1,
         0,
         0,
         {0, 0, 100, 100},
         -3,
         0,
         {0, 0, 10, 4},
         true,
         "BltMirror 0,0 0,0,7,4"},
        {"mirror clipped on the right",
         0,
         0,
         1,
         0,
         0,
         {0, 0, 8, 100},
         0,
         0,
         {0, 0, 10, 4},
         true,
         "BltMirror 0,0 2,0,8,4"},
        {"mirror translated",
         0.7f,
         0,
         1,
         0,
         0,
         {0, 0, 100, 100},
         3,
         1,
         {0, 0, 10, 4},
         true,
         "BltMirror 3,1 0,0,10,4"},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingImage dest(100, 100);
        SizedImage source(10, 5);
        Kiln::Graphics g(&dest);
        g.TranslateF(c.tx, c.ty);
        g.SetScale(c.scale, c.scale, c.originX, c.originY);
        // Set directly as a field, so the clip is in image coordinates whatever the translation
        // and scale are.
        g.mClipRect = c.clip;
        g.DrawImageMirror_src(&source, c.x, c.y, c.src, c.mirror);
        if (*c.expected) {
            // This has to stop the test when it fails, since the next line reads the first record.
            ASSERT_EQ(dest.calls.size(), 1u);
            EXPECT_EQ(dest.calls[0], c.expected);
            EXPECT_EQ(dest.mDrawingGraphics, &g);
        } else {
            EXPECT_TRUE(dest.calls.empty());
        }
    }
}

// With a translation of -0.5 a fill at 0 stays at 0, where rounding down would give -1. Alpha 0
// stops both calls before they reach the image.
TEST(Graphics, FillAndRectangleTranslateTowardZeroAndSkipTransparentColour)
{
    RecordingImage dest(100, 100);
    Kiln::Graphics g(&dest);
    g.SetColor(Color(1, 2, 3, 0));
    g.FillRect(1, 1, 5, 5);
    g.DrawRect(1, 1, 5, 5);
    EXPECT_TRUE(dest.calls.empty());

    g.SetColor(Color(1, 2, 3, 255));
    g.TranslateF(0.7f, 0);
    g.FillRect(1, 0, 5, 5);
    g.TranslateF(-1.2f, 0); // -0.5
    g.FillRect(0, 0, 5, 5);
    g.FillRect(-10, 0, 5, 5); // clipped away, still passed on
    EXPECT_EQ(dest.calls,
              (std::vector<std::string>{"FillRect 1,0,5,5", "FillRect 0,0,5,5", "FillRect 0,0,0,0"}));
}

// An outline of width 9 and height 9 covers 10 by 10 pixels, as its far edges lie at x + 9 and y +
// 9. It fits the first clip exactly. In the clip of 9 by 9 it becomes four fills, top, bottom,
// left and right; the side strips start at row 1 so that no corner is filled twice, and the bottom
// and right ones are clipped to nothing but still passed on.
TEST(Graphics, DrawRectInsideTheClipIsOneCallElseFourClippedFills)
{
    RecordingImage dest(100, 100);
    Kiln::Graphics g(&dest);
    g.SetClipRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 9, 9);
    EXPECT_EQ(dest.calls, (std::vector<std::string>{"DrawRect 0,0,9,9"}));
    dest.calls.clear();
    g.SetClipRect(0, 0, 9, 9);
    g.DrawRect(0, 0, 9, 9);
    EXPECT_EQ(dest.calls, (std::vector<std::string>{"FillRect 0,0,9,1", "FillRect 0,9,9,0",
                                                    "FillRect 0,1,1,8", "FillRect 9,1,0,8"}));
}

TEST(Graphics, ClipRectanglesStayInsideTheImageAndLinesAreClipped)
{
    RecordingImage dest(100, 50);
    Kiln::Graphics g(&dest);
    g.Translate(5, 0);
    g.SetClipRect(-20, 10, 500, 500);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 10, 100, 40));
    // ClipRect moves its rectangle by the translation and intersects it with the current clip:
    // 5,0,10,20 and 0,10,100,40 leave 5,10,10,10.
    g.ClipRect(0, 0, 10, 20);
    EXPECT_EQ(g.GetClipRect(), Rect(5, 10, 10, 10));
    g.ClearClipRect();
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 100, 50));

    // A line and what ClipLine makes of it through its reference arguments. The last column is 99,
    // not 100. Kept lines come back running left to right or top to bottom, so 110 to -10 becomes
    // 0 to 99. A line wholly outside is left as it was.
    struct LineCase
    {
        double x1, y1, x2, y2;
        bool kept;
        double ex1, ey1, ex2, ey2;
    };
    const LineCase lines[] = {
        {-10, 10, 110, 10, true, 0, 10, 99, 10}, {20, 60, 30, 70, false, 20, 60, 30, 70},
        {110, 10, -10, 10, true, 0, 10, 99, 10}, {5, 40, 5, 0, true, 5, 0, 5, 40},
        {-5, 0, -5, 40, false, -5, 0, -5, 40},
    };
    for (const LineCase& l : lines) {
        double x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2;
        EXPECT_EQ(g.ClipLine(x1, y1, x2, y2), l.kept);
        EXPECT_DOUBLE_EQ(x1, l.ex1);
        EXPECT_DOUBLE_EQ(y1, l.ey1);
        EXPECT_DOUBLE_EQ(x2, l.ex2);
        EXPECT_DOUBLE_EQ(y2, l.ey2);
    }
    // ClipLine above worked in image coordinates despite the translation of 5. It is taken back to
    // 0 here so that the drawn line has the same ends.
    g.Translate(-5, 0);
    g.DrawLine(-10, 10, 110, 10);
    EXPECT_EQ(dest.calls, (std::vector<std::string>{"DrawLine 0,10,99,10"}));
}

// Counts the strings that reach it, to show which font a Graphics is using.
class CountingFont : public Kiln::Font
{
public:
    int draws = 0;
    void DrawString(Kiln::Graphics*, int, int, const std::wstring&, const Color&, const Rect&) override
    {
        ++draws;
    }
    Kiln::Font* Duplicate() override { return new CountingFont(*this); }
};

TEST(Graphics, StateStackPassesAndFontReferences)
{
    RecordingImage dest(30, 20);
    {
        Kiln::Graphics g(&dest);
        // Creating a Graphics begins drawing on its image, and a further BeginDraw does not begin
        // it again.
        EXPECT_EQ(dest.begins, 1);
        g.BeginDraw();
        EXPECT_EQ(dest.begins, 1);
        auto font = boost::shared_ptr<CountingFont>(new CountingFont);
        g.SetFont(font);
        EXPECT_EQ(font.use_count(), 2);
        g.PushState();
        // The saved state holds its own reference to the font, so it survives the SetFont with
        // null below and comes back with PopState.
        EXPECT_EQ(font.use_count(), 3);
        g.SetColor(Color(1, 2, 3));
        g.Translate(4, 4);
        g.SetFont(boost::shared_ptr<Kiln::Font>());
        g.PopState();
        g.PopState(); // empty: unchanged
        EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
        EXPECT_EQ(g.mTransX, 0);
        EXPECT_EQ(font.use_count(), 2);
        g.DrawString(L"hi", 0, 0);
        EXPECT_EQ(font->draws, 1);

        // The copy draws on the same image and becomes its current Graphics, but it neither begins
        // nor ends the drawing. Only the end of g, at the close of the block, does that.
        std::unique_ptr<Kiln::Graphics> copy(g.Create());
        EXPECT_EQ(dest.mDrawingGraphics, copy.get());
        EXPECT_EQ(copy->GetClipRect(), Rect(0, 0, 30, 20));
        EXPECT_EQ(dest.begins, 1);
        copy.reset();
        EXPECT_EQ(dest.ends, 0);
    }
    EXPECT_EQ(dest.ends, 1);

    // Without an image the clip is empty and a fill has to return quietly.
    Kiln::Graphics none(nullptr);
    EXPECT_EQ(none.GetClipRect(), Rect(0, 0, 0, 0));
    none.FillRect(0, 0, 10, 10);
}

TEST(Graphics, NineBoxTilesCornersEdgesAndCentre)
{
    RecordingImage dest(200, 200);
    SizedImage source(30, 30);
    Kiln::Graphics g(&dest);
    // The 30 by 30 source is split into nine cells of 10 by 10. Between the corners remain 75 by
    // 20 pixels, so a row takes 8 tiles, the last one half used, and a column takes 2.
    g.DrawImageBox(Rect(0, 0, 95, 40), &source);
    int tiles = 0;
    // The blank after Blt keeps the other operations that begin with the same letters out of the
    // count.
    for (const std::string& c : dest.calls)
        tiles += c.rfind("Blt ", 0) == 0;
    // 4 corners, 2 x 8 top and bottom tiles, 2 x 2 side tiles, 8 x 2 centre tiles.
    EXPECT_EQ(tiles, 4 + 16 + 4 + 16);
    EXPECT_NE(std::find(dest.calls.begin(), dest.calls.end(), "Blt 85,0 20,0,10,10"), dest.calls.end());
    // The eighth top tile is cut at x = 85 by the narrowed clip.
    EXPECT_NE(std::find(dest.calls.begin(), dest.calls.end(), "Blt 80,0 10,0,5,10"), dest.calls.end());
}

TEST(Graphics, ImageHelpersPassFloatPositionsAndResolveViews)
{
    RecordingImage dest(100, 100);
    auto parent = boost::shared_ptr<Kiln::Image>(new SizedImage(40, 40));
    SizedImage view(0, 0);
    // The view is a 10 by 10 window at 5,6 of its parent, and draws are resolved to the parent:
    // source 1,1 becomes 6,7.
    view.SetParentRect(parent, Rect(5, 6, 10, 10));
    Kiln::Graphics g(&dest);
    g.TranslateF(0.25f, 0);
    g.DrawImageF(&view, 1.5f, 2, Rect(1, 1, 4, 4));
    // The translation is truncated by itself before it is added: 0.25 becomes 0, x stays -4, and
    // four columns are cut. Truncating the sum -3.75 would cut only three.
    g.DrawImage(&view, -4, 0);
    EXPECT_EQ(dest.calls, (std::vector<std::string>{"BltF 1.75,2 6,7,4,4 a255", "Blt 0,0 9,6,6,10"}));
}

TEST(Graphics, MirroredStretchesAndIntegerRotations)
{
    RecordingImage dest(100, 100);
    SizedImage source(10, 5);
    Kiln::Graphics g(&dest);
    g.TranslateF(1.5f, 2);
    // With equal sizes the stretch becomes a plain mirrored copy; the 20 by 10 targets below need
    // a real stretch.
    g.DrawImageMirror_stretch(&source, Rect(10, 10, 10, 5), Rect(0, 0, 10, 5), true);
    g.DrawImageMirror_stretch(&source, Rect(10, 10, 20, 10), Rect(0, 0, 10, 5), true);
    g.DrawImageMirror_stretch(&source, Rect(10, 10, 20, 10), Rect(0, 0, 10, 5), false);
    // The rotated draw keeps the fraction, 3 + 1.5 = 4.5, and a null source rectangle stands for
    // the whole image.
    g.DrawImageRotated(&source, 3, 4, 0.5, 5, 2, nullptr);
    EXPECT_EQ(dest.calls, (std::vector<std::string>{
                              "BltMirror 11,12 0,0,10,5", "StretchBltMirror 11,12,20,10 0,0,10,5",
                              "StretchBlt 11,12,20,10 0,0,10,5", "BltRotated 4.5,6 0,0,10,5 0.5 5,2"}));
}

// The 20 by 10 source is centred on 50,50, so its unmoved corner is 40,45. Translating by 10,5
// gives 50,50, and scale 2 gives a 40 by 20 target at 30,40. The sub-pixel draw also adds half a
// pixel on both axes: 40 + 10.25 + 0.5 = 50.75.
TEST(Graphics, TransformedDrawsTakeTheCheapestEqualOperation)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*build)(Kiln::Transform2D&);
        bool subPixel;
        const char* expected;
    };
    const Case cases[] = {
        {"translation only lands on the nearest pixel", [](Kiln::Transform2D& t) { t.Translate(10, 5); },
         false, "Blt 50,50 0,0,20,10"},
        {"translation only, sub-pixel", [](Kiln::Transform2D& t) { t.Translate(10.25f, 5); }, true,
         "BltF 50.75,50.5 0,0,20,10 a255"},
        {"exact mirror at the unscaled place", [](Kiln::Transform2D& t) { t.Scale(-1, 1); }, false,
         "BltMirror 40,45 0,0,20,10"},
        {"scale 2 stretches about the centre", [](Kiln::Transform2D& t) { t.Scale(2, 2); }, false,
         "StretchBlt 30,40,40,20 0,0,20,10"},
        {"rotation about the centre", [](Kiln::Transform2D& t) { t.Rotate(0.5f); }, false,
         "BltRotated 40,45 0,0,20,10 0.5 10,5"},
    };
    for (const Case& c : cases) {
        RecordingImage dest(200, 200);
        SizedImage source(20, 10);
        Kiln::Graphics g(&dest);
        Kiln::Transform2D t;
        c.build(t);
        if (c.subPixel)
            g.DrawImageTransformF(&source, t, 50, 50);
        else
            g.DrawImageTransform(&source, t, 50, 50);
        ASSERT_EQ(dest.calls.size(), 1u) << c.name;
        EXPECT_EQ(dest.calls[0], c.expected) << c.name;
    }
}

} // namespace
