#pragma once
// orvel::kiln_game::gui::DialogPageTextSpot: the dialog page spot of kind
// "text", a localised text laid out in the spot's rectangle, wrapped at its
// width and centred both ways, drawn rotated when its "angle" is not 0. The
// text is rendered once into a private image, which every change of look
// discards and whose pixel alpha answers the hit test. In an editable
// dialog a stand-alone editable text (the fake text, under "for_remove/")
// lets the designer type the text; it lies over the spot after every
// rendering. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Color.h"

namespace Kiln {
class Font;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
class PropertySpotHolder;
class TextSpotProp;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogPageTextSpot : public DialogPageSpot
{
public:
    DialogPageTextSpot(DialogResources* resources, orvel::kiln::Control* dialog_control, const std::string& path,
                       const std::string& manager_id, bool editable);
    ~DialogPageTextSpot() override;

    int die_on_page() override { return die_on_page_; }
    // Over a pixel of the rendered text that is not fully transparent.
    bool inside(const orvel::math::Point2<int>& point) override;

    // Discards the rendered text; the next draw or hit test renders again.
    void drop_image() { image_.reset(); }
    // The rendered text, rendering it when none is cached; empty when the
    // rectangle has no area.
    boost::shared_ptr<Kiln::MemoryImage> image();

    const Kiln::Rect& rectangle() const { return rectangle_.rectangle(); }
    const boost::shared_ptr<Kiln::Font>& font() const { return font_; }
    const Kiln::Color& color() const { return color_; }
    const std::string& text_key() const { return text_key_; }
    void set_text_key(const std::string& key) { set_text_key_(key); }
    float angle() const { return angle_; }
    orvel::kiln::TextSpotProp* fake_text() const { return fake_text_.get(); }

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void set_font_(const std::string& font_text);
    void set_text_key_(const std::string& key);
    void build_image_();

    DialogResources* resources_;
    orvel::kiln::TextSpot rectangle_;
    std::unique_ptr<orvel::kiln::TextSpotProp> fake_text_;
    boost::shared_ptr<Kiln::Font> font_;
    Kiln::Color color_{255, 255, 255, 255};
    int line_offset_ = 0;
    std::string text_key_;
    float angle_ = 0.0f;
    int die_on_page_ = 1;
    bool common_resource_ = true;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> rectangle_holder_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> text_holder_;
    boost::shared_ptr<Kiln::MemoryImage> image_;
};

} // namespace orvel::kiln_game::gui
