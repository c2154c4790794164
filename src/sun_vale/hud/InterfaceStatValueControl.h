#pragma once
// One stat bar of the in-game interface ("time_units", "magic_units" or
// "morale"): frame, the solid part up to the displayed value, a band at
// alpha 175 up to the value it moves to (or a previewed value), a double
// line and a "max" label at the hero's maximum when that is below the bar's
// "max_value", and the icon. The displayed value moves 25 units a second;
// a target set from outside holds the bar until it is reached or released.
// While the cursor is over it a hover text below it (centred in the window)
// shows the rounded value and maximum; it is rebuilt only when the rounded
// value changes. Missing skin images are replaced by generated ones. Main
// thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/hud/InterfaceControl.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class SceneResourcesObject;
class SpotsPanelRenderable;

class InterfaceControl::StatValueControl : public orvel::kiln::Control
{
public:
    StatValueControl(const std::string& skin_root, const std::string& name,
                     const boost::shared_ptr<SceneResourcesObject>& resources, const std::string& manager_id);
    ~StatValueControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // While held: displayed = value; otherwise the target, and with `snap`
    // the displayed value too. The maximum is taken either way.
    void set_value(float value, float maximum, bool snap);
    void update(float seconds);
    void set_preview(float value);
    void clear_preview();
    void set_target(float value);
    void release_target();

    const std::string& name() const { return name_; }
    float displayed() const { return displayed_; }
    float target() const { return target_; }
    float maximum() const { return maximum_; }
    float preview() const { return preview_; }
    bool preview_on() const { return preview_on_; }
    bool held() const { return hold_; }
    // Recorded by each draw: right end of the solid bar, bottom of the bar.
    const orvel::math::Point2<int>& bar_end() const { return bar_end_; }
    const orvel::math::Point2<int>& icon_pos() const { return icon_pos_; }
    const boost::shared_ptr<SpotsPanelRenderable>& hover_text() const { return tooltip_; }
    // The frame drawn behind the hover text's line.
    const boost::shared_ptr<Kiln::Image>& hover_back() const { return tooltip_back_; }
    int hover_value() const { return tooltip_value_; }

    // x rounded to the nearest integer, halves away from zero.
    static int nearest(float x);

private:
    void end_hover_text();
    void rebuild_hover_text();
    boost::shared_ptr<Kiln::Image> skin_image(const std::string& key);

    boost::shared_ptr<SceneResourcesObject> resources_;
    std::string name_;
    float displayed_ = 0;
    float preview_ = 0;
    float target_ = 0;
    float maximum_ = 0;
    bool hold_ = false;
    bool preview_on_ = false;
    boost::shared_ptr<Kiln::Image> progress_image_;
    boost::shared_ptr<Kiln::Image> progress_frame_image_;
    boost::shared_ptr<Kiln::Image> icon_image_;
    orvel::math::Point2<int> bar_end_{0, 0};
    Kiln::Color max_value_line_color_{255, 255, 255, 255};
    orvel::math::Point2<int> progress_pos_{0, 0};
    orvel::math::Vector2<int> progress_bar_offset_{0, 0};
    orvel::math::Point2<int> icon_pos_{0, 0};
    float absolute_max_ = 0;
    gui::SpotsPanel max_label_;
    int max_label_width_ = -1;
    orvel::kiln::PropertyControlHolder properties_;
    std::string manager_id_;
    int tooltip_value_ = -1;
    boost::shared_ptr<Kiln::Image> tooltip_back_;
    // The text size the back was framed around.
    orvel::math::Dimensions2<int> tooltip_back_content_{0, 0};
    boost::shared_ptr<SpotsPanelRenderable> tooltip_;
};

} // namespace orvel::kiln_game::sun_vale
