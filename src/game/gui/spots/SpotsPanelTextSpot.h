#pragma once
// orvel::kiln_game::gui::SpotsPanelTextSpot: a block of marked-up text in a
// spots panel. Its place, alignment and wrapping come from its own property
// node; its font and colour from the language node named by the text style
// (its own path when no style is set). A text or colour set directly before
// register_properties replaces the "text_key" or "color" property. Main
// thread only.

#include "game/gui/spots/SpotsPanel.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Color.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class FontLoader;
}

namespace orvel::kiln_game::gui {

class SpotsPanelTextSpot : public SpotsPanel::BaseSpot
{
public:
    SpotsPanelTextSpot(const std::string& path, const std::string& manager_id,
                       const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

    void update(float seconds) override;
    void draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel) override;
    void position(orvel::math::Point2<int>& out) override;
    void dimensions(orvel::math::Dimensions2<int>& out) override;

    void set_text(const std::wstring& text);
    void set_color(const Kiln::Color& color);
    void set_text_style(const std::string& path) { text_style_ = path; }
    void set_position(const orvel::math::Point2<int>& position) { position_ = position; }
    void set_offset(const orvel::math::Point2<int>& offset) { offset_ = offset; }
    orvel::kiln::KilnPropertyHolder& holder() { return holder_; }
    orvel::kiln::TextMarkup& markup() { return markup_; }
    void register_properties();

private:
    orvel::kiln::TextMarkup markup_;
    std::string h_align_ = "left";
    std::string v_align_ = "top";
    orvel::kiln::KilnPropertyHolder holder_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> style_holder_;
    boost::shared_ptr<orvel::kiln::FontLoader> fonts_;
    orvel::math::Point2<int> position_;
    orvel::math::Point2<int> offset_;
    bool text_set_ = false;
    bool color_set_ = false;
    std::string text_style_;
    std::string path_;
};

boost::shared_ptr<SpotsPanelTextSpot>
make_spots_panel_text_spot(const std::string& path, const std::string& manager_id,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);
boost::shared_ptr<SpotsPanelTextSpot>
make_spots_panel_text_spot(const std::wstring& text, const std::string& path, const std::string& manager_id,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

} // namespace orvel::kiln_game::gui
