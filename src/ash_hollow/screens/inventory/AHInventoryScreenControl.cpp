/*
 * Shows the inventory as a centred picture with a grid of items on it, and turns presses and
 * cursor moves into item use, tooltips or closing. The constructor reads the layout, shifts
 * everything to the middle and then calls refresh_items, which rebuilds pictures, count labels and
 * grid cells from the scene's inventory. The cells map links an item's address to its picture;
 * item_at uses it to turn a point into an item, and handle builds on that. Since cells are filled
 * only by refresh_items, a change in the inventory can be hit or seen only after another call to
 * it.
 */
#include "ash_hollow/screens/inventory/AHInventoryScreenControl.h"

#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/screens/AreaCentre.h"
#include "ash_hollow/screens/inventory/AHInventoryScreenControl_impl.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/home/InventoryGridItems.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

using orvel::math::Dimensions2;
using orvel::math::Point2;
using orvel::math::Vector2;

namespace {

const Dimensions2<int> inventory_screen_size(640, 480);

// The control takes the seeded rectangle first, so that it has it also when
// no property manager answers the holder.
orvel::kiln::Control* seeded(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions(inventory_screen_size);
    return &control;
}

} // namespace

// The Impl is made in the owner's initialiser list, when its Control base is already complete;
// seeded relies on that and touches nothing but the base. As an argument of the layout holder, it
// runs before the holder is constructed.
AHInventoryScreenControl::Impl::Impl(AHInventoryScreenControl& owner, sun_vale::Scene& town)
    : scene(&town),
      layout(seeded(owner), sun_vale::game_screen_path("inventory"), Point2<int>(0, 0), inventory_screen_size,
             inventory_manager_id),
      language(sun_vale::game_screen_path("inventory"), "lang_property_manager_id")
{
}

// Read from the scene at each call and not kept, so the screen follows whatever inventory the
// scene has at the time. Callers must expect null.
sun_vale::InventorySceneObject* AHInventoryScreenControl::Impl::inventory() const
{
    return scene->inventory.get();
}

// Null both when the scene has no interface and when it has one of another type.
AHInterfaceSceneObject* AHInventoryScreenControl::Impl::interface() const
{
    return dynamic_cast<AHInterfaceSceneObject*>(scene->interface.get());
}

AHInventoryScreenControl::AHInventoryScreenControl(sun_vale::Scene& scene)
    : impl_(std::make_unique<Impl>(*this, scene))
{
    using orvel::properties::make_value_updater;
    Impl& impl = *impl_;
    impl.index_offset = impl.layout.value("index_offset", impl.index_offset, make_value_updater(&impl.index_offset));
    impl.items_rect_pos =
        impl.layout.value("items_rect_pos", impl.items_rect_pos, make_value_updater(&impl.items_rect_pos));
    impl.items_rect_dim =
        impl.layout.value("items_rect_dim", impl.items_rect_dim, make_value_updater(&impl.items_rect_dim));
    impl.columns = impl.layout.int_value("items_columns", impl.columns, make_value_updater(&impl.columns));
    impl.tooltip_anchor =
        impl.layout.value("tooltip_info_rt_pos", impl.tooltip_anchor, make_value_updater(&impl.tooltip_anchor));
    impl.back_position =
        impl.layout.value("back_position", impl.back_position, make_value_updater(&impl.back_position));
    impl.close_mask_position = impl.layout.value("close_mask_position", impl.close_mask_position,
                                                 make_value_updater(&impl.close_mask_position));
    const std::string font =
        impl.language.value("index_font", std::string(),
                            orvel::properties::make_property_value_updater<std::string>(
                                [this](const std::string& name) { set_index_font(name); }));
    // Called directly for the starting font; the updater above serves later changes of the
    // property.
    set_index_font(font);
    impl.index_color = impl.language.value("index_color", impl.index_color, make_value_updater(&impl.index_color));

    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(scene);
    if (resources)
        impl.background = resources->image("gui/interface/inventory");
    // The screen spans the game area; its picture, and the grid, the
    // tooltips' corner and the close mask on it, move to the area's middle.
    if (impl.background) {
        // The shift is worked out once, before back_position itself changes, and the same amount
        // goes to all four points so that their distances stay as designed. A shift of 192 takes a
        // picture from 0 to 192 and a grid from 60 to 252, still 60 from the picture's left edge.
        // Without a picture nothing moves.
        const int shift = area_centring_shift(impl.back_position.x, impl.background->GetWidth());
        for (Point2<int>* at : {&impl.back_position, &impl.items_rect_pos, &impl.tooltip_anchor,
                                &impl.close_mask_position})
            at->x += shift;
    }

    // A column count below one would divide the grid by zero.
    const unsigned columns = impl.columns > 0 ? static_cast<unsigned>(impl.columns) : 1u;
    // Has to follow the centring above, as the arranger is given the shifted grid position.
    impl.arranger.set_layout(impl.items_rect_pos.x, impl.items_rect_pos.y, impl.items_rect_dim.width,
                             impl.items_rect_dim.height, 0, 0, columns, true, 1);

    impl.overlay->set_dimensions(dimensions());
    attach(impl.overlay.get());
    // A local holder is enough here, because the mask's path is read once and has no updater. With
    // no path or no resources the mask stays null, and close_mask_hit then reports no hit.
    orvel::kiln::KilnPropertyHolder mask(sun_vale::game_screen_path("inventory") + "/close-mask",
                                         inventory_manager_id);
    const std::string mask_name = mask.value("path", std::string());
    if (resources && !mask_name.empty())
        impl.close_mask = resources->image(mask_name);
    // Comes last because it uses the font, the colour, the label offset and the arranger layout
    // set above.
    refresh_items();
}

