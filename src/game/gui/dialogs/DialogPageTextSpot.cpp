/*
 * Turns a text key, a font, a colour and a rectangle into a cached picture and draws it with the
 * spot's opacity and angle. Property updaters bound in the constructor feed the fields; those for
 * font, text key, colour, line offset and dimensions also call drop_image(). Drawing and hit
 * testing both ask image(), which renders again only when the cache is empty, so several changes
 * between two frames cost one rendering. Position, angle and alpha are applied while drawing and
 * leave the picture as it is.
 */
#include "game/gui/dialogs/DialogPageTextSpot.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/dialogs/DialogResourcesTextMarkupFontLoader.h"
#include "game/gui/common/ImageUtils.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::math::Dimensions2;
using orvel::math::Point2;

DialogPageTextSpot::DialogPageTextSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                                       const std::string& path, const std::string& manager_id, bool editable)
    : resources_(resources)
{
    if (editable) {
        // The designer's editable copy; its holders are saved with the next
        // save of their manager.
        fake_text_ = std::make_unique<orvel::kiln::TextSpotProp>(
            dialog_control, "for_remove/" + path + "/text_fake", std::string(),
            std::string(orvel::kiln::kLangPropertyManagerId), std::string(orvel::kiln::kLangPropertyManagerId));
        fake_text_->set_on_text_changed([this] { drop_image(); });
        if (auto* manager = fake_text_->rectangle_holder().manager())
            manager->set_changed();
        if (auto* manager = fake_text_->text_holder().manager())
            manager->set_changed();
    }
    rectangle_holder_ =
        std::make_unique<orvel::kiln::PropertySpotHolder>(&rectangle_, dialog_control, path, false, manager_id);
    // The font, colour and line offset are read from the manager that kLangPropertyManagerId
    // names, the other values from the one given by manager_id.
    text_holder_ =
        std::make_unique<orvel::kiln::KilnPropertyHolder>(path, std::string(orvel::kiln::kLangPropertyManagerId));

    using properties::make_property_value_updater;
    using properties::make_value_updater;
    const boost::function<void()> drop = [this] { drop_image(); };
    auto& rect = *rectangle_holder_;
    auto& text = *text_holder_;
    rect.int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    // Bound before the font, because set_font_ hands this flag to the resource lookup.
    rect.bool_value("common_resource", true, make_value_updater(&common_resource_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    rect.int_value("deep_level", 0, make_property_value_updater(level));
    const boost::function<void(const std::string&)> font = [this](const std::string& v) { set_font_(v); };
    text.value(std::string("font"), std::string("sys(Courier New, 12)"), make_property_value_updater(font));
    text.value(std::string("color"), Kiln::Color(255, 255, 255, 255), make_value_updater(&color_, drop));
    text.int_value("line_offset", 0, make_value_updater(&line_offset_, drop));
    const boost::function<void(const std::string&)> key = [this](const std::string& v) { set_text_key_(v); };
    rect.value(std::string("text_key"), std::string(), make_property_value_updater(key));
    const boost::function<void(const Dimensions2<int>&)> resized = [this](const Dimensions2<int>&) {
        drop_image();
    };
    rect.value(std::string("dimensions"), Dimensions2<int>(0, 0), make_property_value_updater(resized));
    const boost::function<void(const Point2<int>&)> move = [this](const Point2<int>& p) { set_position(p); };
    rect.value(std::string("position"), Point2<int>(0, 0), make_property_value_updater(move));
    rect.float_value("angle", 0.0f, make_value_updater(&angle_));
}

DialogPageTextSpot::~DialogPageTextSpot()
{
    image_.reset();
    font_.reset();
    // The fake text's callback resets image_. Members are destroyed in reverse order of
    // declaration, image_ first, so the fake text is released here while image_ still exists.
    fake_text_.reset();
}

void DialogPageTextSpot::set_font_(const std::string& font_text)
{
    std::string face;
    int size = 0;
    boost::shared_ptr<Kiln::Font> font;
    if (orvel::kiln::parse_sys_font(font_text, face, size))
        font = orvel::kiln::create_sys_font(font_text);
    // Reached both by names that are not system fonts and by system fonts that could not be
    // created; the font may still be empty afterwards.
    if (!font && resources_)
        resources_->font(font, font_text, common_resource_);
    font_ = font;
    drop_image();
}

void DialogPageTextSpot::set_text_key_(const std::string& key)
{
    text_key_ = key;
    if (fake_text_)
        fake_text_->set_key(key);
    drop_image();
}

void DialogPageTextSpot::build_image_()
{
    const int w = rectangle_.rectangle().mWidth;
    const int h = rectangle_.rectangle().mHeight;
    // For a rectangle without area image_ stays empty, so each later call of image() comes back
    // here until the dimensions change.
    if (w <= 0 || h <= 0)
        return;
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(w, h);
    image->ClearBits();

    orvel::kiln::TextMarkup markup;
    markup.set_font_loader(boost::make_shared<DialogResourcesTextMarkupFontLoader>(resources_, common_resource_));
    markup.set_font(font_);
    markup.set_color(color_);
    markup.set_max_width(w);
    markup.set_line_offset(line_offset_);
    std::wstring text;
    // An editable spot shows the text of its fake text; otherwise the key is looked up. Without
    // language texts the string stays empty and a picture without text is made.
    if (fake_text_)
        text = fake_text_->spot()->text();
    else if (boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text())
        text = texts->text(text_key_);
    markup.set_text(text);
    // Measured after font, width and line offset are set, since the extent depends on them. In a
    // 200 by 60 rectangle a text of 120 by 40 starts at (40, 10); one 80 high starts at y -10,
    // beyond the top edge.
    const Dimensions2<int> extent = markup.dimensions();
    markup.set_position({(w - extent.width) / 2, (h - extent.height) / 2});
    {
        Kiln::Graphics g(image.get());
        markup.draw(&g);
    }
    image->MarkBitsChanged();

    if (fake_text_) {
        fake_text_->rectangle_holder().set_position(position());
        fake_text_->rectangle_holder().set_dimensions({w, h});
    }
    // Stored last, so a drop_image() set off while the fake text is moved or resized cannot
    // discard the new picture.
    image_ = image;
}

boost::shared_ptr<Kiln::MemoryImage> DialogPageTextSpot::image()
{
    if (!image_)
        build_image_();
    return image_;
}

void DialogPageTextSpot::on_draw(Kiln::Graphics* graphics)
{
    const boost::shared_ptr<Kiln::MemoryImage> picture = image();
    if (!picture || !graphics || alpha() <= 0.0f)
        return;
    // Alpha is not clamped when it is set, so values above 1 are cut here. An alpha of 0.5 gives
    // int(127.5 + 0.5) = 128.
    const float opacity = std::min(alpha(), 1.0f);
    const Kiln::Color saved = graphics->GetColor();
    const bool saved_colorize = graphics->GetColorizeImages();
    graphics->SetColor(Kiln::Color(255, 255, 255, int(opacity * 255.0f + 0.5f)));
    graphics->SetColorizeImages(true);
    if (angle_ != 0.0f)
        graphics->DrawImageRotated(picture.get(), position().x, position().y, angle_, picture->GetWidth() / 2,
                                   picture->GetHeight() / 2, nullptr);
    else
        graphics->DrawImage(picture.get(), position().x, position().y);
    // Later drawing with the same graphics must not inherit this spot's opacity.
    graphics->SetColor(saved);
    graphics->SetColorizeImages(saved_colorize);
}

bool DialogPageTextSpot::inside(const Point2<int>& point)
{
    const boost::shared_ptr<Kiln::MemoryImage> picture = image();
    if (!picture)
        return false;
    // The point is made relative to the picture: with the spot at (100, 50), the point (130, 60)
    // tests pixel (30, 10).
    return is_opaque_at(picture.get(), {point.x - position().x, point.y - position().y});
}

} // namespace orvel::kiln_game::gui
