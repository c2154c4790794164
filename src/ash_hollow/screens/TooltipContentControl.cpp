/*
 * Collects child controls at given offsets and resizes itself after each addition to reach the
 * furthest right and bottom edges. Text spot props are not controls, so add_text_spot wraps them
 * and passes them on to add_control. The separate make_info_tooltip puts a finished content
 * control into a framed tooltip.
 */
#include "ash_hollow/screens/TooltipContentControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>

namespace orvel::kiln_game::ash_hollow {

namespace {

// A text spot prop as a child control: the prop's timed text runs with the
// control's updates and its spot draws at the control's origin.
class TextSpotPropControl : public orvel::kiln::Control
{
public:
    explicit TextSpotPropControl(const boost::shared_ptr<orvel::kiln::TextSpotProp>& prop) : prop_(prop) {}

    void on_update(float seconds) override { prop_->update_typing(seconds); }
    void on_draw(Kiln::Graphics* graphics) override
    {
        if (graphics && prop_->spot())
            prop_->spot()->draw(*graphics);
    }

private:
    boost::shared_ptr<orvel::kiln::TextSpotProp> prop_;
};

} // namespace

TooltipContentControl::TooltipContentControl() = default;

TooltipContentControl::~TooltipContentControl() = default;

void TooltipContentControl::on_update(float seconds)
{
    Control::on_update(seconds);
}

void TooltipContentControl::on_draw(Kiln::Graphics*) {}

// The offset is added to the position the child already has: a child at (5, 5) with the offset
// (10, 0) lands at (15, 5). A null child is ignored. The size is worked out only here, so moving a
// child later does not change it.
void TooltipContentControl::add_control(const orvel::math::Vector2<int>& offset,
                                        const boost::shared_ptr<orvel::kiln::Control>& child)
{
    if (!child)
        return;
    const orvel::math::Point2<int> at = child->position();
    child->set_position({at.x + offset.x, at.y + offset.y});
    // The list shares ownership of the child, while attach gets only a raw pointer.
    children_.push_back(child);
    attach(child.get());
    set_dimensions(children_extent(children_));
}

void TooltipContentControl::add_text_spot(const orvel::math::Vector2<int>& offset,
                                          const boost::shared_ptr<orvel::kiln::TextSpotProp>& prop)
{
    if (!prop || !prop->spot())
        return;
    orvel::kiln::TextSpot& spot = *prop->spot();
    auto wrapper = boost::make_shared<TextSpotPropControl>(prop);
    wrapper->set_dimensions(spot.dimensions());
    // The spot's own place moves into the wrapper and must be read before the spot is set to (0,
    // 0), or it would be lost. A spot at (4, 6) with the offset (10, 20) gives a wrapper at (14,
    // 26), so add_control gets no further offset.
    wrapper->set_position({spot.rectangle().mX + offset.x, spot.rectangle().mY + offset.y});
    spot.set_position({0, 0});
    add_control({0, 0}, wrapper);
}

orvel::math::Dimensions2<int> TooltipContentControl::children_extent(const Children& children)
{
    // Starting at INT_MIN lets children at negative positions count. An empty list returns these
    // start values; add_control calls this only after adding a child. Children of 40x10 at (0, 0)
    // and 20x20 at (30, 5) give 50x25.
    int width = INT_MIN;
    int height = INT_MIN;
    for (const auto& child : children) {
        const orvel::math::Point2<int> at = child->position();
        const orvel::math::Dimensions2<int> size = child->dimensions();
        width = std::max(width, at.x + size.width);
        height = std::max(height, at.y + size.height);
    }
    return {width, height};
}

// One design path supplies both the tooltip's properties and the name of its frame picture; the
// scene is used only to look that picture up.
boost::shared_ptr<orvel::kiln::Tooltip>
make_info_tooltip(const boost::shared_ptr<orvel::kiln::Control>& content, const logic::BaseScene& scene)
{
    const std::string path = "root/common/tooltips/info";
    orvel::kiln::KilnPropertyHolder holder(path, texts::common_property_manager_id);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(path, texts::common_property_manager_id);
    const std::string frame = holder.value("frame_image", std::string());
    tooltip->set_frame_image(scene_image(&scene, frame));
    tooltip->set_content(content);
    return tooltip;
}

} // namespace orvel::kiln_game::ash_hollow
