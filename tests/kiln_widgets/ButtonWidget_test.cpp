/*
 * Drives a button through the widget manager's mouse entry points and compares what its listener
 * hears, then draws buttons into a small image and compares pixels and label positions. In the
 * input tests a click travels from screen coordinates through the manager to the button and on to
 * a log of strings. The drawing tests set the button's state fields directly and need no manager.
 * Fake fonts stand in for system fonts, so text is checked as recorded calls, not as pixels.
 */
#include "kiln_graphics/FakeFont.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ButtonListener.h"
#include "kiln/widgets/ButtonWidget.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "kiln/widgets/DialogButton.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::Rect;
using Log = std::vector<std::string>;

// Turns each callback into a string such as "moved 10,5 #7", so one comparison covers the order,
// the coordinates and the id of the events.
class LogListener : public Kiln::ButtonListener
{
public:
    void ButtonPressed(int id) override { Add("pressed", id); }
    void ButtonReleased(int id) override { Add("released", id); }
    void ButtonHeldTick(int id) override { Add("held", id); }
    void ButtonPointerEntered(int id) override { Add("entered", id); }
    void ButtonPointerLeft(int id) override { Add("left", id); }
    void ButtonPointerMoved(int id, int x, int y) override
    {
        Add("moved " + std::to_string(x) + "," + std::to_string(y), id);
    }
    void Add(const std::string& what, int id) { log.push_back(what + " #" + std::to_string(id)); }

    Log log;
};

// Records every default font asked for and hands out fake fonts.
class FontMakerScope
{
public:
    // The installed maker holds `this`, so it must not outlive the scope. The destructor replaces
    // it with an empty one, and copying is barred because the end of a copy would uninstall a
    // maker still in use.
    FontMakerScope()
    {
        Kiln::SetSystemFontMaker([this](const std::string& face, int size, int script, bool, bool, bool) {
            requests.push_back(face + " " + std::to_string(size) + " " + std::to_string(script));
            return boost::shared_ptr<Kiln::Font>(new font_test::FakeFont);
        });
    }
    ~FontMakerScope() { Kiln::SetSystemFontMaker(Kiln::SystemFontMaker()); }
    FontMakerScope(const FontMakerScope&) = delete;
    FontMakerScope& operator=(const FontMakerScope&) = delete;

    Log requests;
};

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest()
    {
        manager.mWidth = 200;
        manager.mHeight = 100;
        // Equal source and destination rectangles leave mouse coordinates unscaled. The button
        // covers x 50 to 89 and y 20 to 39, so the point (60, 25) reaches it as (10, 5).
        manager.mMouseDestRect = manager.mMouseSourceRect = Rect(0, 0, 200, 100);
        button.SetBounds(50, 20, 40, 20);
        manager.AddChild(&button);
    }
    // Takes the button out first: it is declared after the manager and so dies before it, and the
    // manager must not keep a pointer to it.
    ~ButtonTest() override { manager.RemoveChild(&button); }

    widget_test::FakeApp app;
    Kiln::WidgetManager manager{&app};
    LogListener listener;
    Kiln::ButtonWidget button{7, &listener};
};

TEST_F(ButtonTest, ReleaseCountsOnlyOverTheButton)
{
    manager.OnMouseMove(60, 25);
    manager.OnMouseDown(60, 25, 1);
    manager.OnMouseUp(61, 26, 1);
    // One OnMouseUp call at a new position brings both the release and the move, in that order.
    EXPECT_EQ(listener.log,
              (Log{"entered #7", "moved 10,5 #7", "pressed #7", "released #7", "moved 11,6 #7"}));

    // Pressed inside, dragged off and released outside: no click.
    listener.log.clear();
    // The pointer last stood at (61, 26), so this press logs a move first; the press above came at
    // an unchanged position and logged none.
    manager.OnMouseDown(60, 25, 1);
    manager.OnMouseMove(150, 80);
    // The mouse button is still held here, yet the button no longer counts as down once the
    // pointer is off it.
    EXPECT_FALSE(button.IsButtonDown());
    manager.OnMouseUp(150, 80, 1);
    EXPECT_EQ(listener.log, (Log{"moved 10,5 #7", "pressed #7", "left #7"}));
    EXPECT_FALSE(button.mIsDown);

    // Without the application's focus a release over the button is no click.
    listener.log.clear();
    manager.OnMouseMove(60, 25);
    manager.OnMouseDown(60, 25, -1);
    manager.mHasFocus = false;
    manager.OnMouseUp(60, 25, -1);
    EXPECT_EQ(listener.log, (Log{"entered #7", "moved 10,5 #7", "pressed #7"}));
}

