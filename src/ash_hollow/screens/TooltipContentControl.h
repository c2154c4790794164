#pragma once
// The content of the second layer's framed pop-ups: a container of child
// controls added one after another at offsets the caller computes. It draws
// nothing itself and takes the size from its origin to the farthest right
// and bottom edges of its children. make_info_tooltip is the one recipe by
// which the screens wrap a content in the framed "info" tooltip. Main
// thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln {
class TextSpotProp;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class TooltipContentControl : public orvel::kiln::Control
{
public:
    using Children = std::vector<boost::shared_ptr<orvel::kiln::Control>>;

    TooltipContentControl();
    ~TooltipContentControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Shifts the child by the offset, keeps and attaches it, then re-measures.
    void add_control(const orvel::math::Vector2<int>& offset,
                     const boost::shared_ptr<orvel::kiln::Control>& child);
    // Wraps the prop in a control placed where its design put the spot,
    // shifted by the offset; the spot itself moves to the wrapper's origin.
    void add_text_spot(const orvel::math::Vector2<int>& offset,
                       const boost::shared_ptr<orvel::kiln::TextSpotProp>& prop);

    const Children& children() const { return children_; }

    // The greatest right and bottom edges of the controls, each starting
    // from INT_MIN; children left of or above the origin do not widen it.
    static orvel::math::Dimensions2<int> children_extent(const Children& children);

private:
    Children children_;
};

// The framed tooltip of "root/common/tooltips/info" around the content, its
// frame the scene resource named by "frame_image". Placing and showing it
// are the caller's.
boost::shared_ptr<orvel::kiln::Tooltip>
make_info_tooltip(const boost::shared_ptr<orvel::kiln::Control>& content, const logic::BaseScene& scene);

} // namespace orvel::kiln_game::ash_hollow
