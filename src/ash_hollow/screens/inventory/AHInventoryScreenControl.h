#pragma once
// orvel::kiln_game::ash_hollow::AHInventoryScreenControl: the second layer's
// inventory window, after the first layer's SVInventoryScreenControl
// (sun_vale/home/SVInventoryScreenControl.h). One cell per inventory slot,
// the slot's last item's picture, in a grid of "items_columns" columns
// (below one counts as one) inside "items_rect_pos" / "items_rect_dim", the
// last row and the block centred, with the count from two items up. The
// goods slot with two or more goods shows "inventory_items/goods" and, when
// hovered, a grid of the goods by the cursor; another hovered cell shows
// the item's name and effect lines over the cell (its bottom centre on the
// cell's top centre, kept on the screen; at "tooltip_info_rt_pos" for an
// item without a cell) and previews
// the hero's morale and magic units after its use on the HUD's bars. A
// press on a cell uses the item; a press outside the background picture
// (or anywhere without one) or on the close mask's opaque black pixel
// closes the screen ("close_screen"). Every event is taken but cursor
// events over the in-game interface. Layout "root/gui/game_screens/
// inventory" (common properties; the count's font and colour in the
// language properties), tooltips "root/gui/inventory-screen". Main thread
// only.
#include "sun_vale/home/InventoryScreenControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::sun_vale {
class InventoryItemSceneObject;
class InventorySceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AHInventoryScreenControl : public sun_vale::InventoryScreenControl
{
public:
    explicit AHInventoryScreenControl(sun_vale::Scene& scene);
    ~AHInventoryScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void refresh_items() override;

    void set_index_font(const std::string& name);
    // The item whose cell holds the point (control coordinates); the first
    // slot in inventory order wins where cells overlap.
    boost::shared_ptr<sun_vale::InventoryItemSceneObject> item_at(const orvel::math::Point2<int>& point) const;
    // Whether the screen point falls on the close mask's 0xFF000000 pixel.
    bool close_mask_hit(const orvel::math::Point2<int>& point) const;
    unsigned goods_count() const;
    // The hovered item's tooltip (or the goods grid), replacing the shown one.
    void show_tooltip(const boost::shared_ptr<sun_vale::InventoryItemSceneObject>& item,
                      const orvel::math::Point2<int>& point);

    // Where the slot's cell stands; (0, 0) for an item not shown.
    orvel::math::Point2<int> cell_position(const sun_vale::InventoryItemSceneObject* item) const;
    struct Label
    {
        std::wstring text;
        orvel::math::Point2<int> position;
    };
    // The count labels, in inventory order.
    std::vector<Label> labels() const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& shown_tooltip() const;
    const boost::shared_ptr<sun_vale::InventoryItemSceneObject>& hovered_item() const;
    // Where the window's picture stands in the control, and its size (none
    // without the picture): the screen spans the game area, the picture in
    // its middle.
    orvel::math::Point2<int> picture_position() const;
    orvel::math::Dimensions2<int> picture_dimensions() const;

    struct Impl;

private:
    void close();
    void clear_tooltip();
    void show_goods_tooltip(const orvel::math::Point2<int>& point);
    void show_item_tooltip(const sun_vale::InventoryItemSceneObject& item);
    void show_framed(const boost::shared_ptr<orvel::kiln::Control>& content, const orvel::math::Point2<int>& at,
                     bool by_cursor);

    std::unique_ptr<Impl> impl_;
};

boost::shared_ptr<sun_vale::InventoryScreenControl> make_inventory_screen(sun_vale::InventorySceneObject& inventory,
                                                                          sun_vale::Scene* scene);

} // namespace orvel::kiln_game::ash_hollow
