/*
 * Keeps the hero's items grouped in slots, carries out the custom actions that add or remove them,
 * and opens and closes the inventory screen. Slots hold weak references; the scene is given the
 * items themselves, so adding or removing has to change both sides. Additions happen as soon as
 * the action arrives, while removals by action are queued by name and done at the next update. The
 * screen slides in and out through the arrive controller, and the update also releases it once it
 * is hidden, so closing depends on updates still coming.
 */
#include "sun_vale/home/InventorySceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/LogChannel.h"
#include "orvel/SharedPtrIo.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/home/InventoryActions.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/SVInventoryScreenControl.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/Scene.h"
#include "game/gui/screens/GameActions.h"
#include "webstats/LocationTracker.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<InventorySceneObject, 2>
    inventory_registration("class orvel::kiln_game::sun_vale::InventorySceneObject");

const logic::ActionId inventory_custom_action_id("custom_action");
const logic::ActionId inventory_item_added_id("inventory_item_added");
const logic::ActionId inventory_item_removed_id("inventory_item_removed");

const char* const inventory_screen_name = "inventory_screen";

orvel::LogChannel inventory_log("SunVale.InventorySceneObject", orvel::LogChannel::info, 0);

} // namespace

InventorySceneObject::InventorySceneObject()
    : arrive_controller_(layer_control_makers().make_move_controls(
          "root/common/arrive_controllers/inventory_screen", "common_property_manager_id"))
{
}

// The action handler captures this, so the registrator goes first and the screen after it.
InventorySceneObject::~InventorySceneObject()
{
    registrator.reset();
    screen_control_.reset();
}

// Virtual dispatch aside, a scene that is not the expected town type gives an empty pointer, and
// open_screen then stops before it attaches or records anything.
boost::shared_ptr<InventoryScreenControl> InventorySceneObject::create_screen_control()
{
    auto* town = dynamic_cast<Scene*>(scene());
    if (!town)
        return {};
    return boost::make_shared<SVInventoryScreenControl>(*town);
}

void InventorySceneObject::refresh_screen()
{
    if (screen_control_)
        screen_control_->refresh_items();
}

void InventorySceneObject::open_screen()
{
    screen_control_ = create_screen_control();
    if (!screen_control_)
        return;
    // The dispatcher gets a bare pointer; the shared pointer in screen_control_ is what keeps the
    // screen alive on this side.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(screen_control_.get(), 0, 6));
    // The resting place is read before the screen is moved. The hidden place has the same x and
    // lies one full height above the top edge: a screen 600 high resting at (112, 84) starts from
    // (112, -600).
    const orvel::math::Point2<int> shown = screen_control_->position();
    const orvel::math::Point2<int> hidden(shown.x, -screen_control_->dimensions().height);
    if (arrive_controller_) {
        arrive_controller_->add_control(inventory_screen_name, screen_control_, shown, hidden);
        // The screen is put in its hidden place before the slide begins, so it is not seen at rest
        // first.
        screen_control_->set_position(hidden);
        arrive_controller_->show(inventory_screen_name);
    }
    orvel::web_location_push("inventory");
}

void InventorySceneObject::close_screen()
{
    if (!screen_control_)
        return;
    // Hiding only starts the slide, and the screen must live until it ends; on_update drops the
    // pointer.
    if (arrive_controller_)
        arrive_controller_->hide(inventory_screen_name);
    orvel::web_location_pop();
}

// A slot stores no name of its own: it goes by the slot name of its last item. An empty slot, or
// one whose last reference has expired, matches no name.
bool InventorySceneObject::slot_named(const Slot& slot, const std::string& slot_name)
{
    if (slot.empty())
        return false;
    const ItemPtr last = slot.back().lock();
    return last && last->slot_name == slot_name;
}

// The returned pointer leads into the slots vector, so it must not be kept across an addition or
// removal.
const InventorySceneObject::Slot* InventorySceneObject::slot_of(const std::string& slot_name) const
{
    for (const Slot& slot : slots)
        if (slot_named(slot, slot_name))
            return &slot;
    return nullptr;
}

void InventorySceneObject::add_item(const ItemPtr& item, bool show_modal)
{
    if (!item)
        return;
    auto target = std::find_if(slots.begin(), slots.end(),
                               [&](const Slot& slot) { return slot_named(slot, item->slot_name); });
    // The first item of a new slot name opens a slot at the end, so slots stay in the order they
    // were first filled.
    if (target == slots.end())
        target = slots.insert(slots.end(), Slot());
    target->push_back(item);
    // The scene must take the item here: the slot's reference is weak, and the item would vanish
    // once the caller let go of its pointer.
    if (logic::BaseScene* owner = scene())
        owner->add_object(item);
    refresh_screen();
    // Sent last, so a listener that looks the item up already finds it in its slot and the screen
    // refreshed.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(InventoryItemAction(inventory_item_added_id, item->name, show_modal));
}

