/*
 * Draws, places and hit-tests a button's picture in one of four states, keeping images, positions,
 * scales and colours in parallel arrays indexed by the state. The constructor fills them from a
 * table of design fields, either through a design shared by the spots of one path or through a
 * property holder of its own. After that, draw and inside ask position for the top left corner,
 * and position asks dimensions for the scaled size, so alignment follows the scale. The two
 * factories differ in whether the images come from the loader or from the caller.
 */
#include "game/gui/spots/ImageButtonSpot.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWndInfoContext.h"
#include "properties/PropertyWndInfoHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::gui {

namespace {

// The order matters: the index is the State value cast to a number, and the constructor stores its
// four images in the same order. The words are also prefixes of property names, such as
// "active_scale", so changing one changes which properties a design is read from.
const char* const state_words[4] = {"normal", "active", "selected", "disabled"};

// Rounds to the nearest pixel, halves away from zero: 25 at scale 1.5 is 37.5 and gives 38, where
// a bare cast would give 37.
int scaled(int value, float scale)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * scale));
}

// Modulating by opaque white leaves a picture as it is, so draw uses this test to pick the calls
// that take no colour.
bool opaque_white(const Kiln::Color& color)
{
    return color.mRed == 255 && color.mGreen == 255 && color.mBlue == 255 && color.mAlpha == 255;
}

} // namespace

// Both tables are built once, on the first call, and handed out by reference. They hold no spot:
// each setter gets the spot and the state number as arguments.
const orvel::kiln::DesignFields<ImageButtonSpot>& ImageButtonSpot::design_fields(bool images_given)
{
    using Fields = orvel::kiln::DesignFields<ImageButtonSpot>;
    static const auto make = [](bool with_images) {
        Fields fields;
        // Without these fields nothing in the table calls set_image, so a design cannot replace
        // images that were handed to the constructor.
        if (with_images) {
            for (int i = 0; i < 4; ++i)
                fields.add<std::string>(
                    0, std::string(state_words[i]) + "_image", "",
                    [](ImageButtonSpot& spot, int state, const std::string& name) {
                        spot.set_image(name, static_cast<State>(state));
                    },
                    i);
        }
        for (int i = 0; i < 4; ++i)
            fields.add_typed<orvel::math::Point2<int>>(
                0, std::string(state_words[i]) + "_position", orvel::math::Point2<int>(0, 0),
                [](ImageButtonSpot& spot, int state, const orvel::math::Point2<int>& p) {
                    spot.set_position(p, static_cast<State>(state));
                },
                i);
        for (int i = 0; i < 4; ++i)
            fields.add<float>(
                0, std::string(state_words[i]) + "_scale", "1",
                [](ImageButtonSpot& spot, int state, const float& s) {
                    // The number is the loop's own 0 to 3, so it is within the array without going
                    // through index_.
                    spot.scales_[std::size_t(state)] = s;
                },
                i);
        for (int i = 0; i < 4; ++i)
            fields.add_typed<Kiln::Color>(
                0, std::string(state_words[i]) + "_color", Kiln::Color::White(),
                [](ImageButtonSpot& spot, int state, const Kiln::Color& c) {
                    spot.set_color(c, static_cast<State>(state));
                },
                i);
        // The word is stored unchecked; position treats a word it does not know as "left" here,
        // and as "top" for v_align.
        fields.add<std::string>(0, "h_align", "left",
                                [](ImageButtonSpot& spot, int, const std::string& w) { spot.h_align_ = w; });
        fields.add<std::string>(0, "v_align", "top",
                                [](ImageButtonSpot& spot, int, const std::string& w) { spot.v_align_ = w; });
        fields.add<bool>(0, "input_enabled", "true",
                         [](ImageButtonSpot& spot, int, const bool& on) { spot.input_enabled_ = on; });
        fields.add<int>(0, "deep_level", "0",
                        [](ImageButtonSpot& spot, int, const int& l) { spot.set_deep_level(l); });
        return fields;
    };
    static const Fields loaded = make(true);
    static const Fields given = make(false);
    return images_given ? given : loaded;
}

