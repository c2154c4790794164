/*
 * Draws and measures text for widgets. The centred-line methods place one line by the current
 * font's width and return the rectangle it covers, or an empty one without a font. The wrapped and
 * run methods forward to Graphics while a ColorCodeScope holds the colour-code switch at the
 * framework's setting.
 */
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/Widget.h"

#include <algorithm>
#include <cstdlib>

namespace Kiln {

namespace {

// The framework writes colour codes in every widget's text.
constexpr bool kWidgetColorCodes = true;

// Sets the graphics' colour-code switch for one call and restores it.
class ColorCodeScope
{
public:
    // The initialiser list saves the switch before the body overwrites it, so the destructor can
    // put it back, also when the drawing call throws.
    explicit ColorCodeScope(Graphics& graphics) : mGraphics(graphics), mSaved(graphics.mWriteColoredString)
    {
        graphics.mWriteColoredString = kWidgetColorCodes;
    }
    ~ColorCodeScope() { mGraphics.mWriteColoredString = mSaved; }
    ColorCodeScope(const ColorCodeScope&) = delete;
    ColorCodeScope& operator=(const ColorCodeScope&) = delete;

private:
    Graphics& mGraphics;
    bool mSaved;
};

} // namespace

Rect Widget::DrawCenteredLineShadowed(Graphics& graphics, int y, const std::wstring& text, const Color& color,
                                      const Color& shadowColor, int dx, int dy)
{
    const boost::shared_ptr<Font> font = *graphics.GetFont();
    if (!font)
        return Rect();
    const int w = font->StringWidth(text);
    // Negative when the text is wider than the widget, so it overhangs on both sides: width 100
    // and text 140 give x -20.
    const int x = (mWidth - w) / 2;
    // The shadow is drawn first so that the text covers it. The graphics keeps the text colour
    // afterwards.
    graphics.SetColor(shadowColor);
    graphics.DrawString(text, x + dx, y + dy);
    graphics.SetColor(color);
    graphics.DrawString(text, x, y);
    // Covers text and shadow together. With dx -2 and dy 3 the left edge moves 2 left, the width
    // grows by 2, the top stays and the height grows by 3. y is the baseline, hence the ascent.
    return Rect(x + std::min(dx, 0), y - font->GetAscent() + std::min(dy, 0), w + std::abs(dx),
                font->GetHeight() + std::abs(dy));
}

Rect Widget::DrawCenteredLine(Graphics& graphics, int y, const std::wstring& text)
{
    const boost::shared_ptr<Font> font = *graphics.GetFont();
    if (!font)
        return Rect();
    const int w = font->StringWidth(text);
    const int x = (mWidth - w) / 2;
    graphics.DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), w, font->GetHeight());
}

int Widget::DrawTextRun(Graphics& graphics, const std::wstring& text, int x, int y, int width, int justification,
                        bool draw, int first, int count)
{
    ColorCodeScope codes(graphics);
    return graphics.DrawCodedString(text, x, y, width, justification, draw, first, count);
}

int Widget::DrawWrappedText(Graphics& graphics, const Rect& rect, const std::wstring& text, int lineSpacing,
                            int justification)
{
    ColorCodeScope codes(graphics);
    return graphics.DrawWrappedText(rect, text, lineSpacing, justification);
}

int Widget::WrappedTextHeight(Graphics& graphics, int width, const std::wstring& text, int lineSpacing,
                              int* maxWidth)
{
    // The same switch setting as in DrawWrappedText, so measuring and drawing treat colour codes
    // alike.
    ColorCodeScope codes(graphics);
    return graphics.WrappedTextHeight(width, text, lineSpacing, maxWidth);
}

} // namespace Kiln
