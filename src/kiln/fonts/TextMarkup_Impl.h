#pragma once
// The state of a TextMarkup and the pieces its block preparation is made
// of; private to the markup (and its tests).

#include "kiln/fonts/TextMarkup.h"

#include <vector>

namespace orvel::kiln {

struct TextMarkup::Impl
{
    struct Block
    {
        // An empty block.
        Block() = default;
        // A text block.
        Block(const Kiln::Color& color_, const boost::shared_ptr<Kiln::Font>& font_,
              const std::wstring& text_)
            : color(color_), font(font_), text(text_)
        {
        }
        // An image block.
        explicit Block(const boost::shared_ptr<Kiln::Image>& image_) : image(image_) {}

        int x = 0;
        int y = 0;
        Kiln::Color color = Kiln::Color(255, 255, 255, 255);
        boost::shared_ptr<Kiln::Font> font;
        std::wstring text;
        boost::shared_ptr<Kiln::Image> image;
        int line_width = 0;
        int line_height = 0;
    };

    boost::shared_ptr<Kiln::Font> font;
    Kiln::Color color = Kiln::Color(255, 255, 255, 255);
    orvel::math::Point2<int> position;
    orvel::math::Dimensions2<int> dimensions;
    int max_width = -1;
    int lines_h_align = 0;
    int line_offset = 0;
    std::wstring text;
    boost::shared_ptr<FontLoader> font_loader;
    boost::shared_ptr<ImageLoader> image_loader;
    std::list<Block> blocks;

    void clear_blocks() { blocks.clear(); }
    // Cuts the text into blocks and lays them out; nothing while laid out.
    void prepare_blocks();
    // Stands the line's blocks on its bottom edge at top; the line height.
    int layout_line(const std::vector<Block*>& line, int top);
    void draw_blocks(const orvel::math::Point2<int>& offset, Kiln::Graphics* graphics);

private:
    void cut_blocks();
    void fill_lines();
};

using MarkupBlock = TextMarkup::Impl::Block;

bool is_open_delimiter(wchar_t c);
bool is_close_delimiter(wchar_t c);
// Whether the text continues with the word at position (moved past it).
bool match_tag_word(const std::wstring& word, const std::wstring& text, unsigned& position);
// An argument between delimiters at position, blanks dropped; the position
// is left on the closing delimiter.
bool read_tag_argument(const std::wstring& text, unsigned& position, std::wstring& argument);
// "AARRGGBB" in hexadecimal; "default" or empty gives the default colour.
Kiln::Color color_argument(const std::wstring& argument, const Kiln::Color& default_color);
boost::shared_ptr<Kiln::Font> font_argument(const std::wstring& argument,
                                            const boost::shared_ptr<Kiln::Font>& current_font,
                                            TextMarkup::FontLoader* loader);
boost::shared_ptr<Kiln::Image> image_argument(const std::wstring& argument, ImageLoader* loader);
// A piece's advance after a blank; a lone tab is four blanks.
int piece_width(Kiln::Font* font, const std::wstring& piece);
void draw_block(const MarkupBlock& block, const orvel::math::Point2<int>& offset, Kiln::Graphics* graphics);

} // namespace orvel::kiln