// The item must be alive on entry, because its slot name is read to find the slot. The result is
// whatever the scene hands back, and is empty when the item is not listed in its slot or there is
// no scene.
boost::shared_ptr<logic::BaseSceneObject> InventorySceneObject::remove_item(InventoryItemSceneObject* item)
{
    if (!item)
        return {};
    const auto slot = std::find_if(slots.begin(), slots.end(),
                                   [&](const Slot& entry) { return slot_named(entry, item->slot_name); });
    if (slot == slots.end())
        return {};
    const auto reference = std::find_if(slot->begin(), slot->end(),
                                        [&](const ItemRef& entry) { return entry.lock().get() == item; });
    if (reference == slot->end())
        return {};
    // Keeps the item alive (and its name readable) past the scene's removal.
    const ItemPtr kept = reference->lock();
    slot->erase(reference);
    // A slot goes with its last reference, since an empty one could no longer be matched by name.
    if (slot->empty())
        slots.erase(slot);
    boost::shared_ptr<logic::BaseSceneObject> removed;
    if (logic::BaseScene* owner = scene())
        removed = owner->remove_object(item);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(InventoryItemAction(inventory_item_removed_id, kept->name));
    return removed;
}

// Drops a whole slot. Unlike remove_item, this method sends no "inventory_item_removed" for the
// items in it.
void InventorySceneObject::remove_slot(const std::string& slot_name)
{
    const auto slot = std::find_if(slots.begin(), slots.end(),
                                   [&](const Slot& entry) { return slot_named(entry, slot_name); });
    if (slot == slots.end())
        return;
    // The references are copied first, because erasing the slot destroys them and the scene still
    // needs each item.
    const Slot taken = *slot;
    slots.erase(slot);
    if (logic::BaseScene* owner = scene())
        for (const ItemRef& reference : taken)
            if (const ItemPtr item = reference.lock())
                owner->remove_object(item.get());
}

// Returns the first living match, going through the slots in order and through each slot from its
// oldest item.
InventorySceneObject::ItemPtr InventorySceneObject::find_item(const std::string& name) const
{
    for (const Slot& slot : slots)
        for (const ItemRef& reference : slot)
            if (const ItemPtr item = reference.lock(); item && item->name == name)
                return item;
    return {};
}

bool InventorySceneObject::contains_item(const std::string& name) const
{
    return static_cast<bool>(find_item(name));
}

// Counts references without checking that their items still live; an unknown slot gives 0.
unsigned InventorySceneObject::slot_item_count(const std::string& slot_name) const
{
    const Slot* slot = slot_of(slot_name);
    return slot ? static_cast<unsigned>(slot->size()) : 0u;
}

// Counts the living items of one name within one slot: a slot of three references, two of them to
// items with that name, gives 2. The buffer is sized from the count just taken, so nothing is cut
// off.
int InventorySceneObject::item_count(const std::string& slot_name, const std::string& name) const
{
    const unsigned n = slot_item_count(slot_name);
    if (n == 0)
        return 0;
    std::vector<ItemRef> buffer(n);
    const unsigned copied = slot_items(slot_name, buffer.data(), n);
    int count = 0;
    for (unsigned i = 0; i < copied; ++i)
        if (const ItemPtr item = buffer[i].lock(); item && item->name == name)
            ++count;
    return count;
}

// Copies at most max references from the front of the slot and returns how many were written: 5 in
// the slot with max 3 gives 3. The buffer must have room for that many.
unsigned InventorySceneObject::slot_items(const std::string& slot_name, ItemRef* buffer, unsigned max) const
{
    const Slot* slot = slot_of(slot_name);
    if (!slot)
        return 0;
    const unsigned n = std::min(max, static_cast<unsigned>(slot->size()));
    std::copy_n(slot->begin(), n, buffer);
    return n;
}

// The result is the number of references in the slot, not an index, so 0 means there is no such
// slot.
std::int32_t InventorySceneObject::find_slot(const std::string& name) const
{
    return static_cast<std::int32_t>(slot_item_count(name));
}

std::int32_t InventorySceneObject::count_in_entry(const std::string& entry, const std::string& name) const
{
    return item_count(entry, name);
}

