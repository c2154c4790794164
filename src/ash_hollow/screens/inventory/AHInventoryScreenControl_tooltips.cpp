/*
 * Builds the inventory's two kinds of tooltip and places them. An item's name and effect lines, or
 * a grid of goods buttons, are gathered in a content control, which a shared step then frames,
 * positions and attaches to the overlay in place of the last one. The item path also sets the HUD
 * preview, while the goods path does not.
 */
#include "ash_hollow/screens/inventory/AHInventoryScreenControl.h"

#include "ash_hollow/screens/TextMarkupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/inventory/AHInventoryScreenControl_impl.h"
#include "ash_hollow/screens/inventory/InventoryItemEffects.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/MathUtils.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include "sun_vale/screens/PanelKit.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

using orvel::math::Dimensions2;
using orvel::math::Point2;

namespace {

const std::string tooltip_root = "root/gui/inventory-screen";
const std::string tooltip_design = "root/common/tooltips/inventory";
// The goods grid keeps clear of the HUD's bottom bar.
constexpr int goods_bottom_margin = 75;

std::wstring item_title(const std::string& name)
{
    return sun_vale::screen_text("root/goods_names_tooltips/@" + name);
}

} // namespace

// Detaches before the reset, because the overlay was given a bare pointer and the reset may
// destroy the tooltip. The HUD preview is left as it is.
void AHInventoryScreenControl::clear_tooltip()
{
    if (impl_->tooltip)
        impl_->tooltip->detach();
    impl_->tooltip.reset();
    impl_->hovered.reset();
}

// A null item changes nothing, so a tooltip already shown stays until clear_tooltip. A single good
// gets the plain item tooltip; the grid starts at two. The hovered item is not recorded here.
void AHInventoryScreenControl::show_tooltip(const boost::shared_ptr<sun_vale::InventoryItemSceneObject>& item,
                                            const Point2<int>& point)
{
    if (!item)
        return;
    if (item->slot_name == "goods" && goods_count() >= 2)
        show_goods_tooltip(point);
    else
        show_item_tooltip(*item);
}

void AHInventoryScreenControl::show_item_tooltip(const sun_vale::InventoryItemSceneObject& item)
{
    const sun_vale::Scene& scene = *impl_->scene;
    const std::string path = tooltip_root + "/tooltip";
    orvel::kiln::KilnPropertyHolder design(path, inventory_manager_id);
    const int step = design.int_value("skills_offset_y", 20);
    auto content = boost::make_shared<TooltipContentControl>();
    content->add_control({0, 0}, make_text_markup(scene, path + "/text", item_title(item.name)));
    int y = step;
    // The title takes y 0 and each effect stands one step below the last: with the fallback step
    // of 20, two effects stand at 20 and 40. The number is rounded to a whole one, so a line may
    // differ slightly from the unrounded preview.
    for (const ItemEffect& effect : item_use_effects(item, scene)) {
        orvel::TextParams params;
        params.set_text(L"%value%", std::to_wstring(orvel::math::round_to_int(effect.value)));
        const std::wstring line =
            sun_vale::screen_text("root/common/@goods_skills_" + effect.stat + "_desc", params);
        content->add_control({0, y}, make_text_markup(scene, path + "/" + effect.stat + "/text", line));
        y += step;
    }
    // Over the hovered cell, so that the name stands by its picture; an item
    // without a cell (none is hovered so) keeps the design's anchor.
    Point2<int> anchor = impl_->tooltip_anchor;
    if (const auto cell = impl_->cells.find(&item); cell != impl_->cells.end()) {
        // The top middle of the cell: a cell at (100, 200) that is 80 wide gives the anchor (140,
        // 200).
        const Point2<int> corner = cell->second->position();
        anchor = {corner.x + cell->second->dimensions().width / 2, corner.y};
    }
    show_framed(content, anchor, false);
    preview_item_effects(item, scene);
}

