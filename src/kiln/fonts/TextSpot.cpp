/*
 * Breaks a plain text into lines that fit the spot's width and draws them, fully or partly
 * revealed. set_text() stores the text and empties the line list, and an empty list means a layout
 * is due; queries and on_draw() then run layout(), which fills the lines and the extent together.
 * Drawing needs both, as block alignment reads the extent. Alignment, colour and reveal counts are
 * applied while drawing, so changing them keeps the lines.
 */
#include "kiln/fonts/TextSpot.h"

#include "kiln/fonts/FontMath.h"
#include "kiln/fonts/FontMeasure.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"

#include "orvel/Profiler.h"

#include <algorithm>
#include <vector>

namespace orvel::kiln {

struct TextSpot::Impl
{
    explicit Impl(TextSpot* owner_) : owner(owner_) {}

    TextSpot* owner;
    std::wstring text;
    boost::shared_ptr<Kiln::Font> font;
    Kiln::Color color = Kiln::Color(0, 0, 0, 255);
    int line_align = 0;
    int rect_align_hor = 0;
    int rect_align_ver = 0;
    int visible_count = 0;
    int fading_count = 0;
    float fading_factor = 0.5f;
    // Written by layout() together with the lines, so it has to be read after a layout.
    orvel::math::Dimensions2<int> extent;
    bool break_words = true;
    orvel::math::Point2<int> paragraph_offset;
    boost::function<void()> on_text_changed;
    std::vector<Line> lines;
};

namespace {

// The search goes on behind the inserted text, so a replacement is not scanned again. The string
// searched for must not be empty, as it would match at every position without end.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

TextSpot::TextSpot() : m_impl(new Impl(this)) {}

TextSpot::~TextSpot()
{
    delete m_impl;
}

void TextSpot::set_text(const std::wstring& text)
{
    if (text == m_impl->text)
        return;
    m_impl->text = text;
    ReplaceAll(m_impl->text, L"\\n", L"\n");
    ReplaceAll(m_impl->text, L"&quot;", L"\"");
    ReplaceAll(m_impl->text, L"\\t", L"    ");
    m_impl->lines.clear();
    // Counted after the replacements, which change the length. A reveal has to set its own count
    // after the text, since this one shows everything.
    m_impl->visible_count = int(std::min<size_t>(m_impl->text.size(), INT32_MAX));
    // Called last, so the callback sees the new text and may already change the visible count.
    if (m_impl->on_text_changed)
        m_impl->on_text_changed();
}

void TextSpot::set_font(const boost::shared_ptr<Kiln::Font>& font)
{
    m_impl->font = font;
    m_impl->lines.clear();
}

void TextSpot::set_color(const Kiln::Color& color)
{
    orvel::ProfileScope scope("TextSpotProp::set_color");
    m_impl->color = color;
}

void TextSpot::set_line_align(int align)
{
    m_impl->line_align = align;
}

void TextSpot::set_rect_align_hor(int align)
{
    m_impl->rect_align_hor = align;
}

void TextSpot::set_rect_align_ver(int align)
{
    m_impl->rect_align_ver = align;
}

// Read only by layout(): lines already laid out stay as they are until something else clears them.
// The paragraph offset behaves the same way.
void TextSpot::set_break_words(bool on)
{
    m_impl->break_words = on;
}

void TextSpot::set_paragraph_offset(const orvel::math::Point2<int>& offset)
{
    m_impl->paragraph_offset = offset;
}

// Counts characters of the laid-out lines. A negative count draws nothing, not even the fading
// part.
void TextSpot::set_visible_count(int count)
{
    m_impl->visible_count = count;
}

void TextSpot::set_fading(int count, float factor)
{
    m_impl->fading_count = count;
    m_impl->fading_factor = factor;
}

void TextSpot::set_on_text_changed(const boost::function<void()>& callback)
{
    m_impl->on_text_changed = callback;
}

const std::wstring& TextSpot::text() const
{
    return m_impl->text;
}

const boost::shared_ptr<Kiln::Font>& TextSpot::font() const
{
    return m_impl->font;
}

const Kiln::Color& TextSpot::color() const
{
    return m_impl->color;
}

// Lines are broken against the rectangle's width, so a new size makes them stale.
void TextSpot::on_dimensions_changed()
{
    m_impl->lines.clear();
}

// An empty text has no lines to make. Without a font layout() leaves the list empty, so it is
// tried again at the next query.
void TextSpot::ensure_layout()
{
    if (m_impl->lines.empty() && !m_impl->text.empty())
        layout();
}

int TextSpot::line_count()
{
    ensure_layout();
    return int(m_impl->lines.size());
}

std::wstring TextSpot::line_text(int index)
{
    ensure_layout();
    if (index < 0 || size_t(index) >= m_impl->lines.size())
        return std::wstring();
    return m_impl->lines[size_t(index)].text;
}

orvel::math::Point2<int> TextSpot::line_offset(int index)
{
    ensure_layout();
    if (index < 0 || size_t(index) >= m_impl->lines.size())
        return {0, 0};
    const Line& line = m_impl->lines[size_t(index)];
    return {line.x, line.y};
}

orvel::math::Dimensions2<int> TextSpot::extent()
{
    ensure_layout();
    return m_impl->extent;
}

void TextSpot::fit_to_text()
{
    ensure_layout();
    set_dimensions(m_impl->extent);
}

// A single pass over the text, where s is the start of the current line and blank the last blank
// in it. With characters 10 wide and a width of 50, "aa bb cc" overflows at the second blank and
// gives "aa bb" and "cc".
void TextSpot::layout()
{
    Impl& d = *m_impl;
    d.lines.clear();
    d.extent = orvel::math::Dimensions2<int>(0, 0);
    if (!d.font)
        return;
    Kiln::Font* font = d.font.get();
    const std::wstring& text = d.text;
    const int64_t W = rectangle().mWidth;
    // Widths of the line so far, without a pass over it per character.
    Kiln::PrefixWidths widths(font, text);
    size_t s = 0;
    size_t blank = std::wstring::npos;
    int x0 = d.paragraph_offset.x;
    int y0 = 0;
    const auto add = [&](size_t end) { d.lines.push_back(Line{text.substr(s, end - s), x0, y0}); };
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            add(i);
            s = i + 1;
            // The paragraph offset applies to the line after a line feed; the wrapped lines after
            // it are set back to 0.
            x0 = d.paragraph_offset.x;
            y0 = d.paragraph_offset.y;
            blank = std::wstring::npos;
            continue;
        }
        // Noted before the width test, so that a blank which itself overflows can serve as the
        // break.
        if (c == L' ')
            blank = i;
        // The indent is part of the width, so an indented line holds less text.
        const int64_t w = int64_t(widths.Width(s, i + 1)) + x0;
        if (w > W) {
            if (blank != std::wstring::npos) {
                add(blank);
                // The blank is left out of both lines. i does not go back: the characters after
                // the blank are measured from the new s at the next step.
                s = blank + 1;
                blank = std::wstring::npos;
                // With breaking off and no blank to use, nothing happens here and the word runs
                // past the width until a blank, a line feed or the end.
                x0 = y0 = 0;
            } else if (d.break_words) {
                add(i);
                s = i;
                x0 = y0 = 0;
            }
        } else if (i + 1 == text.size()) {
            add(i + 1);
            s = text.size();
        }
    }
    // Adds what is left when the last character overflowed and the loop's own ending was not
    // reached. After a final line feed s equals the size, so no empty line follows.
    if (s < text.size())
        add(text.size());