void InventorySceneObject::activate()
{
    SceneObject::activate();
    set_ready_pending(true);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator->register_action(inventory_custom_action_id,
                                     [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
}

void InventorySceneObject::deactivate()
{
    SceneObject::deactivate();
    set_ready_pending(false);
    // Released without sliding out.
    screen_control_.reset();
    registrator.reset();
}

void InventorySceneObject::on_update(float seconds)
{
    SceneObject::on_update(seconds);
    if (!pending_item_removals.empty()) {
        // The names are moved out and the queue cleared before the loop, because remove_item
        // dispatches actions and a handler may queue more names; those wait for the next update.
        const std::set<std::string> names = std::move(pending_item_removals);
        pending_item_removals.clear();
        // Each name takes out one item, the first that find_item meets, and a name with no item
        // left is skipped.
        for (const std::string& name : names)
            if (const ItemPtr item = find_item(name))
                remove_item(item.get());
        refresh_screen();
    }
    if (!pending_slot_removals.empty()) {
        const std::set<std::string> names = std::move(pending_slot_removals);
        pending_slot_removals.clear();
        for (const std::string& name : names)
            remove_slot(name);
        refresh_screen();
    }
    if (arrive_controller_) {
        // The controller advances before the check below, so a slide that ends in this update
        // releases the screen in the same update.
        arrive_controller_->on_update(seconds);
        // Not while it starts sliding in from its hidden place.
        if (screen_control_ && !arrive_controller_->is_showing(inventory_screen_name) &&
            arrive_controller_->is_hidden(inventory_screen_name))
            screen_control_.reset();
    }
}

// Name, slot name, count and the modal flag must all be present and the name not empty, or nothing
// is added. An empty slot name is allowed and stands for the item's own name.
void InventorySceneObject::add_items_from_action(const NamedProperties& action)
{
    std::string name;
    std::string slot_name;
    int count = 0;
    bool show_modal = false;
    if (!action.get_value("name", name) || name.empty() || !action.get_value("slot_name", slot_name) ||
        !action.get_value("count", count) || !action.get_value("show_modal", show_modal))
        return;
    std::string prop_base;
    std::string manager_id;
    action.get_value("prop_base", prop_base);
    action.get_value("property_manager_id", manager_id);
    const std::string path = prop_base + "/inventory_use_actions";
    orvel::kiln::KilnPropertyHolder holder(path, manager_id);
    ActionVector use_actions;
    // The list is read once and its blocks are then shared by all the items made below.
    read_action_list(holder.value("actions", std::string()), path, manager_id, use_actions);
    if (slot_name.empty())
        slot_name = name;
    if (count > max_items_per_request) {
        if (orvel::LogMessage message = inventory_log.message(); message.stream)
            *message.stream << "\"add_inventory_item\" asks for " << count << " of \"" << name << "\"; "
                            << max_items_per_request << " are added." << std::endl;
        count = max_items_per_request;
    }
    // Every item is announced by itself, so a count of 3 sends three "inventory_item_added"
    // actions; a count of 0 or less adds none.
    for (int i = 0; i < count; ++i) {
        auto item = boost::make_shared<InventoryItemSceneObject>(name, slot_name);
        item->assign_use_actions(use_actions);
        add_item(item, show_modal);
    }
}

void InventorySceneObject::on_custom_action(const logic::BaseAction& action)
{
    if (action.id != inventory_custom_action_id)
        return;
    // The cast is unchecked and relies on the id test above.
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    std::string name;
    if (custom.name == "add_inventory_item") {
        add_items_from_action(custom);
    } else if (custom.name == "remove_from_inventory") {
        // Removal waits for the update, so an item whose own use action removes it stays listed
        // while its remaining actions run.
        if (custom.get_value("name", name) && !name.empty())
            pending_item_removals.insert(name);
    } else if (custom.name == "remove_inventory_slot") {
        if (custom.get_value("name", name) && !name.empty())
            pending_slot_removals.insert(name);
    } else if (custom.name == "open_screen") {
        if (custom.get_value("name", name) && name == "inventory")
            open_screen();
    } else if (custom.name == "close_screen") {
        // No name is asked for here, and without a screen the call does nothing.
        close_screen();
    }
}

void InventorySceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    SceneObject::write(stream);
    stream.write_raw32(static_cast<std::int32_t>(slots.size()));
    for (const Slot& slot : slots) {
        stream.write_raw32(static_cast<std::int32_t>(slot.size()));
        // An expired reference is written as a null pointer, so the slot's count still matches the
        // entries that follow it.
        for (const ItemRef& reference : slot)
            orvel::io::write_shared_ptr(stream, reference.lock());
    }
}

void InventorySceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    SceneObject::read(stream);
    slots.clear();
    // Slots and references are added as they are read: a damaged count ends
    // with the stream instead of reserving room for it.
    const std::int32_t count = stream.read_count();
    for (std::int32_t s = 0; s < count && stream.good(); ++s) {
        Slot slot;
        const std::int32_t references = stream.read_count();
        for (std::int32_t r = 0; r < references && stream.good(); ++r) {
            ItemPtr item;
            orvel::io::read_shared_ptr(stream, item);
            // The slot takes only a weak reference and the local pointer ends with this pass of
            // the loop, so the stream is asked to hold the item meanwhile.
            if (item)
                stream.keep_alive(item);
            slot.push_back(item);
        }
        // Slots that come out empty are not kept, which preserves the rule that a stored slot has
        // at least one reference.
        if (!slot.empty())
            slots.push_back(std::move(slot));
    }
}

} // namespace orvel::kiln_game::sun_vale
