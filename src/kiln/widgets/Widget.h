#pragma once
// Kiln::Widget: one rectangle of the widget tree with what a widget on the
// screen has: visibility, enabled state, keyboard focus, colours, mouse and
// keyboard notifications and drawing helpers. Derived classes override the
// notifications; the engine's controls rely on the order of the virtual
// operations. Positions are relative to the parent. Main thread only.

#include "kiln/graphics/Color.h"
#include "kiln/widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Kiln {

class Image;

class Widget : public WidgetContainer
{
public:
    Widget() = default;
    // A widget still in a tree removes itself from its parent first, so that
    // the manager is never left pointing at it.
    ~Widget() override;

    void Update() override;

    virtual void OrderChanged();
    virtual void SetVisible(bool visible);
    // Rows of (red, green, blue, alpha) / (red, green, blue) integers.
    virtual void SetColorsRGBA(const int (*table)[4], int count);
    virtual void SetColorsRGB(const int (*table)[3], int count);
    virtual void SetColorAt(int index, const Color& color);
    virtual Color ColorAt(int index, const Color& fallback) const;
    virtual Color StoredColor(int index) const;
    virtual void SetDisabled(bool disabled);
    virtual void SetCursorKindFlag(bool finger);
    virtual void SetBoundsRect(const Rect& rect);
    virtual void SetBounds(int x, int y, int width, int height);
    virtual void SetPosition(int x, int y);
    virtual bool WantsFocus();
    virtual void DrawOverlayAt(Graphics& graphics, int priority);
    virtual void DrawOverlay(Graphics& graphics);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void CharTyped(wchar_t character);
    virtual void KeyPressed(int key);
    virtual void KeyReleased(int key);
    virtual void MouseEntered();
    virtual void MouseLeft();
    virtual void MouseMoved(int x, int y);
    // button: 0 left, 1 right, 2 middle; clicks: 1 single, 2 double.
    virtual void MousePressed(int x, int y, int button, int clicks);
    virtual void MousePressedCount(int x, int y, int clickCode);
    virtual void MouseReleased(int x, int y, int button, int clicks);
    virtual void MouseReleasedCount(int x, int y, int clickCode);
    virtual void MouseReleasedAt(int x, int y);
    virtual void MouseDragged(int x, int y);
    virtual void MouseWheeled(int delta);
    // False where the pointer should fall through to the widget below.
    virtual bool IsPointVisible(int x, int y);
    // Text helpers drawing with the graphics' current font; without a font
    // they draw nothing and give an empty rectangle or 0. y is a baseline.
    // The text centred in the widget's width over its shadow, drawn offset by
    // (dx, dy) in the shadow colour; the rectangle covering both.
    virtual Rect DrawCenteredLineShadowed(Graphics& graphics, int y, const std::wstring& text, const Color& color,
                                          const Color& shadowColor, int dx, int dy);
    // The text centred in the widget's width; the rectangle it covers.
    virtual Rect DrawCenteredLine(Graphics& graphics, int y, const std::wstring& text);
    // Graphics::DrawCodedString with colour codes on, as everywhere in the
    // framework; the graphics' switch is restored afterwards.
    virtual int DrawTextRun(Graphics& graphics, const std::wstring& text, int x, int y, int width,
                            int justification, bool draw = true, int first = 0, int count = -1);
    // Graphics::DrawWrappedText with colour codes on; the height used.
    virtual int DrawWrappedText(Graphics& graphics, const Rect& rect, const std::wstring& text, int lineSpacing,
                                int justification);
    // The height the text wrapped into width needs, measured without drawing.
    virtual int WrappedTextHeight(Graphics& graphics, int width, const std::wstring& text, int lineSpacing,
                                  int* maxWidth = nullptr);
    virtual int DigitCount(int number) const;
    // Draws the number with digit images cut from a strip of the ten digits
    // 0..9 side by side, each a tenth of the strip wide.
    virtual void DrawNumberFromStrip(Graphics& graphics, int number, int x, int y, Image* strip, int spacing);
    // Parent coordinates.
    virtual bool ContainsPoint(int x, int y) const;
    virtual Rect InsetRect() const;
    virtual void Prepare();
    virtual void Unprepare();

    // Runs Prepare once, then Prepare of each own child whatever its state.
    void EnsurePrepared();
    bool IsVisible() const { return mVisible; }
    bool IsDisabled() const { return mDisabled; }
    bool HasFocus() const { return mHasFocus; }
    bool IsDown() const { return mIsDown; }
    bool IsOver() const { return mIsOver; }

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    int mMouseInsetLeft = 0;
    int mMouseInsetTop = 0;
    int mMouseInsetRight = 0;
    int mMouseInsetBottom = 0;
    bool mShowFinger = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
    bool mPrepared = false;
};

} // namespace Kiln
