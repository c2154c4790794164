/*
 * Shows a block of marked-up text in a panel, with its wording, font, colour and placement taken
 * from properties. Setup has two steps: construct the spot and set any fixed text or colour, then
 * call register_properties, which leaves out the properties already decided. The factories follow
 * that order. From then on the updaters feed the markup and the fields, and position() and draw
 * work from the current values.
 */
#include "game/gui/spots/SpotsPanelTextSpot.h"

#include "game/gui/spots/TextMarkup_FontLoader.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::gui {

SpotsPanelTextSpot::SpotsPanelTextSpot(const std::string& path, const std::string& manager_id,
                                       const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
    : holder_(path, manager_id), fonts_(fonts), path_(path)
{
}

void SpotsPanelTextSpot::update(float) {}

// The flag matters only until register_properties runs. Text set later does replace the shown
// text, but the "text_key" updater is registered by then and can overwrite it. set_color works the
// same way with "color".
void SpotsPanelTextSpot::set_text(const std::wstring& text)
{
    text_set_ = true;
    markup_.set_text(text);
}

void SpotsPanelTextSpot::set_color(const Kiln::Color& color)
{
    color_set_ = true;
    markup_.set_color(color);
}

void SpotsPanelTextSpot::register_properties()
{
    using orvel::kiln::TextPropertyUpdater;
    using orvel::properties::make_property_value_updater;
    if (!text_set_) {
        holder_.value("text_key", "", TextPropertyUpdater::make([this](const std::string& key) {
                          // The key is looked up in the skin when the property is applied; without
                          // a skin the text becomes empty.
                          orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
                          markup_.set_text(skin ? skin->text(key) : std::wstring());
                      }));
    }
    markup_.set_font_loader(boost::make_shared<TextMarkup_FontLoader>(fonts_));
    // Font and colour are read through a second holder, from the language manager, whatever
    // manager the spot itself was given. They come from the text_style_ node if one is named,
    // otherwise from the spot's own path, so several spots can share one style.
    style_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
        text_style_.empty() ? path_ : text_style_, "lang_property_manager_id");
    if (!color_set_) {
        style_holder_->value("color", Kiln::Color(255, 255, 255, 255),
                             make_property_value_updater<Kiln::Color>(
                                 [this](const Kiln::Color& color) { markup_.set_color(color); }));
    }
    style_holder_->value("font", "", TextPropertyUpdater::make([this](const std::string& name) {
                             // The font starts out empty, so without a loader the markup is given
                             // an empty font and does not keep the previous one.
                             boost::shared_ptr<Kiln::Font> font;
                             if (fonts_)
                                 fonts_->load_font(font, name);
                             markup_.set_font(font);
                         }));
    holder_.value("position", orvel::math::Point2<int>(0, 0),
                  make_property_value_updater<orvel::math::Point2<int>>(
                      [this](const orvel::math::Point2<int>& p) { position_ = p; }));
    holder_.value("h_align", "left",
                  TextPropertyUpdater::make([this](const std::string& w) { h_align_ = w; }));
    holder_.value("v_align", "top",
                  TextPropertyUpdater::make([this](const std::string& w) { v_align_ = w; }));
    // This aligns the lines with one another inside the block, while h_align places the whole
    // block. Any word other than "center" or "right" counts as left.
    holder_.value("lines_h_align", "left", TextPropertyUpdater::make([this](const std::string& w) {
                      markup_.set_lines_h_align(w == "center" ? 1 : w == "right" ? 2 : 0);
                  }));
    holder_.value("line_offset", "0",
                  make_property_value_updater<int>([this](const int& v) { markup_.set_line_offset(v); }));
    holder_.value("max_width", "1024",
                  make_property_value_updater<int>([this](const int& v) { markup_.set_max_width(v); }));
    if (orvel::properties::ValueSelecters* selecters = orvel::properties::value_selecters()) {
        using orvel::properties::make_strings_selecter;
        orvel::properties::value_selecters_register(
            *selecters, path_, "h_align", make_strings_selecter("left; center; right", false, false, false));
        orvel::properties::value_selecters_register(
            *selecters, path_, "v_align", make_strings_selecter("top; center; bottom", false, false, false));
        orvel::properties::value_selecters_register(
            *selecters, path_, "lines_h_align",
            make_strings_selecter("left; center; right", false, false, false));
    }
}

void SpotsPanelTextSpot::dimensions(orvel::math::Dimensions2<int>& out)
{
    orvel::ProfileScope scope("SpotsPanelTextSpot::dimensions");
    out = markup_.dimensions();
}

// The shift depends on the size of the laid-out text, so a change of text, font or max_width moves
// an aligned block. Centred on 300, a block 80 wide starts at 260; if its text grows to 120 it
// starts at 240.
void SpotsPanelTextSpot::position(orvel::math::Point2<int>& out)
{
    out = {position_.x + offset_.x, position_.y + offset_.y};
    orvel::math::Dimensions2<int> d;
    dimensions(d);
    if (h_align_ == "right")
        out.x -= d.width;
    else if (h_align_ == "center")
        out.x -= d.width / 2;
    if (v_align_ == "bottom")
        out.y -= d.height;
    else if (v_align_ == "center")
        out.y -= d.height / 2;
}

void SpotsPanelTextSpot::draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel)
{
    orvel::ProfileScope scope("SpotsPanelTextSpot::draw");
    orvel::math::Point2<int> p;
    position(p);
    // The markup takes an absolute position, so the panel's is added here, afresh on each draw,
    // and a moved panel carries its text along.
    markup_.set_position({p.x + panel.x, p.y + panel.y});
    markup_.draw(graphics);
}

boost::shared_ptr<SpotsPanelTextSpot>
make_spots_panel_text_spot(const std::string& path, const std::string& manager_id,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    auto spot = boost::make_shared<SpotsPanelTextSpot>(path, manager_id, fonts);
    spot->register_properties();
    return spot;
}

// The text has to be set before register_properties: that keeps "text_key" unregistered, so the
// property cannot replace the caller's text. An empty string counts as set too, and leaves the
// spot without text.
boost::shared_ptr<SpotsPanelTextSpot>
make_spots_panel_text_spot(const std::wstring& text, const std::string& path, const std::string& manager_id,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    auto spot = boost::make_shared<SpotsPanelTextSpot>(path, manager_id, fonts);
    spot->set_text(text);
    spot->register_properties();
    return spot;
}

} // namespace orvel::kiln_game::gui
