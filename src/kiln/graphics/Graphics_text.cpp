/*
 * Draws and measures text that may carry inline colour codes, and wraps it to a width.
 * DrawCodedString walks one run of characters and hands the font a piece for each stretch of one
 * colour; DrawWrappedText finds the line breaks and passes lines to it. Both work through mColor,
 * which the codes change while drawing, so a colour can carry on into the next line until
 * DrawWrappedText puts the starting colour back. WrappedTextHeight runs the same wrapping on a
 * separate Graphics to get a height.
 */
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"

#include <algorithm>
#include <cstdint>

namespace Kiln {

namespace {

// A colour code is "^", six characters and one more ("^RRGGBB^", "^oldclr^").
constexpr int kCodeLength = 8;

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return 0;
}

// Gives 0xAARRGGBB; the masks keep a channel above 255 from spilling into its neighbour. Opaque
// white packs to -1, the value DrawCodedString takes to mean the current colour.
int Pack(const Color& color)
{
    return int((uint32_t(color.mAlpha & 0xFF) << 24) | (uint32_t(color.mRed & 0xFF) << 16) |
               (uint32_t(color.mGreen & 0xFF) << 8) | uint32_t(color.mBlue & 0xFF));
}

// The red, green and blue the code starting at text[at] (a "^") selects.
void DecodeColor(const std::wstring& text, size_t at, int oldColor, Color& color)
{
    // The caller has checked that all eight characters lie in the run, so the indexing stays
    // inside the text. No branch touches alpha: coded text keeps the opacity of mColor.
    if (text.compare(at + 1, 6, L"oldclr") == 0) {
        color.mRed = (oldColor >> 16) & 0xFF;
        color.mGreen = (oldColor >> 8) & 0xFF;
        color.mBlue = oldColor & 0xFF;
    } else if (text[at + 1] == L'o') {
        color.mRed = color.mGreen = color.mBlue = 0;
    } else {
        int value[3];
        // Two hex digits make a channel: FF8000 gives 15 * 16 + 15 = 255, then 128, then 0.
        for (int i = 0; i < 3; ++i)
            value[i] = HexDigit(text[at + 1 + 2 * i]) * 16 + HexDigit(text[at + 2 + 2 * i]);
        color.mRed = value[0];
        color.mGreen = value[1];
        color.mBlue = value[2];
    }
}

} // namespace

// Returns the width of the run whether or not it draws. A negative first means 0, and a negative
// count means up to the end of the text. Drawing leaves mColor at the last code's colour.
int Graphics::DrawCodedString(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                              int first, int count, int oldColor)
{
    if (!mFont)
        return 0;
    if (oldColor == -1)
        oldColor = Pack(mColor);
    const size_t start = size_t(std::max(first, 0));
    if (start >= text.size())
        return 0;
    size_t end = text.size();
    if (count >= 0 && size_t(count) < end - start)
        end = start + size_t(count);

    // The run is measured first by a call that draws nothing. With a width of 200 and a run of 80,
    // x moves by 60 for justification 0 and by 120 for 1; other values stay at the left.
    if (draw && (justification == 0 || justification == 1)) {
        const int w = DrawCodedString(text, x, y, width, justification, false, first, count, oldColor);
        x += justification == 0 ? (width - w) / 2 : width - w;
    }

    std::wstring segment;
    int done = 0;
    auto flush = [&]() {
        if (draw && !segment.empty())
            mFont->DrawString(this, x + done, y, segment, mColor, mClipRect);
        done += mFont->StringWidth(segment);
        segment.clear();
    };
    for (size_t i = start; i < end;) {
        const wchar_t c = text[i];
        if (c != L'^' || !mWriteColoredString) {
            segment += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == L'^') {
            segment += L'^';
            i += 2;
            continue;
        }
        // An incomplete code ends the run there: what follows it is neither
        // drawn nor measured.
        if (end - i < size_t(kCodeLength)) {
            end = i;
            break;
        }
        // The piece gathered so far belongs to the old colour, so it must go out before mColor
        // changes.
        flush();
        if (draw)
            DecodeColor(text, i, oldColor, mColor);
        i += kCodeLength;
    }
    if (draw && !segment.empty())
        mFont->DrawString(this, x + done, y, segment, mColor, mClipRect);
    return done + mFont->StringWidth(segment);
}

