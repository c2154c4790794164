#pragma once
// orvel::kiln_game::gui::TextButtonSpot: a button spot that shows the
// button's caption, one laid-out text per button state (each with its own
// font, colour, anchor and scale). The text sits on the state's anchor plus
// a common offset by h_align/v_align and, once the button's spot box is
// known, is also aligned inside that box by rect_h_align/rect_v_align; the
// two groups add up. Fonts and colours come from the language property set,
// everything else from the spot's own path. Text at a scale other than 1 is
// rendered once per state at its natural size and then only stretched,
// until a setter that changes that state's look drops the cached image.
// Main thread only.

#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/fonts/TextMarkup.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/SharedDesign.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <string>

namespace Kiln {
class Color;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {
class FontLoader;
}

namespace orvel::kiln_game::gui {

class TextButtonSpot : public ButtonWithSpots::BaseSpot
{
public:
    TextButtonSpot(const std::wstring& text, const std::string& path, std::string manager_id,
                   const boost::shared_ptr<orvel::kiln::FontLoader>& fonts, bool text_given);
    ~TextButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Kiln::Graphics* graphics, State state) override;
    orvel::math::Point2<int> position(State state) override;
    orvel::math::Dimensions2<int> dimensions(State state) override;
    bool inside(const orvel::math::Point2<int>& point, State state) override;
    void set_rect(const orvel::math::Box2<int>& rect) override;

    void set_text(const std::wstring& text);
    void set_offset(const orvel::math::Point2<int>& offset);
    void set_text_key(const std::string& path);
    void set_font(const std::string& name, State state);
    void set_color(const Kiln::Color& color, State state);
    void set_position(const orvel::math::Point2<int>& position, State state);
    void set_scale(float scale, State state);
    void set_h_align(const std::string& word);
    void set_v_align(const std::string& word);
    void set_rect_h_align(const std::string& word);
    void set_rect_v_align(const std::string& word);
    void set_lines_h_align(const std::string& word);
    void set_line_offset(int offset);
    void set_max_width(int width);

    orvel::kiln::TextMarkup& markup(State state) { return markups_[index_(state)]; }

private:
    static std::size_t index_(State state) { return static_cast<std::size_t>(state) & 3u; }
    // The properties the spot reads, in order: the text key only when the
    // text is not given, then the fonts and colours through the language
    // holder (1) and the rest through the spot's own (0).
    static const orvel::kiln::DesignFields<TextButtonSpot>& design_fields(bool text_given);
    void relayout_(State state);
    void relayout_all_();
    void drop_scaled_all_();

    std::array<orvel::kiln::TextMarkup, 4> markups_;
    std::string h_align_ = "left";
    std::string v_align_ = "top";
    std::string rect_h_align_ = "left";
    std::string rect_v_align_ = "top";
    // A lone read's holders, or the design the spot shares with the other
    // spots of its path.
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> holder_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> lang_holder_;
    boost::shared_ptr<orvel::kiln::SharedDesign<TextButtonSpot>> design_;
    boost::shared_ptr<orvel::kiln::FontLoader> fonts_;
    bool input_enabled_ = true;
    // While the constructor reads the properties, each of which would lay
    // the text out again, the layout waits for the last one.
    bool reading_properties_ = true;
    orvel::math::Vector2<int> offset_;
    std::array<orvel::math::Point2<int>, 4> positions_{};
    std::array<float, 4> scales_{1.0f, 1.0f, 1.0f, 1.0f};
    boost::shared_ptr<orvel::math::Box2<int>> rect_;
    std::array<boost::shared_ptr<Kiln::MemoryImage>, 4> scaled_images_;
};

boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_text_button_spot(const std::wstring& text, const std::string& path, std::string manager_id,
                      const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);
boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_text_button_spot(const std::string& path, std::string manager_id,
                      const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

} // namespace orvel::kiln_game::gui
