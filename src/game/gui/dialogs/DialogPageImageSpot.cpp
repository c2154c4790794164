/*
 * Loads a picture by name on first use, caches it, and draws or hit-tests it at a place derived
 * from the spot's rectangle and alignment. The properties only store settings; image() calls
 * build_image_() when the cache is empty, and changing the name empties it again. Drawing and hit
 * testing both call image() before draw_position(), because the alignment needs the size of the
 * cached picture. When fitting is on, the cache holds a scaled copy the size of the rectangle
 * instead of the loaded picture.
 */
#include "game/gui/dialogs/DialogPageImageSpot.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/common/ImageUtils.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::math::Point2;

DialogPageImageSpot::DialogPageImageSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                                         const std::string& path, const std::string& manager_id, bool editable)
    : resources_(resources), editable_(editable),
      rectangle_holder_(
          std::make_unique<orvel::kiln::PropertySpotHolder>(&rectangle_, dialog_control, path, false, manager_id))
{
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    // Bound in the body, when all members exist: the updaters below also reach image_name_ and
    // image_, which are declared after the holder.
    auto& holder = *rectangle_holder_;
    holder.bool_value("unload_resource_on_die", false, make_value_updater(&unload_resource_on_die_));
    holder.int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    holder.bool_value("common_resource", false, make_value_updater(&common_resource_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    holder.int_value("deep_level", 0, make_property_value_updater(level));
    const boost::function<void(const std::string&)> name = [this](const std::string& value) {
        set_image_name(value);
    };
    // Only stores the name and drops the cache, so the alignment and fitting values bound further
    // down are in place before the first load.
    holder.value(std::string("image"), std::string(), make_property_value_updater(name));
    const boost::function<void(const Point2<int>&)> move = [this](const Point2<int>& p) { set_position(p); };
    holder.value(std::string("position"), Point2<int>(0, 0), make_property_value_updater(move));
    holder.value(std::string("h_align"), std::string("left"), make_value_updater(&h_align_));
    holder.value(std::string("v_align"), std::string("top"), make_value_updater(&v_align_));
    holder.bool_value("fit_in_rect", false, make_value_updater(&fit_in_rect_));

    // Offers the exact strings that draw_position() compares, grouped under this spot's property
    // path. Without a selecter registry the spot works the same.
    if (properties::ValueSelecters* selecters = properties::value_selecters()) {
        const std::string group = property_path();
        properties::value_selecters_register(*selecters, group, "h_align",
                                             properties::make_strings_selecter("left; center; right", false, false,
                                                                               false));
        properties::value_selecters_register(*selecters, group, "v_align",
                                             properties::make_strings_selecter("top; center; bottom", false, false,
                                                                               false));
    }
}

DialogPageImageSpot::~DialogPageImageSpot() = default;

void DialogPageImageSpot::set_image_name(const std::string& name)
{
    image_name_ = name;
    image_.reset();
}

void DialogPageImageSpot::set_image(const boost::shared_ptr<Kiln::MemoryImage>& image)
{
    // An empty pointer here makes the next image() call build from image_name_ again.
    image_ = image;
}

std::string DialogPageImageSpot::property_path() const
{
    return rectangle_holder_->orvel::properties::PropertyHolder::name();
}

void DialogPageImageSpot::build_image_()
{
    boost::shared_ptr<Kiln::Image> loaded;
    if (resources_)
        resources_->image(loaded, image_name_, common_resource_);
    // image_ stays empty after a failed load, so each later image() call tries again.
    if (!loaded)
        return;
    if (fit_in_rect_) {
        const int rw = rectangle_.rectangle().mWidth;
        const int rh = rectangle_.rectangle().mHeight;
        const int iw = loaded->GetWidth();
        const int ih = loaded->GetHeight();
        auto fitted = boost::make_shared<Kiln::MemoryImage>();
        // The fitted copy takes the full rectangle size, so the alignment offsets in
        // draw_position() come out as zero while the rectangle keeps that size. Negative sizes are
        // clamped to 0. fit_in_rect_ and the rectangle are read only here, at build time, not at
        // each draw.
        fitted->Create(std::max(rw, 0), std::max(rh, 0));
        fitted->ClearBits();
        if (iw > 0 && ih > 0 && rw > 0 && rh > 0) {
            const float sx = float(rw) / float(iw);
            const float sy = float(rh) / float(ih);
            // The smaller factor keeps the proportions and the whole picture visible: a 200x200
            // picture in a 100x50 rectangle has factors 0.5 and 0.25, so it is drawn 50x50 at (25,
            // 0).
            const float s = sx <= sy ? sx : sy;
            const int w = int(float(iw) * s + 0.5f);
            const int h = int(float(ih) * s + 0.5f);
            if (w > 0 && h > 0) {
                Kiln::Graphics g(fitted.get());
                g.DrawImage_stretch(loaded.get(), (rw - w) / 2, (rh - h) / 2, w, h);
            }
        }
        fitted->MarkBitsChanged();
        loaded = fitted;
    }
    // In an editable dialog the rectangle takes the picture's size, but only for left/top without
    // fitting, where draw_position() does not depend on the rectangle's size.
    if (editable_ && !fit_in_rect_ && h_align_ == "left" && v_align_ == "top")
        rectangle_holder_->set_dimensions({loaded->GetWidth(), loaded->GetHeight()});
    image_ = loaded;
}

boost::shared_ptr<Kiln::Image> DialogPageImageSpot::image()
{
    if (!image_)
        build_image_();
    return image_;
}

Point2<int> DialogPageImageSpot::draw_position() const
{
    Point2<int> result = position();
    // Being const, this cannot load the picture; with none cached it gives the plain position.
    if (!image_)
        return result;
    const int rw = rectangle_.rectangle().mWidth;
    const int rh = rectangle_.rectangle().mHeight;
    const int iw = image_->GetWidth();
    const int ih = image_->GetHeight();
    // In a rectangle 100 wide, a picture 60 wide moves by 20 for center and 40 for right; one 140
    // wide moves by -20 and -40, overhanging the rectangle. Any other text acts as left, or as top
    // below.
    if (h_align_ == "center")
        result.x += (rw - iw) / 2;
    else if (h_align_ == "right")
        result.x += rw - iw;
    if (v_align_ == "center")
        result.y += (rh - ih) / 2;
    else if (v_align_ == "bottom")
        result.y += rh - ih;
    return result;
}

void DialogPageImageSpot::on_draw(Kiln::Graphics* graphics)
{
    const boost::shared_ptr<Kiln::Image> picture = image();
    if (!picture || !graphics)
        return;
    draw_position_ = draw_position();
    // Tested after image() and the position update, so a fully faded spot still loads its picture
    // and keeps draw_position_ current.
    if (alpha() <= 0.0f)
        return;
    const float opacity = std::min(alpha(), 1.0f);
    const Kiln::Color saved = graphics->GetColor();
    const bool saved_colorize = graphics->GetColorizeImages();
    // White keeps the picture's own colours while the alpha fades it: 0.5 gives 128. Colour and
    // colorize mode are restored afterwards for whatever is drawn next with the same graphics.
    graphics->SetColor(Kiln::Color(255, 255, 255, int(opacity * 255.0f + 0.5f)));
    graphics->SetColorizeImages(true);
    graphics->DrawImage(picture.get(), draw_position_.x, draw_position_.y);
    graphics->SetColor(saved);
    graphics->SetColorizeImages(saved_colorize);
}

bool DialogPageImageSpot::inside(const Point2<int>& point)
{
    const boost::shared_ptr<Kiln::Image> picture = image();
    if (!picture)
        return false;
    const Point2<int> at = draw_position();
    // Moves the point into picture coordinates: with the picture at (30, 40), point (35, 42) tests
    // pixel (5, 2). The spot's alpha plays no part.
    return is_opaque_at(picture.get(), {point.x - at.x, point.y - at.y});
}

void DialogPageImageSpot::on_leave_page()
{
    // The name and common flag must be the pair used for loading. image_ is not reset here, so the
    // spot keeps its own reference.
    if (unload_resource_on_die_ && resources_)
        resources_->release_resource(image_name_, common_resource_);
}

} // namespace orvel::kiln_game::gui
