/*
 * Draws the inventory as a grid of icons and turns presses into item uses or a request to close.
 * The constructor reads layout and font settings, then calls refresh_items, which rebuilds the
 * layers, the icon map, the labels and the arranger together from the inventory's slots. item_at
 * and icon_position answer from the icon map of the last refresh, so a change in the inventory
 * shows only after another refresh_items. handle asks item_at which item was pressed, while
 * on_update and on_draw work on what the refresh built.
 */
#include "sun_vale/home/SVInventoryScreenControl.h"

#include "game/gui/common/NamedProperties.h"
#include "game/gui/renderables/Arranger.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/AppSize.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/home/InventoryGridItems.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Dimensions2;
using orvel::math::Point2;
using orvel::math::Vector2;

const std::string inventory_screen_manager_id = "common_property_manager_id";
// The starting size; the constructor replaces it with the background picture's size when that
// picture is found.
const Dimensions2<int> inventory_screen_size(640, 480);

// The control takes the seeded rectangle first, so that it has it also when
// no property manager answers the holder.
orvel::kiln::Control* seeded_inventory_screen(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions(inventory_screen_size);
    return &control;
}

} // namespace

// The two property holders are declared last on purpose: they are destroyed first, so their
// updaters are gone before the fields they write to.
struct SVInventoryScreenControl::Impl
{
    Impl(SVInventoryScreenControl& owner, Scene& town)
        : control(&owner), scene(&town),
          rect_holder(seeded_inventory_screen(owner), game_screen_path("inventory"), Point2<int>(0, 0),
                      inventory_screen_size, inventory_screen_manager_id),
          lang_holder(game_screen_path("inventory"), "lang_property_manager_id")
    {
    }

    // Looked up anew on each use and may be null, so callers check it.
    InventorySceneObject* inventory() const { return scene->inventory.get(); }

    SVInventoryScreenControl* control;
    Scene* scene;
    boost::shared_ptr<Kiln::Image> background;
    RenderableLayers layers;
    gui::ColumnArranger arranger;
    // Keyed by address for lookup alone; the key is never dereferenced and does not keep the item
    // alive.
    std::map<const InventoryItemSceneObject*, boost::shared_ptr<SceneObjectRenderableInterface>>
        item_renderables;
    // Holds labels just for slots of two or more, so an index here is not a slot index.
    std::vector<boost::shared_ptr<InventoryIndexRenderable>> labels;
    // The values from here down to index_offset are also the defaults passed to the property
    // holders.
    Point2<int> items_rect_pos{100, 100};
    Dimensions2<int> items_rect_dim{440, 280};
    int items_columns = 3;
    Kiln::Font* index_font = nullptr;
    Kiln::Color index_color{255, 255, 255};
    Vector2<int> index_offset{0, 0};
    orvel::kiln::PropertyControlHolder rect_holder;
    orvel::kiln::KilnPropertyHolder lang_holder;
};

SVInventoryScreenControl::SVInventoryScreenControl(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene))
{
    using orvel::properties::make_value_updater;
    Impl& impl = *impl_;
    // Each setting is taken twice over: the returned value is stored now, and the updater holds
    // the field's address for later property changes.
    impl.index_offset =
        impl.rect_holder.value("index_offset", impl.index_offset, make_value_updater(&impl.index_offset));
    impl.items_rect_pos = impl.rect_holder.value("items_rect_pos", impl.items_rect_pos,
                                                 make_value_updater(&impl.items_rect_pos));
    impl.items_rect_dim = impl.rect_holder.value("items_rect_dim", impl.items_rect_dim,
                                                 make_value_updater(&impl.items_rect_dim));
    impl.items_columns = impl.rect_holder.int_value("items_columns", impl.items_columns,
                                                    make_value_updater(&impl.items_columns));
    // The property holds a font name, not a font, so its updater goes through set_index_font
    // rather than writing to a field.
    const std::string font =
        impl.lang_holder.value("index_font", std::string(),
                               orvel::properties::make_property_value_updater<std::string>(
                                   [this](const std::string& name) { set_index_font(name); }));
    // The font and the colour are set before the refresh at the end, because each label is given
    // both when it is made.
    set_index_font(font);
    impl.index_color =
        impl.lang_holder.value("index_color", impl.index_color, make_value_updater(&impl.index_color));

    // A column count below one would divide the grid by zero.
    const unsigned columns = impl.items_columns > 0 ? static_cast<unsigned>(impl.items_columns) : 1u;
    // The arranger gets its rectangle before any item is added. With the defaults that is 440 by
    // 280 at (100, 100) in three columns; a column setting of 0 or -2 has become 1 by now.
    impl.arranger.set_layout(impl.items_rect_pos.x, impl.items_rect_pos.y, impl.items_rect_dim.width,
                             impl.items_rect_dim.height, 0, 0, columns, true, 1);

    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        impl.background = resources->image("gui/interface/inventory");
    // Sizes the control to the picture, as handle treats a press outside the control as a wish to
    // close.
    if (impl.background)
        impl.rect_holder.set_dimensions({impl.background->GetWidth(), impl.background->GetHeight()});
    refresh_items();
}

SVInventoryScreenControl::~SVInventoryScreenControl() = default;

