#pragma once
// orvel::kiln::TextMarkup, the engine's rich text: a wide text whose tags
// change the colour ("#color('AARRGGBB')") and the font ("#font('name')")
// of what follows and insert images ("#image('name')"). The text is cut
// into blocks, wrapped at a maximum width (words move together, over-long
// words break between characters), each line's blocks stand on the line's
// bottom edge, and lines are aligned left, centred or right against the
// widest. Layout is lazy: the first draw or size query after a change lays
// the text out, and moving the markup costs nothing. Fonts and images are
// found by name through loaders its owner supplies. Main thread only.

#include "orvel/Math2D.h"

#include "kiln/graphics/Color.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace Kiln {
class Font;
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::kiln {

// Resolves the names of image tags. Implement either form; the markup calls
// the first, which by default asks the second.
class ImageLoader
{
public:
    virtual ~ImageLoader() = default;
    virtual void load(boost::shared_ptr<Kiln::Image>& image, const std::string& name) { image = load(name); }
    virtual boost::shared_ptr<Kiln::Image> load(const std::string&) { return {}; }
};

class TextMarkup
{
public:
    // Resolves the names of font tags; empty when it has no such font.
    // Implement either form; the markup calls load_font.
    class FontLoader
    {
    public:
        virtual ~FontLoader() = default;
        virtual void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
        {
            font = load(name);
        }
        virtual boost::shared_ptr<Kiln::Font> load(const std::string&) { return {}; }
    };

    struct Impl;

    TextMarkup();
    TextMarkup(const TextMarkup&) = delete;
    TextMarkup& operator=(const TextMarkup&) = delete;
    virtual ~TextMarkup();

    // Every setter but set_position makes the layout pending.
    void set_font(const boost::shared_ptr<Kiln::Font>& font);
    void set_color(const Kiln::Color& color);
    // Backslash-n becomes a line feed, backslash-t a tab.
    void set_text(const std::wstring& text);
    // Compared unsigned: -1 never wraps.
    void set_max_width(int width);
    // 0 left, 1 centre, 2 right; other values act as 0.
    void set_lines_h_align(int align);
    void set_line_offset(int offset);
    void set_font_loader(const boost::shared_ptr<FontLoader>& loader);
    void set_image_loader(const boost::shared_ptr<ImageLoader>& loader);
    void set_position(const orvel::math::Point2<int>& position);

    const orvel::math::Point2<int>& position() const;
    const std::wstring& text() const;
    Kiln::Color color() const;
    int max_width() const;
    const boost::shared_ptr<FontLoader>& font_loader() const;
    const boost::shared_ptr<ImageLoader>& image_loader() const;

    // Lays out when pending; the width of the widest line and the height
    // from the first line's top to the last line's bottom.
    const orvel::math::Dimensions2<int>& dimensions();
    // Lays out when pending, then draws every block relative to the
    // position; the Graphics' own colour and font are not used.
    void draw(Kiln::Graphics* graphics);

    Impl& impl() { return *m_impl; }

private:
    Impl* m_impl;
};

} // namespace orvel::kiln
