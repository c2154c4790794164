// The duel preparation screen's goods: the grid of bought goods that carry a
// duel defence, the two slots of the items taken into the duel and the goods
// tooltip beside them.
#include "sun_vale/info/PrepareDuelScreenControl.h"

#include "game/gui/spots/ImageButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/GoodsTooltip.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const prepare_items_manager = "common_property_manager_id";

// An empty slot matches no goods, so callers may pass either slot without testing it first.
bool prepare_same_item(const PrepareDuelScreenControl::SelectedItemPtr& slot, const std::string& group,
                       const std::string& name)
{
    return slot && slot->group == group && slot->name == name;
}

// Yields a null image when the scene has no resources object.
boost::shared_ptr<Kiln::Image> prepare_goods_icon(const Scene& scene, const std::string& name)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

} // namespace

// Builds the names of the four button states from the item: group "a" and name "b" give
// gui/icons/goods/a/b_normal, then _active, _selected and _disabled. It dereferences scene_, so
// both callers reach it only after they have found a scene.
void PrepareDuelScreenControl::add_icon_spot(gui::ButtonWithSpots& button, const std::string& path,
                                             const std::string& group, const std::string& name)
{
    const std::string icon = "gui/icons/goods/" + group + "/" + name;
    button.add_spot(gui::make_image_button_spot(prepare_goods_icon(*scene_, icon + "_normal"),
                                                prepare_goods_icon(*scene_, icon + "_active"),
                                                prepare_goods_icon(*scene_, icon + "_selected"),
                                                prepare_goods_icon(*scene_, icon + "_disabled"), path,
                                                prepare_items_manager, scene_image_loader(*scene_)),
                    0);
}

// Rebuilds the whole grid from the goods and the two slots. It destroys the listed buttons, so it
// must not run from a listed button's own callback; select_item and unselect_item only raise
// items_changed_ for that reason. items_holder_ must already be set.
void PrepareDuelScreenControl::recreate_item_buttons()
{
    // The hovered entry's button may go: the tooltip is found again at the
    // next cursor move.
    item_buttons_.clear();
    const std::string items_path = design_path() + "/items";
    const orvel::math::Vector2<int> offset =
        items_holder_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    int cols = read_int(*items_holder_, "cols", 2);
    // The column count divides the index below, so zero or a negative value from the design falls
    // back to one column.
    if (cols <= 0)
        cols = 1;
    const orvel::math::Point2<int> first =
        items_holder_->value("first_position", orvel::math::Point2<int>(0, 0));
    const GoodsSceneObject* goods = scene_ ? scene_->goods.get() : nullptr;
    orvel::math::Point2<int> extent(0, 0);
    if (goods) {
        const std::string design = items_path + "/button_common";
        const auto images = scene_image_loader(*scene_);
        for (const std::string& group : goods->group_names())
            for (unsigned i = 0; i < goods->group_item_count(group); ++i) {
                const GoodsSceneObject::GoodsPtr item = goods->item_at(group, i);
                // Goods without a defence are left out, and so are those lying in a slot: a chosen
                // item leaves the grid and comes back when its slot is freed.
                if (!item || !goods->contains(group, item->name) || item->defence.empty() ||
                    prepare_same_item(first_selected_item_, group, item->name) ||
                    prepare_same_item(second_selected_item_, group, item->name))
                    continue;
                // Counts the buttons accepted so far rather than the goods index, so skipped goods
                // leave no holes in the grid.
                const int n = static_cast<int>(item_buttons_.size());
                auto button = boost::make_shared<gui::ButtonWithSpots>();
                button->add_spot(gui::make_image_button_spot(design + "/back", prepare_items_manager, images),
                                 0);
                // The size is taken while the button has only its back, so the icon added next
                // does not decide the cell's size.
                const orvel::math::Point2<int> corner = button->spots_bottom_right();
                button->set_dimensions({corner.x, corner.y});
                add_icon_spot(*button, design + "/icon", group, item->name);
                const std::string name = item->name;
                // The group and name are captured by value, because the press comes long after the
                // loop's own variables are gone.
                button->set_callback([this, group, name] { select_item(group, name); });
                button->enable_hand_cursor();
                const orvel::math::Dimensions2<int> size = button->dimensions();
                // Fills row by row: with 2 columns, n = 3 gives column 1 and row 1, one step right
                // and one step down from the first position.
                button->set_position({first.x + (n % cols) * (size.width + offset.x),
                                      first.y + (n / cols) * (size.height + offset.y)});
                // Tracks the furthest right and bottom edges, which become the size of the content
                // below; with no buttons it stays 0 by 0.
                extent.x = std::max(extent.x, button->position().x + size.width);
                extent.y = std::max(extent.y, button->position().y + size.height);
                content_.attach(button.get());
                // The content was given a bare pointer, so this entry is what keeps the button
                // alive.
                item_buttons_.push_back({group, name, button});
            }
    }
    content_.set_dimensions({extent.x, extent.y});
    // The picture stays when the grid is empty only because its goods have moved into the slots.
    if (item_buttons_.empty() && !first_selected_item_ && !second_selected_item_)
        items_picture_.set_visible(false);
}

