/*
 * Draws a localised text inside a tooltip frame as a speech balloon that points at a target
 * rectangle. Property changes either move the balloon through update_placement_ or drop the cached
 * image_. The next call of image() rebuilds that picture in build_image_, which also measures the
 * balloon and places it again. Drawing and hit testing both go through image(), so they see the
 * same picture. In an editable dialog a fake text is kept in step with the balloon's font, colour,
 * key and text box.
 */
#include "game/gui/dialogs/DialogPageBaloonSpot.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

#include "game/gui/dialogs/DialogPageBaloonSpotFontLoader.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/dialogs/DialogResourcesTextMarkupFontLoader.h"
#include "game/gui/common/ImageUtils.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::math::Dimensions2;
using orvel::math::Point2;
using orvel::math::Vector2;

// The keys are split between two holders on the same path: font and colour belong to the language
// property manager, the rest to manager_id. The fake text is made first because the font, colour
// and key setters registered below pass their values on to it.
DialogPageBaloonSpot::DialogPageBaloonSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                                           const std::string& path, const std::string& manager_id, bool editable)
    : resources_(resources)
{
    if (editable) {
        // The designer's editable copy; its holders are saved with the next
        // save of their manager.
        fake_text_ = std::make_unique<orvel::kiln::TextSpotProp>(
            dialog_control, "for_remove/" + path + "/text_fake",
            boost::make_shared<DialogPageBaloonSpotFontLoader>(resources, this), std::string(),
            std::string(orvel::kiln::kLangPropertyManagerId), std::string(orvel::kiln::kLangPropertyManagerId));
        // Text edited through the fake text makes the rendered balloon stale, so the picture is
        // dropped and rendered again on next use.
        fake_text_->set_on_text_changed([this] { drop_image(); });
        if (auto* manager = fake_text_->rectangle_holder().manager())
            manager->set_changed();
        if (auto* manager = fake_text_->text_holder().manager())
            manager->set_changed();
    }
    rectangle_holder_ =
        std::make_unique<orvel::kiln::PropertySpotHolder>(&target_, dialog_control, path, false, manager_id);
    text_holder_ =
        std::make_unique<orvel::kiln::KilnPropertyHolder>(path, std::string(orvel::kiln::kLangPropertyManagerId));

    using properties::make_property_value_updater;
    using properties::make_value_updater;
    // Shared by the keys that are stored straight into a field but change the picture. Position,
    // dimensions and pointer offset only move the balloon and call update_placement_ instead.
    const boost::function<void()> drop = [this] { drop_image(); };
    auto& rect = *rectangle_holder_;
    auto& text = *text_holder_;
    rect.int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    rect.bool_value("common_resource", true, make_value_updater(&common_resource_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    rect.int_value("deep_level", 0, make_property_value_updater(level));
    const boost::function<void(const std::string&)> font = [this](const std::string& v) { set_font_(v); };
    text.value(std::string("font"), std::string(), make_property_value_updater(font));
    const boost::function<void(const Kiln::Color&)> color = [this](const Kiln::Color& v) { set_color_(v); };
    text.value(std::string("color"), Kiln::Color(0, 0, 0, 255), make_property_value_updater(color));
    const boost::function<void(const std::string&)> key = [this](const std::string& v) { set_text_key(v); };
    rect.value(std::string("text_key"), std::string(), make_property_value_updater(key));
    // The rectangle holder moves the target itself; the balloon follows.
    const boost::function<void(const Dimensions2<int>&)> resized = [this](const Dimensions2<int>& d) {
        target_.set_dimensions(d);
        update_placement_();
    };
    rect.value(std::string("dimensions"), Dimensions2<int>(0, 0), make_property_value_updater(resized));
    const boost::function<void(const Point2<int>&)> moved = [this](const Point2<int>& p) {
        target_.set_position(p);
        update_placement_();
    };
    rect.value(std::string("position"), Point2<int>(0, 0), make_property_value_updater(moved));
    rect.value(std::string("tooltip_base"), std::string(), make_value_updater(&tooltip_base_, drop));
    rect.int_value("min_width", 200, make_value_updater(&min_width_, drop));
    rect.int_value("max_width", 200, make_value_updater(&max_width_, drop));
    rect.int_value("line_offset", 0, make_value_updater(&line_offset_, drop));
    const boost::function<void(const Vector2<int>&)> pointer = [this](const Vector2<int>& v) {
        pointer_offset_ = v;
        update_placement_();
    };
    rect.value(std::string("pointer_offset"), Vector2<int>(0, 0), make_property_value_updater(pointer));
    rect.bool_value("flip_horizontal", false, make_value_updater(&flip_horizontal_, drop));
    rect.bool_value("flip_vertical", false, make_value_updater(&flip_vertical_, drop));
}

// image_ is declared last, so default member destruction would end it before fake_text_, whose
// callbacks capture this object and reset image_. Releasing fake_text_ in the body, while all
// members still exist, keeps such a late callback valid.
DialogPageBaloonSpot::~DialogPageBaloonSpot()
{
    image_.reset();
    font_.reset();
    fake_text_.reset();
}

void DialogPageBaloonSpot::set_font_(const std::string& name)
{
    // Emptied first so that, without resources, the balloon and the fake text get no font instead
    // of keeping the old one.
    font_.reset();
    if (resources_)
        resources_->font(font_, name, common_resource_);
    if (fake_text_)
        fake_text_->spot()->set_font(font_);
    drop_image();
}

void DialogPageBaloonSpot::set_color_(const Kiln::Color& color)
{
    color_ = color;
    if (fake_text_)
        fake_text_->spot()->set_color(color);
    drop_image();
}

void DialogPageBaloonSpot::set_text_key(const std::string& key)
{
    text_key_ = key;
    if (fake_text_)
        fake_text_->set_key(key);
    drop_image();
}

void DialogPageBaloonSpot::set_flip_horizontal(bool flip)
{
    // The position is not recomputed here; the next rendering does that through update_placement_.
    flip_horizontal_ = flip;
    drop_image();
}

void DialogPageBaloonSpot::set_flip_vertical(bool flip)
{
    flip_vertical_ = flip;
    drop_image();
}

void DialogPageBaloonSpot::add_content(orvel::kiln::StaticTextMarkup&) {}

// Puts the pointer tip on the target's centre; a mirrored balloon measures the pointer offset from
// its opposite edge. With the centre at (400, 300), a 200 by 80 balloon and offset (30, 80), the
// plain position is (370, 220). Flipped horizontally x is 400 - 200 + 30 = 230, and flipped
// vertically y is 300 - 80 + 80 = 300. The flipped cases need balloon_size_ from a rendering.
void DialogPageBaloonSpot::update_placement_()
{
    const Kiln::Rect& r = target_.rectangle();
    const int tx = r.mX + r.mWidth / 2;
    const int ty = r.mY + r.mHeight / 2;
    const int x = flip_horizontal_ ? tx - balloon_size_.width + pointer_offset_.x : tx - pointer_offset_.x;
    const int y = flip_vertical_ ? ty - balloon_size_.height + pointer_offset_.y : ty - pointer_offset_.y;
    set_position({x, y});
}

// Moves the target, then picks each mirroring from the room around the unmirrored balloon, whose
// top left corner is (a, b). The choice does not depend on the current flips, except that a flip
// is left alone when neither test applies.
void DialogPageBaloonSpot::place_at(const Point2<int>& point)
{
    const Kiln::Rect& r = target_.rectangle();
    target_.set_position({point.x - r.mWidth / 2, point.y - r.mHeight / 2});
    update_placement_();
    const int a = target_.rectangle().mX + target_.rectangle().mWidth / 2 - pointer_offset_.x;
    const int b = target_.rectangle().mY + target_.rectangle().mHeight / 2 - pointer_offset_.y;
    // Without a cached picture balloon_size_ may be out of date or still zero, and the tests below
    // depend on it.
    if (!image_)
        build_image_();
    const int w = balloon_size_.width;
    const int h = balloon_size_.height;
    // With w = 200 and a screen 800 wide, a = 700 flips the balloon, a = 50 unflips it, and a =
    // 400 keeps what was set. When both sides are too narrow the first test wins and the balloon
    // is not flipped.
    if (a - w < 0)
        flip_horizontal_ = false;
    else if (a + w > orvel::kiln::app_width())
        flip_horizontal_ = true;
    if (b - h < 0)
        flip_vertical_ = false;
    else if (b + h > orvel::kiln::app_height())
        flip_vertical_ = true;
    // The next rendering applies the chosen flips to the frame and moves the balloon to match.
    drop_image();
}

// Builds a temporary tooltip around a text box, draws it once into a memory image and keeps only
// that image with its measurements. An empty tooltip_base_ returns early and leaves image_ empty.
// The order matters: the text must be complete before it is measured, the content complete before
// the frame takes it, and the size known before the balloon is placed.
void DialogPageBaloonSpot::build_image_()
{
    if (tooltip_base_.empty())
        return;
    const std::string common_id = orvel::kiln::kCommonPropertyManagerId;
    orvel::kiln::KilnPropertyHolder design(tooltip_base_, common_id);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(tooltip_base_, common_id);
    tooltip->widget()->mManager = orvel::kiln::app_widget_manager();

    boost::shared_ptr<Kiln::Image> frame;
    if (resources_)
        resources_->image(frame, design.value(std::string("frame_image"), std::string()), common_resource_);
    tooltip->set_frame_image(frame);
    if (flip_horizontal_)
        tooltip->flip_horizontally();
    if (flip_vertical_)
        tooltip->flip_vertically();

    auto box = boost::make_shared<orvel::kiln::StaticTextMarkup>();
    box->markup().set_max_width(max_width_);
    box->markup().set_line_offset(line_offset_);
    box->markup().set_font_loader(boost::make_shared<DialogResourcesTextMarkupFontLoader>(resources_, common_resource_));
    box->set_font(font_);
    box->set_color(color_);
    std::wstring text;
    if (boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text())
        text = texts->text(text_key_);
    // Works on the looked-up text in place and must come before set_text, so that the box is
    // measured with the final words.
    if (text_params_)
        text_params_->apply(text);
    box->set_text(text);
    box->update_size();
    // Only widens: with a minimum of 200 a box 120 wide becomes 200 and keeps its height, while
    // one 230 wide is left as it is.
    if (box->dimensions().width < min_width_)
        box->set_dimensions({min_width_, box->dimensions().height});
    box->set_rect_align_hor(1);
    box->set_rect_align_ver(1);

    // Overrides get their turn before set_content, so the tooltip's size read below takes in what
    // they add.
    add_content(*box);
    tooltip->set_content(box);
    balloon_size_ = tooltip->dimensions();
    content_position_ = box->position();
    update_placement_();

    auto image = boost::make_shared<Kiln::MemoryImage>();
    // Negative sizes are raised to 0, and an empty balloon skips the drawing but still gets an
    // image, so it is not rendered again at every draw.
    image->Create(std::max(balloon_size_.width, 0), std::max(balloon_size_.height, 0));
    image->ClearBits();
    if (balloon_size_.width > 0 && balloon_size_.height > 0) {
        Kiln::Graphics g(image.get());
        tooltip->draw_to(&g, 0, 0);
    }
    image->MarkBitsChanged();

    // Lays the editable text over the text in the balloon. It needs the position that
    // update_placement_ has just set.
    if (fake_text_) {
        fake_text_->rectangle_holder().set_position(
            {position().x + content_position_.x, position().y + content_position_.y});
        fake_text_->rectangle_holder().set_dimensions(box->dimensions());
    }
    // The tooltip only borrowed the manager to lay itself out: its
    // destructor must not take the application's own tooltip away.
    tooltip->widget()->mManager = nullptr;
    // Stored last, so a drop_image call made by a callback during the build cannot discard the new
    // picture.
    image_ = image;
}

boost::shared_ptr<Kiln::MemoryImage> DialogPageBaloonSpot::image()
{
    if (!image_)
        build_image_();
    return image_;
}

void DialogPageBaloonSpot::on_draw(Kiln::Graphics* graphics)
{
    // Fetched before position() is read, because a rendering can move the spot.
    const boost::shared_ptr<Kiln::MemoryImage> picture = image();
    if (!picture || !graphics || alpha() <= 0.0f)
        return;
    // Alpha over 1 counts as 1; 0.5 becomes int(127.5 + 0.5) = 128.
    const float opacity = std::min(alpha(), 1.0f);
    // The graphics object is shared with whatever is drawn next, so its colour and colorize flag
    // are put back afterwards.
    const Kiln::Color saved = graphics->GetColor();
    const bool saved_colorize = graphics->GetColorizeImages();
    graphics->SetColor(Kiln::Color(255, 255, 255, int(opacity * 255.0f + 0.5f)));
    graphics->SetColorizeImages(true);
    graphics->DrawImage(picture.get(), position().x, position().y);
    graphics->SetColor(saved);
    graphics->SetColorizeImages(saved_colorize);
}

bool DialogPageBaloonSpot::inside(const Point2<int>& point)
{
    const boost::shared_ptr<Kiln::MemoryImage> picture = image();
    if (!picture)
        return false;
    // As in drawing, image() has already run, so position() matches the picture being tested.
    return is_opaque_at(picture.get(), {point.x - position().x, point.y - position().y});
}

} // namespace orvel::kiln_game::gui