// The initialiser list has to set loader_, path_ and manager_id_ before the body reads the fields,
// because set_image uses all three. The manager_id argument is moved from by then, so the body
// must use manager_id_.
ImageButtonSpot::ImageButtonSpot(const boost::shared_ptr<Kiln::Image>& normal,
                                 const boost::shared_ptr<Kiln::Image>& active,
                                 const boost::shared_ptr<Kiln::Image>& selected,
                                 const boost::shared_ptr<Kiln::Image>& disabled, const std::string& path,
                                 std::string manager_id,
                                 const boost::shared_ptr<orvel::kiln::ImageLoader>& images, bool images_given)
    : loader_(images), path_(path), manager_id_(std::move(manager_id))
{
    orvel::ProfileScope scope("ImageButtonSpot::ctor");
    // Tags the node so the property window knows what edits it.
    const char* const kind = "orvel/kiln_game/gui/ImageButtonSpot";
    // When images_given is false the four image arguments are ignored and the slots stay empty
    // until the fields load them.
    if (images_given)
        images_ = {normal, active, selected, disabled};
    const orvel::kiln::DesignFields<ImageButtonSpot>& fields = design_fields(images_given);
    // One of design_ and holder_ is set, the other stays null; the destructor tells the two cases
    // apart by design_.
    if (orvel::kiln::shared_designs_enabled()) {
        design_ = orvel::kiln::SharedDesign<ImageButtonSpot>::of(fields, path, {manager_id_.c_str()});
        design_->holder(0).set_kind(kind);
        design_->apply(*this, 0, fields.size());
        design_->listen(this);
    } else {
        holder_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, manager_id_);
        holder_->set_kind(kind);
        fields.read({holder_.get()}, *this, 0, fields.size());
    }

    // Null here only means that the alignment words get no list of choices; their values have
    // already been read above.
    if (orvel::properties::ValueSelecters* selecters = orvel::properties::value_selecters()) {
        orvel::properties::value_selecters_register(
            *selecters, path, "h_align",
            orvel::properties::make_strings_selecter("left; center; right", false, false, false));
        orvel::properties::value_selecters_register(
            *selecters, path, "v_align",
            orvel::properties::make_strings_selecter("top; center; bottom", false, false, false));
    }
}

ImageButtonSpot::~ImageButtonSpot()
{
    // listen was given a bare pointer to this spot, so it has to be withdrawn before the spot
    // goes.
    if (design_)
        design_->forget(this);
}

void ImageButtonSpot::update(float, State) {}

void ImageButtonSpot::set_rect(const orvel::math::Box2<int>&) {}

void ImageButtonSpot::set_image(const std::string& name, State state)
{
    boost::shared_ptr<Kiln::Image>& image = images_[index_(state)];
    // Emptied first so that a missing loader, or a load that leaves the slot alone, ends in no
    // image and not in the previous one.
    image.reset();
    if (loader_)
        loader_->load(image, name);
    if (orvel::kiln::PropertyWndInfoHolder* info = orvel::kiln::PropertyWndInfoHolder::instance()) {
        const std::string key = std::string(state_words[index_(state)]) + "_image";
        // Removed before the new image is looked at, so a name that loads nothing also clears the
        // old entry for this key.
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
    // A state without an image has no size, so position then returns the stored point whatever the
    // alignment.
    if (!image)
        return {0, 0};
    const float scale = scales_[index_(state)];
    return {scaled(image->GetWidth(), scale), scaled(image->GetHeight(), scale)};
}

// The stored position is the anchor that the alignment words refer to, and the result is the top
// left corner. With "center", an anchor x of 200 and a scaled width of 101 the result is 200 - 50
// = 150, as the halving drops the remainder.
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
    // A scale of zero or below hides the state's picture, though inside does not look at the
    // scale.
    if (!image || scale <= 0)
        return;
    const Kiln::Color& color = colors_[index_(state)];
    const auto p = position(state);
    // The exact comparison is enough, since the default scale is exactly 1; other values take the
    // scaling calls below.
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
    // The bounds are checked first because GetPixel is asked for image coordinates; the right and
    // bottom edges are exclusive.
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return false;
    // Only a fully transparent pixel misses; a faint edge pixel with alpha 1 still counts as a
    // hit.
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
    // The loader is still passed on, so a later set_image call can load a picture by name even
    // though the first ones were given.
    return boost::make_shared<ImageButtonSpot>(normal, active, selected, disabled, path,
                                               std::move(manager_id), images, true);
}

} // namespace orvel::kiln_game::gui
