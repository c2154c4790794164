#pragma once
// orvel::kiln_game::TextRenderable: one line of wide text in one font and
// one colour, its position the top-left of the line. No markup, wrapping or
// alignment; arrangers line several up. Without a font it draws nothing and
// measures (0, 0). Drawing is cut at the application window's edges.

#include "game/gui/renderables/BaseRenderable.h"
#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace Kiln {
class Font;
}

namespace orvel::kiln_game {

class TextRenderable : public BaseRenderable
{
public:
    // The setters store; nothing is measured until asked.
    void set_font(const boost::shared_ptr<Kiln::Font>& font) { font_ = font; }
    void set_color(const Kiln::Color& color) { color_ = color; }
    void set_color(int32_t red, int32_t green, int32_t blue, int32_t alpha);
    void set_text(const std::wstring& text) { text_ = text; }
    void set_position(const orvel::math::Point2<int>& position) { position_ = position; }
    void set_position(int32_t x, int32_t y) { position_ = orvel::math::Point2<int>(x, y); }

    const orvel::math::Point2<int>& position() const { return position_; }
    const Kiln::Color& color() const { return color_; }
    const std::wstring& text() const { return text_; }
    // The font's width of the text by the font's height.
    orvel::math::Dimensions2<int> dimensions() const;

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    boost::shared_ptr<Kiln::Font> font_;
    Kiln::Color color_{255, 255, 255, 255};
    std::wstring text_;
    orvel::math::Point2<int> position_;
};

} // namespace orvel::kiln_game
