#pragma once
// What the second layer's two kinds of stat bar share (the picture bars of
// the interface: InterfaceStatValueControl for magic and morale,
// InterfaceTimeUnitsStatValueControl for time units): the values the
// interface control writes, the slide towards the target at 25 units a
// second, the maximum label, the substitute pictures for missing ones and
// the hover tooltip with the rounded value and maximum, built from the
// design "root/common/tooltips/tooltip" (its frame captured once) and shown
// as a renderable while the cursor rests on the bar's tooltip zone and no
// dialog is open. The first layer's bar (sun_vale/hud/InterfaceStatValueControl.h)
// draws sideways; these fill upwards, so only the rules are alike.
// Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::sun_vale {
class SceneResourcesObject;
class SpotsPanelRenderable;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class InterfaceStatBar : public orvel::kiln::Control
{
public:
    ~InterfaceStatBar() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    // The slide, then (while a tooltip shows) its text for the rounded value.
    virtual void update(float seconds);

    // Written by the interface control every frame.
    float value = 0;
    float preview = 0;
    float target = 0;
    float limit = 0;
    bool target_pending = false;
    bool preview_visible = false;

    const std::string& name() const { return name_; }
    // The end of the filling in bar coordinates, written by each draw.
    const orvel::math::Point2<int>& value_point() const { return value_point_; }
    // The bar's icon point relative to the bar ("icon_pos", live).
    const orvel::math::Point2<int>& icon_pos() const { return icon_pos_; }
    bool left_oriented() const { return left_oriented_; }
    const boost::shared_ptr<sun_vale::SpotsPanelRenderable>& tooltip_renderable() const { return tooltip_; }
    int tooltip_value() const { return tooltip_value_; }
    // Whether the last draw showed the maximum label.
    bool max_label_drawn() const { return max_label_drawn_; }

    // x rounded to the nearest integer, halves away from zero.
    static int nearest(float x);

protected:
    // The node is base_path + "/" + name, widened.
    InterfaceStatBar(const std::string& base_path, const std::string& name,
                     const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources,
                     const std::string& manager_id);

    // Whether an absolute point lies in the bar's tooltip zone.
    virtual bool in_tooltip_zone(const orvel::math::Point2<int>& point) = 0;

    // What a draw shows: the filled value (value, preview or target, the
    // lowest that shows), the hero's maximum at least that, and the full
    // scale at least that.
    struct Scale
    {
        float base = 0, lim = 0, scale = 0;
    };
    // Starts a draw: the label counts as not shown until drawn.
    Scale begin_draw();
    // The filling's size and top-left corner.
    struct Bar
    {
        int w = 0, h = 0, x = 0, y = 0;
    };
    // Draws the frame and places the filling by the anchor and the offset.
    Bar draw_frame(Kiln::Graphics* graphics);
    // Whether a band shows and its top value; `target_band` tells a band up to the target.
    bool band_top(float& top, bool& target_band) const;
    void draw_max_lines(Kiln::Graphics* graphics, int x, int top, int height);
    // Draws the label at (x, y) when max_label_width + extent <= width.
    void draw_max_label(Kiln::Graphics* graphics, int x, int y, int extent, int width);
    // The bar's text in design mode: the shown value " / " lim.
    void draw_design_text(Kiln::Graphics* graphics, float lim);
    // The scene resource named by the node's property; empty for none.
    boost::shared_ptr<Kiln::Image> resource_image(const std::string& property);
    // A substitute for a missing picture.
    static boost::shared_ptr<Kiln::Image> filled_picture(int width, int height, const Kiln::Color& color);
    static bool design_mode();
    void hide_tooltip();
    orvel::kiln::PropertyControlHolder& holder();

    const std::string& node() const { return node_; }
    const std::string& manager_id() const { return manager_id_; }
    const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources() const { return resources_; }

    boost::shared_ptr<Kiln::Image> progress_image;
    boost::shared_ptr<Kiln::Image> progress_frame_image;
    orvel::math::Point2<int> value_point_{0, 0};
    Kiln::Color max_value_line_color{255, 255, 255, 255};
    orvel::math::Point2<int> progress_pos{0, 0};
    orvel::math::Vector2<int> progress_bar_offset{0, 0};
    float max_value = 0;
    bool max_label_drawn_ = false;

private:
    void rebuild_tooltip();

    boost::shared_ptr<sun_vale::SceneResourcesObject> resources_;
    std::string name_;
    std::string node_;
    std::string manager_id_;
    gui::SpotsPanel max_label_;
    int max_label_width_ = -1;
    int tooltip_value_ = -1;
    boost::shared_ptr<Kiln::Image> tooltip_frame_;
    boost::shared_ptr<sun_vale::SpotsPanelRenderable> tooltip_;
    orvel::math::Vector2<int> tooltip_offset_{0, 0};
    orvel::math::Point2<int> icon_pos_{0, 0};
    bool left_oriented_ = false;
    struct Holders;
    std::unique_ptr<Holders> holders_;
};

} // namespace orvel::kiln_game::ash_hollow