void PrepareDuelScreenControl::recreate_selected_item_buttons()
{
    // Holds references to the members, so one loop body can serve both slots; it must not outlive
    // this call.
    struct Slot
    {
        gui::ButtonWithSpots& button;
        const SelectedItemPtr& item;
        const char* node;
    };
    for (const Slot& slot : {Slot{first_selected_button_, first_selected_item_, "/selected_item_1"},
                             Slot{second_selected_button_, second_selected_item_, "/selected_item_2"}}) {
        // The buttons are members reused on every call, so the old spots go first or they would
        // pile up.
        slot.button.remove_spots();
        const std::string path = design_path() + slot.node;
        if (!scene_) {
            slot.button.set_callback({});
            continue;
        }
        slot.button.add_spot(
            gui::make_image_button_spot(path + "/back", prepare_items_manager, scene_image_loader(*scene_)),
            0);
        if (slot.item) {
            add_icon_spot(slot.button, path + "/icon", slot.item->group, slot.item->name);
            // The callback does not keep the item alive, and a press for an item already gone is
            // ignored by unselect_item.
            const boost::weak_ptr<SelectedItemData> weak = slot.item;
            // The press replaces this very callback: nothing of it is read
            // after the call.
            slot.button.set_callback([this, weak] {
                const boost::weak_ptr<SelectedItemData> pressed = weak;
                unselect_item(pressed);
            });
        } else {
            // Drops the callback left by the item that was in this slot before.
            slot.button.set_callback({});
        }
    }
}

// Fills the first free slot and ignores the press when both are taken or the item is already in
// the first. The second slot is used only while the first is full, a rule unselect_item keeps too.
void PrepareDuelScreenControl::select_item(const std::string& group, const std::string& name)
{
    SelectedItemPtr* target = &first_selected_item_;
    if (first_selected_item_) {
        if (second_selected_item_ || prepare_same_item(first_selected_item_, group, name))
            return;
        target = &second_selected_item_;
    }
    *target = boost::make_shared<SelectedItemData>(SelectedItemData{group, name});
    recreate_selected_item_buttons();
    items_changed_ = true;
}

// Freeing the first slot moves the second item up: A and B with A removed leaves B in the first
// slot and the second empty.
void PrepareDuelScreenControl::unselect_item(const boost::weak_ptr<SelectedItemData>& item)
{
    // Locking keeps the record alive while the slots that own it are reassigned. Slots are
    // compared by record identity, not by group and name.
    const SelectedItemPtr record = item.lock();
    if (!record)
        return;
    if (record == first_selected_item_) {
        first_selected_item_ = second_selected_item_;
        second_selected_item_.reset();
    } else if (record == second_selected_item_) {
        second_selected_item_.reset();
    }
    recreate_selected_item_buttons();
    items_changed_ = true;
}

void PrepareDuelScreenControl::drop_tooltip()
{
    hovered_goods_item_ = nullptr;
    hovered_record_.reset();
    tooltip_.reset();
}

// Looks under the point in the slots first, then in the grid, and resolves the hit to its goods
// record. No hit or no record drops the tooltip.
void PrepareDuelScreenControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    const SelectedItemData* hovered = nullptr;
    // Declared outside the loop because hovered may point at it until the record is looked up.
    SelectedItemData listed;
    if (first_selected_item_ && first_selected_button_.inside(point)) {
        hovered = first_selected_item_.get();
    } else if (second_selected_item_ && second_selected_button_.inside(point)) {
        hovered = second_selected_item_.get();
    } else {
        for (const ItemEntry& entry : item_buttons_)
            if (entry.button->inside(point)) {
                listed = {entry.group, entry.name};
                hovered = &listed;
                break;
            }
    }
    const GoodsSceneObject* goods = scene_ ? scene_->goods.get() : nullptr;
    const GoodsSceneObject::GoodsPtr record =
        hovered && goods ? goods->find_item(hovered->group, hovered->name) : nullptr;
    if (!record) {
        drop_tooltip();
        return;
    }
    // The cursor is still on the same goods, so the present tooltip is kept instead of being made
    // again at each move.
    if (record.get() == hovered_goods_item_)
        return;
    // Set even if no tooltip gets made, so a record without one is not tried again until the hover
    // changes.
    hovered_goods_item_ = record.get();
    hovered_record_ = record;
    tooltip_ = create_tooltip_info(*scene_, *record, {}, false, false);
    if (tooltip_) {
        tooltip_->set_position(properties_.value("tooltip_info_pos", orvel::math::Point2<int>(0, 0)));
        attach(tooltip_.get());
    }
}

} // namespace orvel::kiln_game::sun_vale