void AHInventoryScreenControl::show_goods_tooltip(const Point2<int>& point)
{
    const sun_vale::Scene& scene = *impl_->scene;
    const std::string path = tooltip_root + "/tooltip_goods";
    orvel::kiln::KilnPropertyHolder design(path, inventory_manager_id);
    const int dy = design.int_value("dy", 20);
    const int dx = design.int_value("dx", 20);
    // The grid's columns divide the goods: none would divide by zero.
    const int columns = std::max(design.int_value("n_cols", 2), 1);
    const bool icons = design.bool_value("icons_enabled", true);

    std::vector<boost::shared_ptr<sun_vale::InventoryItemSceneObject>> goods;
    if (const sun_vale::InventorySceneObject* inventory = impl_->inventory()) {
        // Cut to the number of references written, then locked, as the references are weak: an
        // item already gone is left out of the grid.
        std::vector<sun_vale::InventorySceneObject::ItemRef> refs(goods_count());
        refs.resize(inventory->slot_items("goods", refs.data(), static_cast<unsigned>(refs.size())));
        for (const auto& ref : refs)
            if (const auto item = ref.lock())
                goods.push_back(item);
    }
    const auto fonts = gui::make_game_resources_font_loader(sun_vale::game_resources(scene));
    const std::string title_path = path + "/button/title";
    const auto title_width = [&](const std::string& name) {
        const auto spot = gui::make_text_button_spot(item_title(name), title_path, inventory_manager_id, fonts);
        return spot ? spot->dimensions(gui::ButtonWithSpots::State::normal).width : 0;
    };
    // Widths are measured for all the goods before a button is made, because a column's first
    // button fixes the size for the whole column. With two columns and titles 60, 90 and 80 wide,
    // goods 0 and 2 share a column, and the widest are 80 and 90.
    std::vector<int> widest(static_cast<std::size_t>(columns), 0);
    for (std::size_t i = 0; i < goods.size(); ++i) {
        int& column = widest[i % static_cast<std::size_t>(columns)];
        column = std::max(column, title_width(goods[i]->name));
    }

    auto content = boost::make_shared<TooltipContentControl>();
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = scene.scene_resources;
    std::vector<Dimensions2<int>> sizes(static_cast<std::size_t>(columns), Dimensions2<int>(0, 0));
    Point2<int> cursor(0, 0);
    for (std::size_t i = 0; i < goods.size(); ++i) {
        const std::size_t column = i % static_cast<std::size_t>(columns);
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        // A good without a picture still gets its button, with the title alone.
        if (icons && resources)
            if (const auto image = resources->image("inventory_items/" + goods[i]->name))
                button->add_spot(gui::make_image_button_spot(image, image, image, image, path + "/button/icon",
                                                             inventory_manager_id, {}),
                                 0);
        const auto title = gui::make_text_button_spot(item_title(goods[i]->name), title_path,
                                                      inventory_manager_id, fonts);
        button->add_spot(title, 0);
        Dimensions2<int>& size = sizes[column];
        // Worked out from the column's first button and then reused: the title's own width is
        // swapped for the column's widest. A corner at x 100 with a title of 60 and a widest of 80
        // gives 100 + 80 - 60 = 120.
        if (size.width <= 0 || size.height <= 0) {
            const Point2<int> corner = button->spots_bottom_right();
            const int own = title ? title->dimensions(gui::ButtonWithSpots::State::normal).width : 0;
            size = {corner.x + widest[column] - own, corner.y};
        }
        button->set_position(cursor);
        button->set_dimensions(size);
        content->add_control({0, 0}, button);
        // The last column wraps to x 0 and moves down by its own height plus dy; the others move
        // right.
        if (static_cast<int>(column) < columns - 1) {
            cursor.x += size.width + dx;
        } else {
            cursor.x = 0;
            cursor.y += size.height + dy;
        }
    }
    show_framed(content, point, true);
}

void AHInventoryScreenControl::show_framed(const boost::shared_ptr<orvel::kiln::Control>& content,
                                           const Point2<int>& at, bool by_cursor)
{
    const sun_vale::Scene& scene = *impl_->scene;
    orvel::kiln::KilnPropertyHolder design(tooltip_design, inventory_manager_id);
    const std::string frame = design.value("frame_image", std::string());
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(tooltip_design, inventory_manager_id);
    tooltip->set_frame_image(scene.scene_resources && !frame.empty() ? scene.scene_resources->image(frame)
                                                                     : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    // Read only after the frame and the content are set, as the place below is worked out from it.
    const Dimensions2<int> size = tooltip->dimensions();
    Point2<int> place;
    if (by_cursor) {
        // Starts at the point and is pushed back where it would overrun: on a screen of 1024 by
        // 768 a grid of 200 by 100 at (900, 650) moves to (824, 593).
        const Dimensions2<int> screen = gui::app_effective_size();
        place.x = at.x + size.width > screen.width ? screen.width - size.width : at.x;
        const int bottom = screen.height - goods_bottom_margin;
        place.y = at.y + size.height > bottom ? bottom - size.height : at.y;
    } else {
        // Kept on the screen: a cell by the window's edge gets its tooltip
        // beside the edge, not cut by it.
        const Dimensions2<int> screen = gui::app_effective_size();
        // The inner max keeps the upper bound from falling below 0 for a tooltip wider than the
        // screen, which std::clamp does not allow. An anchor at x 20 with a width of 200 gives
        // -80, raised to 0.
        place.x = std::clamp(at.x - size.width / 2, 0, std::max(screen.width - size.width, 0));
        place.y = std::max(at.y - size.height, 0);
    }
    if (impl_->tooltip)
        impl_->tooltip->detach();
    impl_->tooltip = tooltip;
    tooltip->set_position(place);
    impl_->overlay->attach(tooltip.get());
}

} // namespace orvel::kiln_game::ash_hollow
