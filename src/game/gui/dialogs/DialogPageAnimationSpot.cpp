/*
 * Shows a frame animation at a dialog spot, cutting the frames from one image by a grid of columns
 * and rows. The property setters store their value and discard the built animation. The next draw
 * or hit test then calls make_animation_, which gathers the stored values into a new one. Updates
 * only advance an animation that already exists. If no usable image is found animation_ stays
 * empty, and each later draw or hit test tries again.
 */
#include "game/gui/dialogs/DialogPageAnimationSpot.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <cmath>

#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/common/ImageUtils.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/widgets/AnimationSpot.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::math::Point2;

// The holder keeps pointers to fields of this object and callbacks that capture it, so it must not
// outlive the spot; rectangle_holder_ is its only owner here. Registration happens in the body,
// once the fields the setters write, declared after the holder, are constructed.
DialogPageAnimationSpot::DialogPageAnimationSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                                                 const std::string& path, const std::string& manager_id)
    : resources_(resources),
      rectangle_holder_(
          std::make_unique<orvel::kiln::PropertySpotHolder>(&rectangle_, dialog_control, path, false, manager_id))
{
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    auto& holder = *rectangle_holder_;
    holder.int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    holder.bool_value("common_resource", false, make_value_updater(&common_resource_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    holder.int_value("deep_level", 0, make_property_value_updater(level));
    const boost::function<void(const std::string&)> image = [this](const std::string& v) { set_image_(v); };
    holder.value(std::string("image"), std::string(), make_property_value_updater(image));
    const boost::function<void(const Point2<int>&)> move = [this](const Point2<int>& p) { set_position(p); };
    holder.value(std::string("position"), Point2<int>(0, 0), make_property_value_updater(move));
    const boost::function<void(const float&)> play = [this](const float& v) { set_play_time_(v); };
    holder.float_value("play_time", 1.0f, make_property_value_updater(play));
    const boost::function<void(const bool&)> loop = [this](const bool& v) { set_loop_(v); };
    holder.bool_value("loop", false, make_property_value_updater(loop));
    const boost::function<void(const int&)> cols = [this](const int& v) { set_cols_(v); };
    holder.int_value("cols", 1, make_property_value_updater(cols));
    const boost::function<void(const int&)> rows = [this](const int& v) { set_rows_(v); };
    holder.int_value("rows", 1, make_property_value_updater(rows));
}

DialogPageAnimationSpot::~DialogPageAnimationSpot() = default;

void DialogPageAnimationSpot::set_image_(const std::string& name)
{
    // Only the name is kept here; a wrong name shows up as an empty result in make_animation_, not
    // at this point.
    image_name_ = name;
    animation_.reset();
}

void DialogPageAnimationSpot::set_play_time_(float seconds)
{
    play_time_ = seconds;
    animation_.reset();
}

void DialogPageAnimationSpot::set_loop_(bool loop)
{
    loop_ = loop;
    animation_.reset();
}

void DialogPageAnimationSpot::set_cols_(int cols)
{
    // Zero and negative counts become 1, so the grid has at least one column: -3 is stored as 1, 4
    // stays 4.
    cols_ = cols > 0 ? cols : 1;
    animation_.reset();
}

void DialogPageAnimationSpot::set_rows_(int rows)
{
    rows_ = rows > 0 ? rows : 1;
    animation_.reset();
}

// Returns an empty pointer when there are no resources, no image of that name, or an image of
// another class. The caller stores the result in animation_.
boost::shared_ptr<orvel::kiln::AnimationSpot> DialogPageAnimationSpot::make_animation_()
{
    boost::shared_ptr<Kiln::Image> loaded;
    if (resources_)
        resources_->image(loaded, image_name_, common_resource_);
    // The animation spot plays memory images only.
    const auto image = boost::dynamic_pointer_cast<Kiln::MemoryImage>(loaded);
    // The cast yields an empty pointer both for an empty source and for an image that is not a
    // MemoryImage, so one test covers both.
    if (!image)
        return {};
    auto animation = boost::make_shared<orvel::kiln::AnimationSpot>();
    // The grid is written to the loaded image itself, not to the animation, and has to be in place
    // before the frame size is asked for below.
    image->mNumCols = cols_;
    image->mNumRows = rows_;
    animation->set_image(image);
    // Makes the spot's rectangle one frame in size, not the size of the whole image.
    rectangle_holder_->set_dimensions(animation->frame_size());
    animation->set_loop(loop_);
    animation->set_play_time(play_time_);
    animation->play();
    return animation;
}

void DialogPageAnimationSpot::on_update(float seconds)
{
    DialogPageSpot::on_update(seconds);
    // The animation's clock starts with the first draw or hit test, since there is nothing to
    // advance until then.
    if (animation_)
        animation_->update(seconds);
}

void DialogPageAnimationSpot::on_draw(Kiln::Graphics* graphics)
{
    if (!animation_)
        animation_ = make_animation_();
    if (!animation_ || !graphics)
        return;
    // Position and alpha are passed on at every draw, so moving or fading the spot needs no
    // rebuild.
    animation_->set_position(position());
    animation_->set_alpha(alpha());
    animation_->draw(*graphics);
}

bool DialogPageAnimationSpot::inside(const Point2<int>& point)
{
    if (!animation_)
        animation_ = make_animation_();
    if (!animation_)
        return false;
    // The point is made relative to the image's top left corner: with the spot at (50, 20), the
    // point (60, 25) tests pixel (10, 5).
    return is_opaque_at(animation_->image().get(), {point.x - position().x, point.y - position().y});
}

} // namespace orvel::kiln_game::gui
