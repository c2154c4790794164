/*
 * Draws a vertical bar whose filling rises from the bottom, with a cap and a highlight riding on
 * its top edge. The constructor reads the pictures and offsets from the node's properties and
 * attaches a child control that alone decides where the tooltip applies. Each draw takes the
 * value, the maximum and the full scale from begin_draw, turns them into pixel sizes, and leaves
 * the value's screen point in value_point_.
 */
#include "ash_hollow/hud/panels/InterfaceTimeUnitsStatValueControl.h"

#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::ash_hollow {

struct InterfaceTimeUnitsStatValueControl::Impl
{
    Impl(const std::string& node, const std::string& manager)
        : zone_holder(&zone, node + "/tooltip_zone", manager)
    {
    }

    boost::shared_ptr<Kiln::Image> progress_top_image;
    boost::shared_ptr<Kiln::Image> lighting_image;
    orvel::math::Vector2<int> progress_top_offset{0, 0};
    orvel::math::Vector2<int> lighting_offset{0, 0};
    orvel::kiln::Control zone;
    // Keeps a pointer to zone, so it must stay declared after it: members are destroyed in reverse
    // order, and the holder is then gone before the control it serves.
    orvel::kiln::PropertyControlHolder zone_holder;
};

InterfaceTimeUnitsStatValueControl::InterfaceTimeUnitsStatValueControl(
    const std::string& base_path, const std::string& name,
    const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources, const std::string& manager_id)
    : InterfaceStatBar(base_path, name, resources, manager_id),
      impl_(std::make_unique<Impl>(node(), manager_id))
{
    using orvel::properties::make_value_updater;
    orvel::kiln::PropertyControlHolder& h = holder();
    impl_->progress_top_image = resource_image("progress_top_image");
    impl_->lighting_image = resource_image("lighting_image");
    impl_->progress_top_offset = h.value("progress_top_offset", impl_->progress_top_offset,
                                         make_value_updater(&impl_->progress_top_offset));
    impl_->lighting_offset =
        h.value("lighting_offset", impl_->lighting_offset, make_value_updater(&impl_->lighting_offset));
    // on_draw dereferences both pictures without a check, so a missing resource is replaced here
    // by a plain coloured square.
    if (!impl_->progress_top_image)
        impl_->progress_top_image = filled_picture(50, 50, Kiln::Color(255, 0, 0, 255));
    if (!impl_->lighting_image)
        impl_->lighting_image = filled_picture(100, 100, Kiln::Color(0, 255, 0, 255));
    attach(&impl_->zone);
}

InterfaceTimeUnitsStatValueControl::~InterfaceTimeUnitsStatValueControl()
{
    // impl_ is destroyed before the base class is, so the zone leaves its parent while both still
    // exist.
    impl_->zone.detach();
}

bool InterfaceTimeUnitsStatValueControl::in_tooltip_zone(const orvel::math::Point2<int>& point)
{
    return impl_->zone.inside(point);
}

void InterfaceTimeUnitsStatValueControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("StatValueControl::on_draw");
    const auto [base, lim, scale] = begin_draw();
    if (scale > 0) {
        const auto [w, h, bar_x, bar_y] = draw_frame(graphics);
        // A maximum of zero or less gives an empty bar instead of a division by zero.
        const float ratio = lim > 0 ? base / lim : 0.0f;
        const float k = lim / scale;
        // In a frame 200 high, value 25, maximum 50 and scale 100 give k 0.5, scaled_h 100 and
        // fill 50.
        const int scaled_w = nearest(static_cast<float>(w) * k);
        const int scaled_h = nearest(static_cast<float>(h) * k);
        const int fill = nearest(static_cast<float>(scaled_h) * ratio);
        // The source rectangle starts at the picture's top row, so the picture's upper edge
        // travels with the filling.
        graphics->DrawImage_src(progress_image.get(), bar_x, bar_y + h - fill, Kiln::Rect(0, 0, w, fill));
        value_point_ = {bar_x + nearest(static_cast<float>(scaled_w) * ratio), bar_y + h};
        float top = 0;
        bool target_band = false;
        // lim is tested first, so the division by it below is reached only with a positive
        // maximum.
        const bool band = lim > 0 && band_top(top, target_band);
        const Kiln::Color tint(255, 255, 255, band && !target_band ? 175 : 255);
        int top_y = bar_y + h - fill;
        if (band) {
            // With the same numbers a top of 35 gives top_fill 70 and a band 20 rows high above
            // the filling. A top at or below the value draws no band, yet the cap still moves to
            // it.
            const int top_fill = nearest(static_cast<float>(scaled_h) * top / lim);
            top_y = bar_y + h - top_fill;
            if (top_fill > fill) {
                graphics->PushState();
                graphics->SetColor(tint);
                graphics->SetColorizeImages(true);
                graphics->DrawImage_src(progress_image.get(), bar_x, top_y,
                                        Kiln::Rect(0, 0, w, top_fill - fill));
                graphics->PopState();
            }
        }
        const int cap_x = bar_x + impl_->progress_top_offset.x;
        const int cap_y = top_y - impl_->progress_top_image->GetHeight() + impl_->progress_top_offset.y;
        graphics->PushState();
        graphics->SetColor(tint);
        graphics->SetColorizeImages(true);
        graphics->DrawImage(impl_->progress_top_image.get(), cap_x, cap_y);
        graphics->PopState();
        // Drawn after PopState, so the tint of a preview does not reach the highlight. Its offset
        // counts from the cap's corner, not from the bar's.
        graphics->DrawImage(impl_->lighting_image.get(), cap_x + impl_->lighting_offset.x,
                            cap_y + impl_->lighting_offset.y);
        if (scale > lim)
            draw_max_lines(graphics, bar_x + scaled_w, bar_y, h);
        draw_max_label(graphics, bar_x + scaled_w, bar_y + h / 2, scaled_w, w);
    }
    if (design_mode())
        draw_design_text(graphics, lim);
}

} // namespace orvel::kiln_game::ash_hollow
