/*
 * Plays a named 3D animation at a dialog spot whose settings are bound to properties. The
 * constructor ties each key to a field or a setter, and loading waits until a draw or a hit test
 * finds render_ empty. After that, updates advance the render, draws hand it position and opacity,
 * and hit tests read its pixels. A failed load leaves render_ empty, so the next draw or hit test
 * tries again.
 */
#include "game/gui/dialogs/DialogPageAnimation3dSpot.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/gui/dialogs/DialogResources.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::math::Point2;

// rectangle_ is declared ahead of rectangle_holder_, so it exists when its address is taken here.
// The keys must be registered in the body: set_animation_ touches animation_name_ and render_,
// which are declared after the holder and constructed later.
DialogPageAnimation3dSpot::DialogPageAnimation3dSpot(DialogResources* resources,
                                                     orvel::kiln::Control* dialog_control, const std::string& path,
                                                     const std::string& manager_id, bool editable)
    : resources_(resources), editable_(editable),
      rectangle_holder_(
          std::make_unique<orvel::kiln::PropertySpotHolder>(&rectangle_, dialog_control, path, false, manager_id))
{
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    auto& holder = *rectangle_holder_;
    holder.bool_value("unload_resource_on_die", false, make_value_updater(&unload_resource_on_die_));
    holder.int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    holder.bool_value("common_resource", false, make_value_updater(&common_resource_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    holder.int_value("deep_level", 0, make_property_value_updater(level));
    const boost::function<void(const std::string&)> name = [this](const std::string& v) { set_animation_(v); };
    holder.value(std::string("animation"), std::string(), make_property_value_updater(name));
    const boost::function<void(const Point2<int>&)> move = [this](const Point2<int>& p) { set_position(p); };
    holder.value(std::string("position"), Point2<int>(0, 0), make_property_value_updater(move));
}

DialogPageAnimation3dSpot::~DialogPageAnimation3dSpot() = default;

void DialogPageAnimation3dSpot::set_animation_(const std::string& name)
{
    animation_name_ = name;
    render_.reset();
}

void DialogPageAnimation3dSpot::load_animation_()
{
    render_.reset();
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    if (resources_)
        resources_->animation(animation, animation_name_, common_resource_);
    if (!animation)
        return;
    render_ = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
    render_->set_animation(animation);
}

void DialogPageAnimation3dSpot::on_update(float seconds)
{
    DialogPageSpot::on_update(seconds);
    // Nothing advances before the first load, so time that passes earlier does not count towards
    // the animation.
    if (render_)
        render_->update(seconds);
}

void DialogPageAnimation3dSpot::on_draw(Kiln::Graphics* graphics)
{
    if (!render_) {
        load_animation_();
        // Reached only in the draw that has just made the render, so the property is not rewritten
        // every frame. A box from -10.4 to 20.3 gives a width of 30.7, stored as 31.
        if (editable_ && render_) {
            const auto box = render_->animation()->dimensions(0.0f);
            rectangle_holder_->set_dimensions({int(std::lround(box.right - box.left)),
                                               int(std::lround(box.bottom - box.top))});
        }
    }
    if (!render_ || !graphics || alpha() <= 0.0f)
        return;
    // Alpha above 1 counts as 1, and adding 0.5 rounds to the nearest step: 0.25 gives 63.75 +
    // 0.5, cut to 64.
    const float opacity = std::clamp(alpha(), 0.0f, 1.0f);
    render_->set_position(float(position().x), float(position().y));
    render_->set_color(255, 255, 255, int(opacity * 255.0f + 0.5f));
    render_->render(*graphics);
}

bool DialogPageAnimation3dSpot::inside(const Point2<int>& point)
{
    if (!render_)
        load_animation_();
    if (!render_)
        return false;
    const std::uint32_t pixel = render_->animation()->get_pixel(float(point.x - position().x),
                                                                float(point.y - position().y), render_->time(),
                                                                false, 1.0f);
    // The top byte holds the alpha: 0x40FFFFFF is a hit, 0x00FFFFFF is a miss.
    return (pixel >> 24) != 0;
}

void DialogPageAnimation3dSpot::on_leave_page()
{
    // Uses the same name and common flag as load_animation_. render_ keeps its own reference and
    // is not reset here.
    if (unload_resource_on_die_ && resources_)
        resources_->release_resource(animation_name_, common_resource_);
}

} // namespace orvel::kiln_game::gui
