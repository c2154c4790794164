#include "game/gui/spots/ImageButtonSpot.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWndInfoContext.h"
#include "properties/PropertyWndInfoHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::gui {

namespace {

const char* const state_words[4] = {"normal", "active", "selected", "disabled"};

int scaled(int value, float scale)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * scale));
}

bool opaque_white(const Kiln::Color& color)
{
    return color.mRed == 255 && color.mGreen == 255 && color.mBlue == 255 && color.mAlpha == 255;
}

} // namespace

ImageButtonSpot::ImageButtonSpot(const boost::shared_ptr<Kiln::Image>& normal,
                                 const boost::shared_ptr<Kiln::Image>& active,
                                 const boost::shared_ptr<Kiln::Image>& selected,
                                 const boost::shared_ptr<Kiln::Image>& disabled, const std::string& path,
                                 std::string manager_id,
                                 const boost::shared_ptr<orvel::kiln::ImageLoader>& images, bool images_given)
    : holder_(path, manager_id), loader_(images), path_(path), manager_id_(manager_id)
{
    // Tags the node so the property window knows what edits it.
    holder_.set_kind("orvel/kiln_game/gui/ImageButtonSpot");
    orvel::ProfileScope scope("ImageButtonSpot::ctor");
    using orvel::properties::make_property_value_updater;
    if (images_given) {
        images_ = {normal, active, selected, disabled};
    } else {
        for (int i = 0; i < 4; ++i) {
            const State state = static_cast<State>(i);
            holder_.value(std::string(state_words[i]) + "_image", "",
                          orvel::kiln::TextPropertyUpdater::make(
                              [this, state](const std::string& name) { set_image(name, state); }));
        }
    }
    for (int i = 0; i < 4; ++i) {
        const State state = static_cast<State>(i);
        holder_.value(std::string(state_words[i]) + "_position", orvel::math::Point2<int>(0, 0),
                      make_property_value_updater<orvel::math::Point2<int>>(
                          [this, state](const orvel::math::Point2<int>& p) { set_position(p, state); }));
    }
    for (int i = 0; i < 4; ++i) {
        holder_.value(std::string(state_words[i]) + "_scale", "1",
                      make_property_value_updater<float>([this, i](const float& s) { scales_[i] = s; }));
    }
    for (int i = 0; i < 4; ++i) {
        const State state = static_cast<State>(i);
        holder_.value(std::string(state_words[i]) + "_color", Kiln::Color::White(),
                      make_property_value_updater<Kiln::Color>(
                          [this, state](const Kiln::Color& c) { set_color(c, state); }));
    }
    holder_.value("h_align", "left",
                  orvel::kiln::TextPropertyUpdater::make([this](const std::string& w) { h_align_ = w; }));
    holder_.value("v_align", "top",
                  orvel::kiln::TextPropertyUpdater::make([this](const std::string& w) { v_align_ = w; }));
    holder_.value("input_enabled", "true",
                  make_property_value_updater<bool>([this](const bool& on) { input_enabled_ = on; }));
    holder_.value("deep_level", "0",
                  make_property_value_updater<int>([this](const int& l) { set_deep_level(l); }));

    if (orvel::properties::ValueSelecters* selecters = orvel::properties::value_selecters()) {
        orvel::properties::value_selecters_register(
            *selecters, path, "h_align",
            orvel::properties::make_strings_selecter("left; center; right", false, false, false));
        orvel::properties::value_selecters_register(
            *selecters, path, "v_align",
            orvel::properties::make_strings_selecter("top; center; bottom", false, false, false));
    }
}

ImageButtonSpot::~ImageButtonSpot() = default;

void ImageButtonSpot::update(float, State) {}

void ImageButtonSpot::set_rect(const orvel::math::Box2<int>&) {}