int Graphics::DrawWrappedText(const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                              int* maxWidth, int maxChars, int* lastWidth)
{
    if (!mFont || text.empty()) {
        if (maxWidth != nullptr)
            *maxWidth = 0;
        return 0;
    }
    const Color startColor = mColor;
    Color packed = mColor;
    // Opaque white would pack to -1 and be read as the current colour, which an earlier line may
    // have changed. Clearing the alpha avoids that and loses nothing, as only the red, green and
    // blue of oldColor are used.
    if ((packed.mAlpha & 0xFF) == 255)
        packed.mAlpha = 0;
    const int oldColor = Pack(packed);
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();
    const size_t length = text.size();
    const size_t limit = maxChars < 0 ? length : std::min(length, size_t(maxChars));

    int penY = mFont->GetAscent() - mFont->GetAscentPadding();
    int indent = lastWidth != nullptr ? *lastWidth : 0;
    int widest = 0;
    size_t lineStart = 0;
    size_t pos = 0;
    size_t space = std::wstring::npos;
    int lineWidth = 0; // of the characters, the indent apart
    wchar_t previous = 0;
    wchar_t c = 0;

    // Writes [lineStart, stop) whatever its visibility; the width it took.
    auto writeLine = [&](size_t stop) {
        // Callers check lineStart < limit first, because the unsigned subtraction would wrap
        // otherwise.
        const int written = DrawCodedString(text, rect.mX + indent, rect.mY + penY, rect.mWidth, justification,
                                            true, int(lineStart), int(std::min(stop, limit) - lineStart),
                                            oldColor);
        const int w = indent + written;
        widest = std::max(widest, w);
        if (lastWidth != nullptr)
            *lastWidth = w;
        return written;
    };

    while (pos < length) {
        c = text[pos];
        const size_t charStart = pos;
        int reached = 0; // the line's width for the widest line at a break
        if (c == L'^' && mWriteColoredString && pos + 1 < length) {
            if (text[pos + 1] != L'^') {
                pos += kCodeLength;
                continue;
            }
            ++pos; // "^^" is measured as the one "^" it stands for
        } else if (c == L' ') {
            space = pos;
        } else if (c == L'\n') {
            // Forces the break; the line's width is what precedes the feed.
            space = pos;
            reached = indent + lineWidth;
            // One more than fits, so the test below fails: with a width of 100 and an indent of 20
            // this is 81, and 20 + 81 > 100.
            lineWidth = rect.mWidth - indent + 1;
        }
        lineWidth += mFont->CharWidthKern(c, previous);
        previous = c;
        if (indent + lineWidth <= rect.mWidth) {
            ++pos;
            continue;
        }

        // A line breaks at its last space or feed, or between characters when it has neither. A
        // first character too wide for the line is still taken, so the loop moves on.
        if (space != std::wstring::npos) {
            const int physicalY = int(float(rect.mY + penY) + mTransY);
            if (lineStart < limit && physicalY >= mClipRect.mY &&
                physicalY < mClipRect.mY + mClipRect.mHeight + lineSpacing)
                DrawCodedString(text, rect.mX + indent, rect.mY + penY, rect.mWidth, justification, true,
                                int(lineStart), int(std::min(space, limit) - lineStart), oldColor);
            if (c != L'\n')
                reached = indent + lineWidth;
            if (reached < 0)
                break;
            widest = std::max(widest, reached);
            pos = space + 1;
            // Spaces after a wrapped line are dropped, but those after a line feed are kept as the
            // next line's own indentation.
            if (c != L'\n')
                while (pos < length && text[pos] == L' ')
                    ++pos;
        } else {
            // A "^^" is never split: the break goes before it.
            pos = charStart == lineStart ? pos + 1 : charStart;
            if (lineStart >= limit)
                break;
            if (writeLine(pos) < 0)
                break;
        }
        penY += lineSpacing;
        lineStart = pos;
        space = std::wstring::npos;
        lineWidth = 0;
        previous = 0;
        indent = 0;
    }

    if (lineStart < length) {
        if (lineStart < limit)
            writeLine(length);
        penY += lineSpacing;
    } else if (c == L'\n') {
        penY += lineSpacing;
        if (lastWidth != nullptr)
            *lastWidth = 0;
    }

    mColor = startColor;
    if (maxWidth != nullptr)
        *maxWidth = widest;
    // penY is one line past the last baseline. With ascent 10, no padding, spacing 14 and descent
    // 3, two lines take it from 10 to 38, and the height is 38 - 14 + 3 = 27.
    return penY - lineSpacing + mFont->GetDescent();
}

int Graphics::WrappedTextHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth)
{
    // The font and the colour code switch decide the widths, so both are copied.
    Graphics measure;
    measure.mFont = mFont;
    measure.mWriteColoredString = mWriteColoredString;
    return measure.DrawWrappedText(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1);
}

} // namespace Kiln
