#pragma once
// orvel::kiln::TextSpot: a plain text in one font and colour inside a
// spot's rectangle. The text is broken into lines at line feeds and at the
// spot's width (at the last blank, or between characters when break words
// is on), each line aligned or the block of lines aligned, and it can be
// revealed like a typewriter: the first characters in full colour, the next
// few fading in. Lines are laid out lazily and kept until the text, the
// font or the spot's size changes. Main thread only.

#include "kiln/fonts/BasicSpot.h"

#include "kiln/graphics/Color.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Font;
}

namespace orvel::kiln {

class TextSpot : public BasicSpot
{
public:
    struct Line
    {
        std::wstring text;
        // Indent added to the line's x, and space added above it.
        int x = 0;
        int y = 0;
    };
    struct Impl;

    TextSpot();
    ~TextSpot() override;
    void on_draw(Kiln::Graphics& graphics) override;
    void on_dimensions_changed() override;

    // A changed text replaces backslash-n by a line feed, "&quot;" by a
    // double quote and backslash-t by four blanks, shows whole and calls the
    // text-changed callback; the same text again does nothing.
    void set_text(const std::wstring& text);
    void set_font(const boost::shared_ptr<Kiln::Font>& font);
    void set_color(const Kiln::Color& color);
    // 0 none (the block alignment applies), 1 centred, 2 right-aligned.
    void set_line_align(int align);
    // 0 left/top, 1 centre, 2 right/bottom.
    void set_rect_align_hor(int align);
    void set_rect_align_ver(int align);
    void set_break_words(bool on);
    // Indents the first line and every line after a line feed; y adds space
    // above the lines after a line feed.
    void set_paragraph_offset(const orvel::math::Point2<int>& offset);
    void set_visible_count(int count);
    void set_fading(int count, float factor);
    void set_on_text_changed(const boost::function<void()>& callback);

    const std::wstring& text() const;
    const boost::shared_ptr<Kiln::Font>& font() const;
    const Kiln::Color& color() const;
    int line_count();
    std::wstring line_text(int index);
    orvel::math::Point2<int> line_offset(int index);
    orvel::math::Dimensions2<int> extent();
    // Sizes the spot to the laid-out text.
    void fit_to_text();

private:
    void ensure_layout();
    void layout();
    Impl* m_impl;
};

} // namespace orvel::kiln