void SVInventoryScreenControl::set_index_font(const std::string& name)
{
    // Cleared first, so an empty name or missing resources leave no font instead of the previous
    // one.
    impl_->index_font = nullptr;
    if (name.empty())
        return;
    if (const boost::shared_ptr<GameResources> resources = game_resources(*impl_->scene)) {
        boost::shared_ptr<Kiln::Font> font;
        resources->get_font(font, name);
        impl_->index_font = font.get();
    }
}

void SVInventoryScreenControl::refresh_items()
{
    Impl& impl = *impl_;
    // All four containers refer to the same icons and labels, so they are emptied together;
    // clearing just some would leave old icons drawn or still open to presses.
    impl.layers.clear();
    impl.item_renderables.clear();
    impl.labels.clear();
    impl.arranger.clear();
    if (InventorySceneObject* inventory = impl.inventory()) {
        for (const InventorySceneObject::Slot& slot : inventory->slots) {
            // Guards the call to back, which is undefined on an empty vector.
            if (slot.empty())
                continue;
            // The last item stands for its slot. If it has expired the whole slot is left out,
            // even when earlier references are still alive. The lock keeps the item alive while
            // its icon is made.
            const boost::shared_ptr<InventoryItemSceneObject> item = slot.back().lock();
            if (!item)
                continue;
            const boost::shared_ptr<SceneObjectRenderableInterface> icon = item->create_renderable();
            if (!icon)
                continue;
            impl.layers.add(icon, 0);
            impl.item_renderables[item.get()] = icon;
            boost::shared_ptr<InventoryIndexRenderable> label;
            const std::int32_t count = inventory->find_slot(item->slot_name);
            // A slot of three gets the label "3"; a single item gets none, and the arranger item
            // below is then given an empty label.
            if (count >= 2) {
                label = boost::make_shared<InventoryIndexRenderable>(std::to_wstring(count), impl.index_font,
                                                                     impl.index_color);
                impl.layers.add(label, 0);
                impl.labels.push_back(label);
            }
            impl.arranger.add_item(
                boost::make_shared<SceneObjectRenderableArrangerItem>(icon, label, impl.index_offset));
        }
    }
    // Done once after all items are in, because centring the last row depends on the total: seven
    // icons in three columns make rows of 3, 3 and 1.
    impl.arranger.rearrange();
}

boost::shared_ptr<InventoryItemSceneObject> SVInventoryScreenControl::item_at(const Point2<int>& point) const
{
    InventorySceneObject* inventory = impl_->inventory();
    if (!inventory)
        return {};
    // Walks the slots rather than the icon map, whose order follows addresses and would make the
    // winner among overlapping icons arbitrary.
    for (const InventorySceneObject::Slot& slot : inventory->slots) {
        if (slot.empty())
            continue;
        const boost::shared_ptr<InventoryItemSceneObject> item = slot.back().lock();
        if (!item)
            continue;
        // An item that became its slot's last one after the latest refresh has no icon yet and
        // cannot be hit.
        const auto icon = impl_->item_renderables.find(item.get());
        if (icon != impl_->item_renderables.end() && icon->second->inside(point))
            return item;
    }
    return {};
}

// Null is never a key, so it gives (0, 0) as well.
Point2<int> SVInventoryScreenControl::icon_position(const InventoryItemSceneObject* item) const
{
    const auto icon = impl_->item_renderables.find(item);
    return icon == impl_->item_renderables.end() ? Point2<int>(0, 0) : icon->second->position();
}

// Returns copies, which a later refresh does not disturb. Slots without a label leave no gap:
// counts of 1, 4 and 2 give two entries, "4" and "2".
std::vector<SVInventoryScreenControl::Label> SVInventoryScreenControl::labels() const
{
    std::vector<Label> result;
    for (const auto& label : impl_->labels)
        result.push_back({label->text(), label->position()});
    return result;
}

// Accepts events outside the rectangle too; handle needs those to notice a press beside the
// screen.
orvel::kiln::AcceptResult SVInventoryScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult SVInventoryScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // An event that something else has already handled must not also use an item or close the
    // screen.
    if (event.handled() != 0)
        return false;
    // This decides only whether the event counts as handled; the press code below runs either way.
    bool result = true;
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (cursor && impl_->scene->interface && impl_->scene->interface->is_over_buttons(cursor->position()))
        result = false;
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        const Point2<int> at = press->position();
        if (!inside(at)) {
            // The screen does not detach itself. It sends an action, and the inventory object
            // slides it out and releases it.
            auto close = boost::make_shared<NamedProperties>("close_screen");
            close->set_value("action_delay", "-1.00");
            dispatch_custom_actions(ActionVector{close}, impl_->scene);
        } else {
            // Presses arrive in absolute coordinates while item_at expects the control's own: with
            // the screen at (100, 60), a press at (350, 240) becomes (250, 180).
            const Point2<int> origin = absolute_position();
            // Used through a copy: its use may take it out of the inventory.
            if (const boost::shared_ptr<InventoryItemSceneObject> item =
                    item_at({at.x - origin.x, at.y - origin.y}))
                item->use();
        }
    }
    return result;
}

void SVInventoryScreenControl::on_update(float seconds)
{
    // The arranger and the layers are not child controls, so the base update does not reach them
    // and they are advanced here.
    Control::on_update(seconds);
    impl_->arranger.update(seconds);
    impl_->layers.update(seconds);
}

void SVInventoryScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // Drawn before the layers so that the icons and counts lie over it.
    if (impl_->background)
        graphics->DrawImage(impl_->background.get(), 0, 0);
    impl_->layers.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
