#pragma once
// orvel::kiln::Tooltip: a control that shows another control (its content)
// inside a frame cut from one image into nine parts (corners, edges,
// centre) stretched around the content, drawn as one animation. Borders
// ("<path>/border") and paddings ("<path>/padding") are properties; the
// frame can be mirrored horizontally and vertically (a balloon whose tail
// points the other way). The screen system shows and hides it. Main thread
// only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "a3d/Math3D.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/widgets/TooltipHidden.h"

namespace Kiln {
class Image;
} // namespace Kiln

namespace orvel::kiln {

namespace a3d {
class Animation;
}

class Tooltip : public Control, public TooltipHidden
{
public:
    struct Part
    {
        float x = 0, y = 0, width = 0, height = 0;
    };
    enum PartIndex
    {
        left,
        top,
        right,
        bottom,
        left_top,
        right_top,
        left_bottom,
        right_bottom,
        center,
        part_count
    };

    Tooltip(const std::string& property_path, const std::string& property_manager_id);
    Tooltip(const std::string& property_path, const boost::shared_ptr<Control>& content,
            const std::string& property_manager_id);
    ~Tooltip() override;

    void on_draw(Kiln::Graphics* graphics) override;
    // The screen system took it down; nothing here.
    void on_hidden() override;

    // Attaches the control as a child and fits the tooltip around it.
    void set_content(const boost::shared_ptr<Control>& content);
    Control* content() const;
    void set_frame_image(const boost::shared_ptr<Kiln::Image>& image);
    // Shifts every later placement of the tooltip (the screen system puts
    // it by the cursor) by the offset.
    void set_offset(const orvel::math::Vector2<int>& offset) { offset_ = offset; }
    const orvel::math::Vector2<int>& offset() const { return offset_; }
    void flip_horizontally();
    void flip_vertically();
    orvel::math::Dimensions2<int> needed_dimensions() const;

    // For inspection: the cut parts, the frame animation, the mirror matrix,
    // the paddings (left, top, right, bottom) and the borders.
    const Part& part(PartIndex index) const;
    const boost::shared_ptr<a3d::Animation>& frame() const;
    const orvel::math::Matrix4& mirror_matrix() const;
    std::array<int, 4> padding() const;
    std::array<float, 4> border() const;
    void update_layout();

    void correct_position(orvel::math::Point2<int>& position) override;

private:
    void build_parts_();
    void fit_to_content_();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    orvel::math::Point2<int> content_position_{0, 0};
    orvel::math::Dimensions2<int> content_dimensions_{0, 0};
    orvel::math::Vector2<int> offset_{0, 0};
};

} // namespace orvel::kiln