    int64_t width = 0;
    int64_t height = 0;
    for (const Line& line : d.lines) {
        width = std::max<int64_t>(width, int64_t(line.x) + font->StringWidth(line.text));
        height += int64_t(font->GetHeight()) + font->GetLineSpacingOffset() + line.y;
    }
    if (!d.lines.empty())
        height -= font->GetLineSpacingOffset();
    d.extent = orvel::math::Dimensions2<int>(Kiln::ClampToInt(width), Kiln::ClampToInt(height));
}

void TextSpot::on_draw(Kiln::Graphics& graphics)
{
    orvel::ProfileScope scope("TextSpot::on_draw");
    Impl& d = *m_impl;
    if (d.text.empty() || !d.font)
        return;
    if (d.lines.empty())
        layout();
    Kiln::Font* font = d.font.get();
    const Kiln::Rect& r = rectangle();
    // DrawString takes the baseline, hence the ascent. A rectangle 100 high with an extent of 68
    // moves it down by 16 when centred.
    int baseline = r.mY + font->GetAscent();
    if (d.rect_align_ver == 1)
        baseline += (r.mHeight - d.extent.height) / 2;
    else if (d.rect_align_ver == 2)
        baseline += r.mHeight - d.extent.height;
    Kiln::Color fading = d.color;
    fading.mAlpha = int(d.fading_factor * float(d.color.mAlpha));
    // The clip has the graphics' translation added, while x and the baseline are passed without
    // it.
    const Kiln::Rect clip(r.mX + int(graphics.mTransX), r.mY + int(graphics.mTransY), r.mWidth + 1,
                          r.mHeight + 1);
    // Working copies that are used up line by line, so the stored counts last for the next draw.
    // Dropped blanks and line feeds use up nothing: with 3 visible, "ab", a line feed and "cd"
    // show "ab" and "c".
    int v = d.visible_count;
    int f = d.fading_count;
    for (const Line& line : d.lines) {
        if (v == 0 && f == 0)
            break;
        baseline += line.y;
        int x = r.mX;
        // A line alignment wins over the block alignment. In a width of 200, a line of 60 in an
        // extent of 100 starts at 70 when centred by itself and at 50 when centred as a block.
        if (d.line_align == 1)
            x = r.mX + (r.mWidth - font->StringWidth(line.text)) / 2;
        else if (d.line_align == 2)
            x = r.mX + r.mWidth - font->StringWidth(line.text);
        else if (d.rect_align_hor == 1)
            x = r.mX + (r.mWidth - d.extent.width) / 2;
        else if (d.rect_align_hor == 2)
            x = r.mX + r.mWidth - d.extent.width;
        x += line.x;

        std::wstring rest = line.text;
        if (v >= 1) {
            if (size_t(v) < line.text.size()) {
                const std::wstring shown = line.text.substr(0, size_t(v));
                font->DrawString(&graphics, x, baseline, shown, d.color, clip);
                const wchar_t next = line.text[size_t(v)];
                // Adds the kerning between the two parts, so the text does not shift as it is
                // revealed. If shown is 40 wide and the next character is 10 alone but 9 after it,
                // the rest starts at 39. shown has at least one character here, so back() is
                // valid.
                x += font->StringWidth(shown) + font->CharWidthKern(next, shown.back()) -
                     font->CharWidth(next);
                rest = line.text.substr(size_t(v));
                v = 0;
            } else {
                font->DrawString(&graphics, x, baseline, line.text, d.color, clip);
                v -= int(line.text.size());
                rest.clear();
            }
        }
        // Fading starts only when the visible count is used up, on the same line or a later one.
        if (v == 0 && !rest.empty() && f > 0) {
            if (size_t(f) < rest.size()) {
                font->DrawString(&graphics, x, baseline, rest.substr(0, size_t(f)), fading, clip);
                f = 0;
            } else {
                font->DrawString(&graphics, x, baseline, rest, fading, clip);
                f -= int(rest.size());
            }
        }
        baseline += font->GetHeight() + font->GetLineSpacingOffset();
    }
}

} // namespace orvel::kiln
