/*
 * Builds the altar's tooltip from the skin's text and the design's properties, attaches it by an
 * action and returns it. The title is laid out and measured first, then the tooltip gets its
 * frame, content and position, and only the finished control is dispatched.
 */
#include "sun_vale/home/AltarTooltip.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<orvel::kiln::Tooltip> show_altar_tooltip(RenderableSceneObject& owner)
{
    logic::BaseScene* town = owner.scene();
    // Without a scene there are no resources for the font, so the caller gets an empty pointer.
    if (!town)
        return {};
    const std::string info_path = game_screen_path("game") + "/altar_info";
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    // A missing skin gives an empty title, and the tooltip is still built.
    content->add_spot(boost::make_shared<gui::TextButtonSpot>(
                          skin ? skin->text("root/common/tooltips/@altar") : std::wstring(), info_path + "/title",
                          "common_property_manager_id",
                          gui::make_game_resources_font_loader(game_resources(*town)), true),
                      0);
    const orvel::math::Point2<int> top_left = content->spots_top_left();
    const orvel::math::Point2<int> bottom_right = content->spots_bottom_right();
    // The content takes its size from the bounds of its spots: corners (2, 3) and (102, 23) give
    // 100 by 20.
    content->set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
    orvel::kiln::KilnPropertyHolder design("root/common/tooltips/info", "common_property_manager_id");
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>("root/common/tooltips/info", "common_property_manager_id");
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(owner);
    const std::string frame = design.value("frame_image", std::string());
    // Without scene resources the frame is set to a null image.
    tooltip->set_frame_image(resources ? resources->image(frame) : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    orvel::kiln::KilnPropertyHolder info(info_path, "common_property_manager_id");
    const auto offset = info.value<orvel::math::Point2<int>>("offset", orvel::math::Point2<int>(0, 0));
    // An altar at (400, 300) with offset (10, -20) puts the tooltip at (410, 280). Both are read
    // once here, so the tooltip does not follow a later change of either.
    tooltip->set_position({owner.position().x + offset.x, owner.position().y + offset.y});
    // The event carries a bare pointer, so the caller has to keep the returned shared pointer for
    // as long as the control is attached. Without a dispatcher the tooltip is returned unattached.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(owner))
        dispatcher->dispatch(AttachControlEvent(tooltip.get(), 2, 3));
    return tooltip;
}

} // namespace orvel::kiln_game::sun_vale
