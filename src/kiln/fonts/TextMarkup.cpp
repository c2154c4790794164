/*
 * Holds the inputs of a rich text and turns tag arguments into colours, fonts and images, while
 * cutting and line filling are left to the layout code. Setters store into the shared Impl and,
 * where the layout depends on the value, empty its block list; an empty list is the mark that a
 * layout is pending. dimensions() and draw() therefore call prepare_blocks() before they read
 * anything. The free functions serve that layout: some read one tag, others measure or draw one
 * block.
 */
#include "kiln/fonts/TextMarkup.h"

#include "kiln/fonts/BasicSpot.h"
#include "kiln/fonts/TextMarkup_Impl.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"

#include "orvel/TextConvert.h"
#include "orvel/TextParams.h"

#include <cwctype>

namespace orvel::kiln {

// The Impl belongs to this object alone. Copying is deleted in the header, so the destructor's
// delete runs once for each allocation.
TextMarkup::TextMarkup() : m_impl(new Impl()) {}

TextMarkup::~TextMarkup()
{
    delete m_impl;
}

void TextMarkup::set_font(const boost::shared_ptr<Kiln::Font>& font)
{
    m_impl->font = font;
    m_impl->clear_blocks();
}

// The colour is copied into the text blocks when the text is cut, so a new one shows only after
// cutting again.
void TextMarkup::set_color(const Kiln::Color& color)
{
    m_impl->color = color;
    m_impl->clear_blocks();
}

// The stored form already has its escapes replaced, and that form is what text() returns.
void TextMarkup::set_text(const std::wstring& text)
{
    m_impl->text = text;
    // Most texts hold no escape at all: a button grid sets four texts per
    // caption.
    if (text.find(L'\\') != std::wstring::npos) {
        orvel::TextParams escapes;
        escapes.set_text(L"\\n", L"\n");
        escapes.set_text(L"\\t", L"\t");
        escapes.apply(m_impl->text);
    }
    m_impl->clear_blocks();
}

void TextMarkup::set_max_width(int width)
{
    m_impl->max_width = width;
    m_impl->clear_blocks();
}

void TextMarkup::set_lines_h_align(int align)
{
    m_impl->lines_h_align = align;
    m_impl->clear_blocks();
}

void TextMarkup::set_line_offset(int offset)
{
    m_impl->line_offset = offset;
    m_impl->clear_blocks();
}

void TextMarkup::set_font_loader(const boost::shared_ptr<FontLoader>& loader)
{
    m_impl->font_loader = loader;
    m_impl->clear_blocks();
}

void TextMarkup::set_image_loader(const boost::shared_ptr<ImageLoader>& loader)
{
    m_impl->image_loader = loader;
    m_impl->clear_blocks();
}

// Blocks keep coordinates relative to the markup and draw() adds the position, so the blocks stay
// valid after a move.
void TextMarkup::set_position(const orvel::math::Point2<int>& position)
{
    m_impl->position = position;
}

const orvel::math::Point2<int>& TextMarkup::position() const
{
    return m_impl->position;
}

const std::wstring& TextMarkup::text() const
{
    return m_impl->text;
}

Kiln::Color TextMarkup::color() const
{
    return m_impl->color;
}

int TextMarkup::max_width() const
{
    return m_impl->max_width;
}

const boost::shared_ptr<TextMarkup::FontLoader>& TextMarkup::font_loader() const
{
    return m_impl->font_loader;
}

const boost::shared_ptr<ImageLoader>& TextMarkup::image_loader() const
{
    return m_impl->image_loader;
}

// The reference is to a member of the Impl: the next layout rewrites it in place, so a caller that
// needs the old size must copy it.
const orvel::math::Dimensions2<int>& TextMarkup::dimensions()
{
    m_impl->prepare_blocks();
    return m_impl->dimensions;
}

void TextMarkup::draw(Kiln::Graphics* graphics)
{
    m_impl->prepare_blocks();
    m_impl->draw_blocks(m_impl->position, graphics);
}

bool is_open_delimiter(wchar_t c)
{
    return c == L'\'' || c == L'(';
}

bool is_close_delimiter(wchar_t c)
{
    return c == L'\'' || c == L')';
}

// The position moves only on a match, which lets cut_blocks try several words from the same place.
bool match_tag_word(const std::wstring& word, const std::wstring& text, unsigned& position)
{
    if (position >= text.size())
        return false;
    // A text that ends inside the word gives a smaller n and no match: "col" has three characters
    // against the five of "color".
    const size_t n = std::min(text.size() - position, word.size());
    if (n != word.size() || text.compare(position, n, word) != 0)
        return false;
    position += unsigned(n);
    return true;
}

// The first quote or closing parenthesis ends the argument, whichever delimiter opened it. With no
// closing one the result is false, and position and argument keep their values. Dropping blanks
// turns 'big font' into "bigfont".
bool read_tag_argument(const std::wstring& text, unsigned& position, std::wstring& argument)
{
    if (position >= text.size() || !is_open_delimiter(text[position]))
        return false;
    std::wstring collected;
    for (size_t i = size_t(position) + 1; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (is_close_delimiter(c)) {
            position = unsigned(i);
            argument = collected;
            return true;
        }
        if (c != L' ')
            collected.push_back(c);
    }
    return false;
}

// "80FF0000" gives red 255, green 0, blue 0 and alpha 128. The top byte is the alpha, so six
// digits such as "FF0000" give alpha 0.
Kiln::Color color_argument(const std::wstring& argument, const Kiln::Color& default_color)
{
    if (argument.empty() || argument == L"default")
        return default_color;
    // A hexadecimal read that skips nothing and stops at the first other
    // character; more than 32 bits reads as 0.
    uint64_t value = 0;
    size_t digits = 0;
    for (wchar_t c : argument) {
        int digit = -1;
        if (c >= L'0' && c <= L'9')
            digit = int(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = int(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = int(c - L'A' + 10);
        if (digit < 0)
            break;
        value = value * 16 + uint64_t(digit);
        ++digits;
        // Tested after each digit, so the 64-bit value cannot overflow however long the argument
        // is.
        if (value > 0xFFFFFFFFull) {
            value = 0;
            break;
        }
    }
    if (digits == 0)
        value = 0;
    const auto v = uint32_t(value);
    return Kiln::Color(int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24));
}

// Without a loader a named font comes back empty, not as the current one. Text cut with an empty
// font takes no width and is not drawn.
boost::shared_ptr<Kiln::Font> font_argument(const std::wstring& argument,
                                            const boost::shared_ptr<Kiln::Font>& current_font,
                                            TextMarkup::FontLoader* loader)
{
    if (argument.empty() || argument == L"default")
        return current_font;
    boost::shared_ptr<Kiln::Font> font;
    if (loader)
        loader->load_font(font, orvel::to_narrow(argument));
    return font;
}

boost::shared_ptr<Kiln::Image> image_argument(const std::wstring& argument, ImageLoader* loader)
{
    boost::shared_ptr<Kiln::Image> image;
    if (loader)
        loader->load(image, orvel::to_narrow(argument));
    return image;
}

// Measuring behind a blank includes the kerning of the first character against it. If " ab"
// measures 23 and a blank 5, the piece advances 18.
int piece_width(Kiln::Font* font, const std::wstring& piece)
{
    if (piece == L"\t")
        return 4 * font->StringWidth(L" ");
    return font->StringWidth(L" " + piece) - font->StringWidth(L" ");
}

// For text y is the baseline and for an image the top edge; layout_line stores them that way.
void draw_block(const MarkupBlock& block, const orvel::math::Point2<int>& offset, Kiln::Graphics* graphics)
{
    const int x = offset.x + block.x;
    const int y = offset.y + block.y;
    if (block.image)
        draw_image(block.image.get(), graphics, x, y);
    else if (block.font)
        block.font->DrawString(graphics, x, y, block.text, block.color, Kiln::Rect(0, 0, 0, 0));
}

void TextMarkup::Impl::draw_blocks(const orvel::math::Point2<int>& offset, Kiln::Graphics* graphics)
{
    for (const Block& block : blocks)
        draw_block(block, offset, graphics);
}

} // namespace orvel::kiln