AHInventoryScreenControl::~AHInventoryScreenControl()
{
    // Both steps need impl_, which is released only after the destructor body has finished.
    clear_tooltip();
    impl_->overlay->detach();
}

void AHInventoryScreenControl::set_index_font(const std::string& name)
{
    // Cleared first, so an empty name or missing game resources leave no font instead of the
    // previous one.
    impl_->index_font = nullptr;
    if (name.empty())
        return;
    if (const boost::shared_ptr<GameResources> resources = sun_vale::game_resources(*impl_->scene)) {
        boost::shared_ptr<Kiln::Font> font;
        resources->get_font(font, name);
        impl_->index_font = font.get();
    }
}

unsigned AHInventoryScreenControl::goods_count() const
{
    const sun_vale::InventorySceneObject* inventory = impl_->inventory();
    // The number find_slot returns is used as a count. Zero, a negative number and a missing
    // inventory all come out as 0.
    const std::int32_t count = inventory ? inventory->find_slot("goods") : 0;
    return count > 0 ? static_cast<unsigned>(count) : 0u;
}

void AHInventoryScreenControl::refresh_items()
{
    Impl& impl = *impl_;
    // Everything is emptied before the inventory is looked at, so without an inventory the grid
    // ends up empty.
    impl.layers.clear();
    impl.cells.clear();
    impl.labels.clear();
    impl.arranger.clear();
    sun_vale::InventorySceneObject* inventory = impl.inventory();
    if (inventory) {
        const unsigned goods = goods_count();
        const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(*impl.scene);
        for (const sun_vale::InventorySceneObject::Slot& slot : inventory->slots) {
            // The last entry stands for the whole slot. Slots hold weak pointers, so an item that
            // has gone is skipped like an empty slot.
            const boost::shared_ptr<sun_vale::InventoryItemSceneObject> item =
                slot.empty() ? nullptr : slot.back().lock();
            if (!item)
                continue;
            boost::shared_ptr<sun_vale::SceneObjectRenderableInterface> picture;
            // Two or more goods share one stack picture, while a single one is drawn like other
            // items. If the stack image is missing the slot is left out altogether, and a slot
            // left out adds nothing to the arranger.
            if (item->slot_name == "goods" && goods >= 2) {
                if (const auto image = resources ? resources->image("inventory_items/goods") : nullptr)
                    picture = boost::make_shared<sun_vale::ImageSceneObjectRenderable>(image);
            } else {
                picture = item->create_renderable();
            }
            if (!picture)
                continue;
            impl.layers.add(picture, 0);
            impl.cells[item.get()] = picture;
            boost::shared_ptr<sun_vale::InventoryIndexRenderable> label;
            const std::int32_t count = inventory->find_slot(item->slot_name);
            // A count is shown from 2 upwards: 3 pieces get the label "3", a single piece gets
            // none, and the arranger item then receives a null label.
            if (count >= 2) {
                label = boost::make_shared<sun_vale::InventoryIndexRenderable>(std::to_wstring(count),
                                                                               impl.index_font, impl.index_color);
                impl.layers.add(label, 0);
                impl.labels.push_back(label);
            }
            impl.arranger.add_item(
                boost::make_shared<sun_vale::SceneObjectRenderableArrangerItem>(picture, label, impl.index_offset));
        }
    }
    // Places the cells once all items are in; with an empty list it still runs, after the clear
    // above.
    impl.arranger.rearrange();
}

// The point is relative to the control. Slots are walked as in refresh_items, taking the last
// entry of each, and an item that has no cell yet cannot be hit. The returned pointer keeps the
// item alive for the caller.
boost::shared_ptr<sun_vale::InventoryItemSceneObject> AHInventoryScreenControl::item_at(const Point2<int>& point) const
{
    const sun_vale::InventorySceneObject* inventory = impl_->inventory();
    if (!inventory)
        return {};
    for (const sun_vale::InventorySceneObject::Slot& slot : inventory->slots) {
        const boost::shared_ptr<sun_vale::InventoryItemSceneObject> item =
            slot.empty() ? nullptr : slot.back().lock();
        if (!item)
            continue;
        const auto cell = impl_->cells.find(item.get());
        if (cell != impl_->cells.end() && cell->second->inside(point))
            return item;
    }
    return {};
}

