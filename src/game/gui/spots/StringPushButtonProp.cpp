/*
 * Drives a text push button from property nodes. The constructor registers updaters for its look,
 * label and placement, and these call the setters below. The font setters keep the name as well as
 * passing on the loaded font, so that set_font_source can load the same names again from another
 * loader. A change of the normal font or the label ends in center_on_anchor, which works out the
 * button's place from the anchor's box and the button's own size.
 */
#include "game/gui/spots/StringPushButtonProp.h"

#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

StringPushButtonProp::StringPushButtonProp(orvel::kiln::Control* parent, const std::string& path,
                                           const std::string& style_path, std::string manager_id)
    : StringPushButton(parent)
{
    using orvel::kiln::TextPropertyUpdater;
    using orvel::properties::make_property_value_updater;
    // The holder keeps the anchor's current size as its default.
    anchor_.set_dimensions({50, 50});
    // This holder and the next read the same path in two property sets: place, size and text_key
    // come through manager_id, the link to the style through the language set.
    anchor_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&anchor_, path, manager_id);
    text_holder_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, "lang_property_manager_id");
    if (parent)
        parent->attach(&anchor_);

    style_holder_ = text_holder_->linked_holder("button_style", style_path);
    // Without a style holder none of the updaters in this block is registered, so fonts, colours,
    // scale and sound stay as the base button has them.
    if (style_holder_) {
        orvel::kiln::KilnPropertyHolder& style = *style_holder_;
        style.value("normal_font", "",
                    TextPropertyUpdater::make([this](const std::string& n) { set_normal_font(n); }));
        style.value("active_font", "",
                    TextPropertyUpdater::make([this](const std::string& n) { set_active_font(n); }));
        style.value("selected_font", "",
                    TextPropertyUpdater::make([this](const std::string& n) { set_selected_font(n); }));
        style.value("disabled_font", "",
                    TextPropertyUpdater::make([this](const std::string& n) { set_disabled_font(n); }));
        const Kiln::Color white(255, 255, 255, 255);
        style.value(
            "normal_color", white,
            make_property_value_updater<Kiln::Color>([this](const Kiln::Color& c) { set_normal_color(c); }));
        style.value(
            "active_color", white,
            make_property_value_updater<Kiln::Color>([this](const Kiln::Color& c) { set_active_color(c); }));
        style.value("selected_color", white,
                    make_property_value_updater<Kiln::Color>(
                        [this](const Kiln::Color& c) { set_selected_color(c); }));
        style.value("disabled_color", white,
                    make_property_value_updater<Kiln::Color>(
                        [this](const Kiln::Color& c) { set_disabled_color(c); }));
        style.value("on_select_scale", "0.95",
                    make_property_value_updater<float>([this](const float& s) { set_on_select_scale(s); }));
        style.value("sound", "", TextPropertyUpdater::make([this](const std::string& s) { set_sound(s); }));
    }

    anchor_holder_->value("text_key", "",
                          TextPropertyUpdater::make([this](const std::string& p) { set_text_key(p); }));
    // The updater ignores the text it is given and reads the anchor instead, so the anchor must
    // already hold the new value when this runs. The same goes for "dimensions".
    anchor_holder_->value("position", anchor_.position(),
                          TextPropertyUpdater::make([this](const std::string&) { center_on_anchor(); }));
    anchor_holder_->value("dimensions", orvel::math::Dimensions2<int>(50, 50),
                          TextPropertyUpdater::make([this](const std::string&) { center_on_anchor(); }));
}

StringPushButtonProp::~StringPushButtonProp()
{
    // The style holder is given up before the text holder it was obtained from, and the anchor's
    // holder before the anchor it points to leaves the parent.
    style_holder_.reset();
    text_holder_.reset();
    anchor_holder_.reset();
    anchor_.detach();
}

// Gives a null font while no loader is set; the setters pass that on to the base button.
boost::shared_ptr<Kiln::Font> StringPushButtonProp::font_(const std::string& name) const
{
    boost::shared_ptr<Kiln::Font> font;
    if (font_source_)
        font_source_->load_font(font, name);
    return font;
}

// Sends the remembered names through the setters once more. Each argument is the very member the
// setter assigns, which is harmless because std::string allows self-assignment. A null loader is
// accepted and makes all four fonts null.
void StringPushButtonProp::set_font_source(const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    font_source_ = fonts;
    set_normal_font(normal_font_);
    set_active_font(active_font_);
    set_selected_font(selected_font_);
    set_disabled_font(disabled_font_);
}

void StringPushButtonProp::set_normal_font(const std::string& name)
{
    normal_font_ = name;
    set_font(font_(name));
    // The size of the button may follow this font, so it is centred again; the other three font
    // setters leave the position alone.
    center_on_anchor();
}

void StringPushButtonProp::set_active_font(const std::string& name)
{
    active_font_ = name;
    // The class name is needed in this call: the string version declared here hides the base
    // version that takes a font.
    StringPushButton::set_active_font(font_(name));
}

void StringPushButtonProp::set_selected_font(const std::string& name)
{
    selected_font_ = name;
    StringPushButton::set_selected_font(font_(name));
}

void StringPushButtonProp::set_disabled_font(const std::string& name)
{
    disabled_font_ = name;
    StringPushButton::set_disabled_font(font_(name));
}

void StringPushButtonProp::set_text_key(const std::string& path)
{
    orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    set_label(skin ? skin->text(path) : std::wstring());
    center_on_anchor();
}

// Halves the difference in size and adds the anchor's place. For an anchor at (100, 40) of 50 by
// 50 and a button of 30 by 20, x is 20 / 2 + 100 = 110 and y is 30 / 2 + 40 = 55. A button larger
// than the anchor gets a negative half and sticks out on both sides.
void StringPushButtonProp::center_on_anchor()
{
    const auto anchor_at = anchor_.position();
    const auto anchor_size = anchor_.dimensions();
    const auto size = dimensions();
    set_position({(anchor_size.width - size.width) / 2 + anchor_at.x,
                  (anchor_size.height - size.height) / 2 + anchor_at.y});
}

} // namespace orvel::kiln_game::gui