void ImageButtonSpot::set_image(const std::string& name, State state)
{
    boost::shared_ptr<Kiln::Image>& image = images_[index_(state)];
    image.reset();
    if (loader_)
        loader_->load(image, name);
    if (orvel::kiln::PropertyWndInfoHolder* info = orvel::kiln::PropertyWndInfoHolder::instance()) {
        const std::string key = std::string(state_words[index_(state)]) + "_image";
        info->remove(manager_id_, path_, key);
        if (image) {
            // The window previews memory images only.
            if (auto memory = boost::dynamic_pointer_cast<Kiln::MemoryImage>(image))
                info->add(manager_id_, path_, key,
                          boost::make_shared<orvel::kiln::PropertyWndImageInfoContext>(memory), -1);
        }
    }
}

void ImageButtonSpot::set_position(const orvel::math::Point2<int>& position, State state)
{
    positions_[index_(state)] = position;
}

void ImageButtonSpot::set_color(const Kiln::Color& color, State state)
{
    colors_[index_(state)] = color;
}

const boost::shared_ptr<Kiln::Image>& ImageButtonSpot::image(State state) const
{
    return images_[index_(state)];
}

orvel::math::Dimensions2<int> ImageButtonSpot::dimensions(State state)
{
    orvel::ProfileScope scope("ImageButtonSpot::dimensions");
    const auto& image = images_[index_(state)];
    if (!image)
        return {0, 0};
    const float scale = scales_[index_(state)];
    return {scaled(image->GetWidth(), scale), scaled(image->GetHeight(), scale)};
}

orvel::math::Point2<int> ImageButtonSpot::position(State state)
{
    orvel::ProfileScope scope("ImageButtonSpot::position");
    orvel::math::Point2<int> p = positions_[index_(state)];
    const auto d = dimensions(state);
    if (h_align_ == "right")
        p.x -= d.width;
    else if (h_align_ == "center")
        p.x -= d.width / 2;
    if (v_align_ == "bottom")
        p.y -= d.height;
    else if (v_align_ == "center")
        p.y -= d.height / 2;
    return p;
}

void ImageButtonSpot::draw(Kiln::Graphics* graphics, State state)
{
    orvel::ProfileScope scope("ImageButtonSpot::draw");
    const auto& image = images_[index_(state)];
    const float scale = scales_[index_(state)];
    if (!image || scale <= 0)
        return;
    const Kiln::Color& color = colors_[index_(state)];
    const auto p = position(state);
    if (scale == 1.0f) {
        if (opaque_white(color))
            orvel::kiln::draw_image(image, graphics, p.x, p.y);
        else
            orvel::kiln::draw_image_colored(image.get(), graphics, p.x, p.y, color, 0);
    } else {
        if (opaque_white(color))
            orvel::kiln::draw_image_scaled_alpha(image.get(), graphics, p.x, p.y, 1.0f, scale, 0);
        else
            orvel::kiln::draw_image_scaled(image.get(), graphics, p.x, p.y, color, scale, 0);
    }
}

bool ImageButtonSpot::inside(const orvel::math::Point2<int>& point, State state)
{
    orvel::ProfileScope scope("ImageButtonSpot::inside");
    const auto& image = images_[index_(state)];
    if (!input_enabled_ || !image)
        return false;
    const auto p = position(state);
    const int x = point.x - p.x;
    const int y = point.y - p.y;
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return false;
    return image->GetPixel(x, y).mAlpha != 0;
}

boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_image_button_spot(const std::string& path, std::string manager_id,
                       const boost::shared_ptr<orvel::kiln::ImageLoader>& images)
{
    return boost::make_shared<ImageButtonSpot>(nullptr, nullptr, nullptr, nullptr, path,
                                               std::move(manager_id), images, false);
}

boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_image_button_spot(const boost::shared_ptr<Kiln::Image>& normal,
                       const boost::shared_ptr<Kiln::Image>& active,
                       const boost::shared_ptr<Kiln::Image>& selected,
                       const boost::shared_ptr<Kiln::Image>& disabled, const std::string& path,
                       std::string manager_id, const boost::shared_ptr<orvel::kiln::ImageLoader>& images)
{
    return boost::make_shared<ImageButtonSpot>(normal, active, selected, disabled, path,
                                               std::move(manager_id), images, true);
}

} // namespace orvel::kiln_game::gui
