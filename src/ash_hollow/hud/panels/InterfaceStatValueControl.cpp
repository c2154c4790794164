/*
 * Draws a stat bar that fills from the bottom up, with two optional animations and a configurable
 * tooltip zone. The base class supplies the sliding values and the scale; on_draw turns them into
 * pixel heights, paints the filling and a pale band for the pending difference, and marks the
 * maximum when the scale exceeds it. play_animation starts both animations, update advances them,
 * and on_draw shows them while the playing flag is set. The zone answers the base class's tooltip
 * test.
 */
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"

#include "a3d/AnimationRender.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/bind/bind.hpp>

namespace orvel::kiln_game::ash_hollow {

struct InterfaceStatValueControl::Impl
{
    orvel::kiln::a3d::AnimationRender animation1;
    orvel::kiln::a3d::AnimationRender animation2;
    bool playing = false;
    orvel::math::Point2<int> zone_position{0, 0};
    orvel::math::Dimensions2<int> zone_dimensions{0, 0};
    bool draw_tooltip_zone = false;

    void set_animation2_position(const orvel::math::Point2<int>& at)
    {
        animation2.set_position(static_cast<float>(at.x), static_cast<float>(at.y));
    }
};

InterfaceStatValueControl::InterfaceStatValueControl(
    const std::string& base_path, const std::string& name,
    const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources, const std::string& manager_id)
    : InterfaceStatBar(base_path, name, resources, manager_id), impl_(std::make_unique<Impl>())
{
    using orvel::properties::make_value_updater;
    orvel::kiln::PropertyControlHolder& h = holder();
    for (auto [key, render] :
         {std::pair("animation1", &impl_->animation1), std::pair("animation2", &impl_->animation2)}) {
        const std::string path = h.value(key, std::string());
        // An empty path or missing resources leaves that render without an animation set here.
        if (resources && !path.empty())
            render->set_animation(resources->animation(path));
    }
    impl_->zone_position =
        h.value("tooltip_zone_position", impl_->zone_position, make_value_updater(&impl_->zone_position));
    impl_->zone_dimensions = h.value("tooltip_zone_dimensions", impl_->zone_dimensions,
                                     make_value_updater(&impl_->zone_dimensions));
    impl_->draw_tooltip_zone = h.bool_value("draw_tooltip_zone", impl_->draw_tooltip_zone,
                                            make_value_updater(&impl_->draw_tooltip_zone));
    Impl* impl = impl_.get();
    // The returned value is not used: positions reach animation2 through the updater, which
    // converts the integer point to the floats the render takes. A plain field updater could not
    // make that call.
    h.value("animation2_position", orvel::math::Point2<int>(0, 0),
            orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                [impl](const orvel::math::Point2<int>& at) { impl->set_animation2_position(at); }));
}

InterfaceStatValueControl::~InterfaceStatValueControl() = default;

void InterfaceStatValueControl::play_animation()
{
    // A request during playback is ignored, so repeated calls do not keep throwing the animations
    // back to time 0.
    if (impl_->playing)
        return;
    impl_->playing = true;
    impl_->animation1.set_time(0);
    impl_->animation2.set_time(0);
}

bool InterfaceStatValueControl::playing() const
{
    return impl_->playing;
}

void InterfaceStatValueControl::update(float seconds)
{
    // The slide and tooltip must advance on every call, so this comes before the early return for
    // an idle animation.
    InterfaceStatBar::update(seconds);
    if (!impl_->playing)
        return;
    impl_->animation1.update(seconds);
    impl_->animation2.update(seconds);
    // animation1 alone sets the length: when it finishes, animation2 is no longer advanced or
    // drawn either, wherever it has got to.
    if (impl_->animation1.finished())
        impl_->playing = false;
}