TEST_F(ButtonTest, DisabledButtonHearsNothingAndHeldTicksOnlyOver)
{
    button.SetDisabled(true);
    manager.OnMouseMove(60, 25);
    manager.OnMouseDown(60, 25, 1);
    manager.OnMouseUp(60, 25, 1);
    EXPECT_TRUE(listener.log.empty());

    button.SetDisabled(false);
    manager.OnMouseMove(61, 25);
    manager.OnMouseDown(61, 25, 1);
    listener.log.clear();
    button.Update();
    manager.OnMouseMove(150, 80);
    // Still held but no longer over the button, so this update must not add a second tick.
    button.Update();
    EXPECT_EQ(listener.log, (Log{"held #7", "left #7"}));
}

TEST_F(ButtonTest, OverLookFadesInAndOutBySteps)
{
    button.mOverAlphaFadeInSpeed = 0.1;
    button.mOverAlphaSpeed = 0.25;
    manager.OnMouseMove(60, 25);
    // Each update adds 0.1. Ten such additions in double end a hair below 1.0 unless capped, which
    // EXPECT_DOUBLE_EQ accepts, and the eleventh update must not go beyond 1.0.
    for (int i = 0; i < 9; ++i)
        button.Update();
    EXPECT_LT(button.mOverAlpha, 1.0);
    button.Update();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 1.0);
    button.Update();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 1.0);

    manager.OnMouseMove(150, 80);
    button.Update();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.75);
    // Three steps of 0.25 lead from 0.75 to 0, and the fourth must not go below it.
    for (int i = 0; i < 4; ++i)
        button.Update();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);

    // Leaving with no over alpha yet fades out from full.
    button.mOverAlphaFadeInSpeed = 0;
    manager.OnMouseMove(60, 25);
    manager.OnMouseMove(150, 80);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 1.0);
}

class ButtonDraw : public ::testing::Test
{
protected:
    ButtonDraw()
    {
        image.Create(40, 20);
        // `graphics` is constructed before Create gives the image its size, so its clip has to be
        // reset here to match the real image.
        graphics.ClearClipRect();
        button.mWidth = 40;
        button.mHeight = 20;
    }
    Color At(int x, int y) { return Color(image.GetBits()[y * 40 + x]); }
    // Image blits round the channels slightly.
    static bool Near(const Color& a, const Color& b)
    {
        return std::abs(a.mRed - b.mRed) <= 2 && std::abs(a.mGreen - b.mGreen) <= 2 &&
               std::abs(a.mBlue - b.mBlue) <= 2 && a.mAlpha == b.mAlpha;
    }
    static boost::shared_ptr<Kiln::Image> Solid(const Color& color)
    {
        boost::shared_ptr<Kiln::MemoryImage> solid(new Kiln::MemoryImage);
        solid->Create(40, 20);
        Kiln::Graphics g(solid.get());
        g.SetColor(color);
        g.FillRect(0, 0, 40, 20);
        return solid;
    }

    Kiln::MemoryImage image;
    Kiln::Graphics graphics{&image};
    Kiln::ButtonWidget button{1, nullptr};
};

TEST_F(ButtonDraw, PlainBevelRisesAndSinks)
{
    const Color white(255, 255, 255), black(0, 0, 0), middle(132, 132, 132), face(212, 212, 212);
    button.Draw(graphics);
    EXPECT_EQ(At(0, 0), white);
    EXPECT_EQ(At(39, 19), black);
    EXPECT_EQ(At(38, 10), middle);
    EXPECT_EQ(At(10, 10), face);

    button.mIsDown = button.mIsOver = true;
    button.Draw(graphics);
    EXPECT_EQ(At(0, 0), black);
    EXPECT_EQ(At(39, 19), white);
    EXPECT_EQ(At(1, 10), middle);

    // Inverted swaps the looks; no frame leaves the pixels alone.
    button.mInverted = true;
    button.Draw(graphics);
    EXPECT_EQ(At(0, 0), white);
    // Create leaves the image cleared, so a pixel that is still 0 shows that nothing was painted
    // there.
    image.Create(40, 20);
    button.mFrameNoDraw = true;
    button.Draw(graphics);
    EXPECT_EQ(image.GetBits()[0], 0u);
}

