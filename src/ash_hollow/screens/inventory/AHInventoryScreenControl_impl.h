/*
 * Keeps the window's pictures, layout values and cells together with the tooltip on show and the
 * hovered item. The tooltip code reads the cells to find where an item is drawn, then puts its
 * tooltip on the overlay, a control made along with this struct.
 */
#pragma once
// The inventory screen's state, shared by its grid and its tooltips.
#include "ash_hollow/screens/inventory/AHInventoryScreenControl.h"

#include "game/gui/renderables/Arranger.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/make_shared.hpp>

#include <map>

namespace Kiln {
class Font;
class Image;
} // namespace Kiln
namespace orvel::kiln_game::sun_vale {
class InventoryIndexRenderable;
class SceneObjectRenderableInterface;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AHInterfaceSceneObject;

inline const std::string inventory_manager_id = "common_property_manager_id";

struct AHInventoryScreenControl::Impl
{
    Impl(AHInventoryScreenControl& owner, sun_vale::Scene& town);

    sun_vale::InventorySceneObject* inventory() const;
    AHInterfaceSceneObject* interface() const;

    sun_vale::Scene* scene;
    boost::shared_ptr<Kiln::Image> background;
    orvel::math::Point2<int> back_position{0, 0};
    orvel::math::Point2<int> close_mask_position{0, 0};
    // Bottom centre for the tooltip of an item that has no cell: at (512, 100) a tooltip of 200 by
    // 60 stands at (412, 40).
    orvel::math::Point2<int> tooltip_anchor{512, 100};
    RenderableLayers layers;
    gui::ColumnArranger arranger;
    // Keyed by the item's address, which keeps no item alive; two items of one name still have
    // separate cells.
    std::map<const sun_vale::InventoryItemSceneObject*, boost::shared_ptr<sun_vale::SceneObjectRenderableInterface>>
        cells;
    std::vector<boost::shared_ptr<sun_vale::InventoryIndexRenderable>> labels;
    orvel::math::Point2<int> items_rect_pos{100, 100};
    orvel::math::Dimensions2<int> items_rect_dim{440, 280};
    int columns = 3;
    Kiln::Font* index_font = nullptr;
    Kiln::Color index_color{255, 255, 255};
    orvel::math::Vector2<int> index_offset{0, 0};
    orvel::kiln::PropertyControlHolder layout;
    orvel::kiln::KilnPropertyHolder language;
    // Holds the tooltip for the overlay, which is handed a bare pointer: detach it before letting
    // go of it here.
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;
    boost::shared_ptr<orvel::kiln::Control> overlay = boost::make_shared<orvel::kiln::Control>();
    boost::shared_ptr<sun_vale::InventoryItemSceneObject> hovered;
    boost::shared_ptr<Kiln::Image> close_mask;
};

} // namespace orvel::kiln_game::ash_hollow