bool InterfaceStatValueControl::in_tooltip_zone(const orvel::math::Point2<int>& point)
{
    const orvel::math::Point2<int> at = absolute_position();
    const int left = at.x + impl_->zone_position.x;
    const int top = at.y + impl_->zone_position.y;
    // Right and bottom edges are exclusive: a bar at x 100 with zone x 10 and width 50 accepts 110
    // to 159. With the default zero dimensions no point is inside, so the tooltip stays off.
    return point.x >= left && point.x < left + impl_->zone_dimensions.width && point.y >= top &&
           point.y < top + impl_->zone_dimensions.height;
}

void InterfaceStatValueControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("StatValueControl::on_draw");
    const auto [base, lim, scale] = begin_draw();
    // Guards the divisions by lim below. When it fails, value_point_ keeps its result from an
    // earlier draw.
    if (scale > 0 && lim > 0) {
        const auto [w, h, bar_x, bar_y] = draw_frame(graphics);
        const float ratio = base / lim;
        if (impl_->playing) {
            // value_point_ is recomputed further down, so animation1 stands where the previous
            // draw left the end of the filling. Rendering it before the filling puts it
            // underneath; animation2 comes last and lies on top.
            impl_->animation1.set_position(static_cast<float>(value_point_.x),
                                           static_cast<float>(value_point_.y));
            impl_->animation1.render(*graphics);
        }
        // Takes the lowest rows of the picture and draws them at their own height, so it is
        // revealed from the bottom and not stretched. With h 20, base 30 and lim 60, fill is 10:
        // source rows 10 to 19 go to bar_y + 10.
        const int fill = nearest(static_cast<float>(h) * ratio);
        graphics->DrawImage_src(progress_image.get(), bar_x, bar_y + h - fill,
                                Kiln::Rect(0, h - fill, w, fill));
        // Middle of the filling's upper edge; in the same example, 10 pixels below bar_y.
        value_point_ = {bar_x + w / 2, bar_y + nearest(static_cast<float>(h) * (1 - ratio))};
        float top = 0;
        bool target_band = false;
        if (band_top(top, target_band)) {
            const int top_fill = nearest(static_cast<float>(h) * top / lim);
            // Skips a band that rounds to no height. With h 20, fill 10, top 45 and lim 60,
            // top_fill is 15, and rows 5 to 9 are drawn directly above the filling.
            if (top_fill > fill) {
                graphics->PushState();
                graphics->SetColor(Kiln::Color(255, 255, 255, 125));
                // Tints the picture with the half-transparent white set above; the push and pop
                // keep both settings from reaching later drawing.
                graphics->SetColorizeImages(true);
                graphics->DrawImage_src(progress_image.get(), bar_x, bar_y + h - top_fill,
                                        Kiln::Rect(0, h - top_fill, w, top_fill - fill));
                graphics->PopState();
            }
        }
        // Happens when max_value is above both the limit and the base; the lines then run along
        // the right edge of the filling over its full height.
        if (scale > lim) {
            draw_max_lines(graphics, bar_x + w, bar_y, h);
            // The label stands beside the bar, so it shows when it fits
            // within the control to the bar's right.
            draw_max_label(graphics, bar_x + w, bar_y + h / 2, bar_x + w, dimensions().width);
        }
        if (impl_->playing)
            impl_->animation2.render(*graphics);
    }
    // Outside the scale test, so the text and zone outline appear even for a bar whose limits are
    // zero.
    if (design_mode()) {
        draw_design_text(graphics, lim);
        if (impl_->draw_tooltip_zone) {
            graphics->PushState();
            graphics->SetColor(Kiln::Color(0, 255, 0, 255));
            // Uses the zone position as it is, in the control's own coordinates, whereas
            // in_tooltip_zone adds the absolute position because it is given absolute points.
            graphics->DrawRect(impl_->zone_position.x, impl_->zone_position.y,
                               impl_->zone_dimensions.width - 1, impl_->zone_dimensions.height - 1);
            graphics->PopState();
        }
    }
}

} // namespace orvel::kiln_game::ash_hollow