TEST_F(ButtonDraw, ImageLooksFollowTheState)
{
    const Color red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), grey(90, 90, 90);
    button.mButtonImage = Solid(red);
    button.mOverImage = Solid(green);
    button.mDownImage = Solid(blue);
    button.mDisabledImage = Solid(grey);
    // A button held with the pointer off it shows the over look, not the down look, and the
    // disabled look wins over both other flags.
    struct Case
    {
        bool over, down, disabled;
        Color expected;
    } cases[] = {
        {false, false, false, red}, {true, false, false, green}, {false, true, false, green},
        {true, true, false, blue},  {true, true, true, grey},    {false, false, true, grey},
    };
    for (const Case& c : cases) {
        button.mIsOver = c.over;
        button.mIsDown = c.down;
        button.mDisabled = c.disabled;
        button.Draw(graphics);
        EXPECT_TRUE(Near(At(5, 5), c.expected)) << c.over << c.down << c.disabled;
    }
    // Pressed without a down look: the over look moved by one pixel.
    image.Create(40, 20);
    button.mDownImage.reset();
    button.mDisabled = false;
    button.mIsOver = button.mIsDown = true;
    button.Draw(graphics);
    EXPECT_EQ(image.GetBits()[0], 0u);
    EXPECT_TRUE(Near(At(1, 1), green));
}

TEST_F(ButtonDraw, LabelPlacementAndDefaultFont)
{
    FontMakerScope fonts;
    button.Draw(graphics);
    EXPECT_TRUE(fonts.requests.empty());

    boost::shared_ptr<font_test::FakeFont> font(new font_test::FakeFont);
    button.mLabel = L"AB";
    button.SetFont(font);
    button.SetColorAt(Kiln::BUTTON_COLOR_LABEL_OVER, Color(1, 2, 3));
    // Ascent 8: baseline (8 + 20 - 1 - 1) / 2 = 13; the label is 20 wide.
    const struct
    {
        int justify;
        bool pressed;
        std::string expected;
    } cases[] = {
        {0, false, "10,13 AB 0,0,0,255"},
        {1, false, "20,13 AB 0,0,0,255"},
        {5, false, "0,13 AB 0,0,0,255"},
        {0, true, "11,14 AB 1,2,3,255"},
    };
    for (const auto& c : cases) {
        font->calls.clear();
        button.mLabelJustify = c.justify;
        button.mIsDown = button.mIsOver = c.pressed;
        button.Draw(graphics);
        EXPECT_EQ(font->calls, (Log{c.expected}));
    }
    EXPECT_TRUE(fonts.requests.empty());

    // A default font is asked for only when a label has to be drawn without a font: the first draw
    // above had no label, and the later ones had a font set. The two classes ask for different
    // sizes and script values.
    Kiln::ButtonWidget plain(2, nullptr);
    plain.mLabel = L"x";
    plain.Draw(graphics);
    Kiln::DialogButton dialogButton(boost::shared_ptr<Kiln::Image>(), 3, nullptr);
    dialogButton.mLabel = L"y";
    dialogButton.Draw(graphics);
    EXPECT_EQ(fonts.requests, (Log{"Arial Unicode MS 10 0", "Arial Unicode MS 12 1"}));
}

// Records the position with the Graphics' translation applied, as real fonts
// draw it.
class PlacedFont : public font_test::FakeFont
{
public:
    void DrawString(Kiln::Graphics* g, int x, int y, const std::wstring& text, const Color& c,
                    const Rect& clip) override
    {
        FakeFont::DrawString(g, x + int(g->mTransX), y + int(g->mTransY), text, c, clip);
    }
};

TEST_F(ButtonDraw, DialogButtonBoxMovesWhilePressed)
{
    boost::shared_ptr<PlacedFont> font(new PlacedFont);
    Kiln::DialogButton dialogButton(Solid(Color(255, 0, 0)), 3, nullptr);
    dialogButton.mWidth = 30;
    dialogButton.mHeight = 12;
    dialogButton.mLabel = L"OK";
    dialogButton.SetFont(font);
    dialogButton.Draw(graphics);
    EXPECT_TRUE(Near(At(0, 0), Color(255, 0, 0)));
    // (8 + 12 - 1 - 0 - 1) / 2 = 9 below, (30 - 20) / 2 = 5 across.
    EXPECT_EQ(font->calls, (Log{"5,9 OK 255,255,255,255"}));

    image.Create(40, 20);
    font->calls.clear();
    dialogButton.mIsDown = dialogButton.mIsOver = true;
    dialogButton.Draw(graphics);
    EXPECT_EQ(image.GetBits()[0], 0u);
    EXPECT_TRUE(Near(At(1, 1), Color(255, 0, 0)));
    EXPECT_EQ(font->calls, (Log{"6,10 OK 255,255,255,255"}));
    // A translation used for the pressed look must be taken back, or later drawing with this
    // Graphics would be shifted too.
    EXPECT_EQ(graphics.mTransX, 0.0f);
}

} // namespace