bool AHInventoryScreenControl::close_mask_hit(const Point2<int>& point) const
{
    Kiln::Image* mask = impl_->close_mask.get();
    if (!mask)
        return false;
    const int x = point.x - impl_->close_mask_position.x;
    const int y = point.y - impl_->close_mask_position.y;
    // Keeps the one-pixel lock below inside the image. For a mask of 40 by 40 at (600, 20), the
    // point (610, 25) reads pixel (10, 5), while (640, 25) gives x = 40 and is rejected.
    if (x < 0 || y < 0 || x >= mask->GetWidth() || y >= mask->GetHeight())
        return false;
    const Kiln::Image::Lock pixel(mask, Kiln::Rect(x, y, 1, 1), 1);
    // Only this exact pixel value counts as the close area; a slightly different shade on an edge
    // does not. A lock that yields no bits is a miss.
    return pixel.mBits && *static_cast<const std::uint32_t*>(pixel.mBits) == 0xFF000000u;
}

Point2<int> AHInventoryScreenControl::picture_position() const
{
    return impl_->back_position;
}

Dimensions2<int> AHInventoryScreenControl::picture_dimensions() const
{
    const Kiln::Image* back = impl_->background.get();
    return back ? Dimensions2<int>(back->GetWidth(), back->GetHeight()) : Dimensions2<int>(0, 0);
}

Point2<int> AHInventoryScreenControl::cell_position(const sun_vale::InventoryItemSceneObject* item) const
{
    const auto cell = impl_->cells.find(item);
    // An item without a cell gives (0, 0), which a caller cannot tell from a cell really placed
    // there.
    return cell == impl_->cells.end() ? Point2<int>(0, 0) : cell->second->position();
}

std::vector<AHInventoryScreenControl::Label> AHInventoryScreenControl::labels() const
{
    std::vector<Label> result;
    for (const auto& label : impl_->labels)
        result.push_back({label->text(), label->position()});
    return result;
}

const boost::shared_ptr<orvel::kiln::Tooltip>& AHInventoryScreenControl::shown_tooltip() const
{
    return impl_->tooltip;
}

const boost::shared_ptr<sun_vale::InventoryItemSceneObject>& AHInventoryScreenControl::hovered_item() const
{
    return impl_->hovered;
}

void AHInventoryScreenControl::close()
{
    // The control does not remove itself; it sends the scene a close_screen action record and
    // leaves the closing to whatever carries that out.
    auto record = boost::make_shared<NamedProperties>("close_screen");
    record->set_value("action_delay", orvel::format_float(-1.0f));
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record}, impl_->scene);
}

orvel::kiln::AcceptResult AHInventoryScreenControl::accepts(const orvel::kiln::events::Event&)
{
    // Takes every event; handle decides by its result which ones count as handled.
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHInventoryScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    bool result = true;
    AHInterfaceSceneObject* interface = impl_->interface();
    if (const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event))
        result = !(interface && interface->is_over_interface(cursor->position()));
    const Point2<int> origin = absolute_position();
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        const Point2<int> at = press->position();
        const Kiln::Image* back = impl_->background.get();
        // Without the picture every press lands outside it.
        const bool on_back = back && at.x >= impl_->back_position.x && at.y >= impl_->back_position.y &&
                             at.x < impl_->back_position.x + back->GetWidth() &&
                             at.y < impl_->back_position.y + back->GetHeight();
        // The order decides between overlapping areas: outside the picture closes, then an item is
        // used, and the close mask is asked only where no item lies.
        if (!on_back) {
            close();
        } else if (const auto item = item_at({at.x - origin.x, at.y - origin.y})) {
            // Used through the copy: its use may take it out of the inventory.
            item->use();
        } else if (close_mask_hit(at)) {
            close();
        }
    } else if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        const Point2<int> at = move->position();
        if (inside(at)) {
            const auto item = item_at({at.x - origin.x, at.y - origin.y});
            // Leaving the items takes away the tooltip and both value previews on the HUD. Moves
            // outside the control change nothing.
            if (!item) {
                clear_tooltip();
                if (interface) {
                    interface->hide_value_preview("morale");
                    interface->hide_value_preview("magic_units");
                }
            } else if (item != impl_->hovered) {
                // Runs only when the item under the cursor changes, so moving within one cell does
                // not rebuild the tooltip. The result is then true even over the HUD.
                show_tooltip(item, at);
                impl_->hovered = item;
                result = true;
            }
        }
    }
    return result;
}

void AHInventoryScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    // The arranger is updated before the layers that hold the pictures and labels it places.
    impl_->arranger.update(seconds);
    impl_->layers.update(seconds);
}

void AHInventoryScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The picture goes first, so that items and labels are drawn over it.
    if (impl_->background)
        graphics->DrawImage(impl_->background.get(), impl_->back_position.x, impl_->back_position.y);
    impl_->layers.draw(graphics);
}

boost::shared_ptr<sun_vale::InventoryScreenControl> make_inventory_screen(sun_vale::InventorySceneObject&,
                                                                          sun_vale::Scene* scene)
{
    // The screen needs a scene, so without one the result is null. The inventory argument is not
    // used, as the screen reads the scene's own.
    if (!scene)
        return {};
    return boost::make_shared<AHInventoryScreenControl>(*scene);
}

} // namespace orvel::kiln_game::ash_hollow
