#pragma once
// The hero's inventory: the items the hero owns, stacked into slots by slot
// name in the order the slots were made. The scene owns the items; the
// inventory keeps weak references, so an item that left the scene is skipped
// by every scan. A slot is never empty and is named by its last item.
// Removals asked for by actions are queued and carried out at the next
// update. No capacity limit (one action adds at most max_items_per_request
// items). "open_screen" "inventory" makes the inventory
// screen, attaches it and slides it down into place; "close_screen" slides it
// up, and it is released once hidden. The screen is rebuilt whenever an item
// joins or a queued removal is carried out.
//
// Saved: int32 version (0; any value reads), the scene object's block, the
// slot count, then per slot its count and the item references.
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/tasks/TaskLookups.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class InventoryItemSceneObject;
class InventoryScreenControl;
class MoveControlsController;

class InventorySceneObject : public SceneObject, public InventoryCounts
{
public:
    using ItemRef = boost::weak_ptr<InventoryItemSceneObject>;
    using Slot = std::vector<ItemRef>;
    using ItemPtr = boost::shared_ptr<InventoryItemSceneObject>;

    // The most items one "add_inventory_item" adds: a larger "count" (from
    // damaged data) is capped and logged rather than filling the memory.
    static constexpr int max_items_per_request = 100;

    InventorySceneObject();
    ~InventorySceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // Stacks the item on the first slot of its slot name (a new slot at the
    // end otherwise), adds it to the scene and sends "inventory_item_added".
    void add_item(const ItemPtr& item, bool show_modal);
    // Takes the very item out of the first slot of its slot name and out of
    // the scene, sending "inventory_item_removed"; empty when not found there.
    boost::shared_ptr<logic::BaseSceneObject> remove_item(InventoryItemSceneObject* item);
    ItemPtr find_item(const std::string& name) const;
    bool contains_item(const std::string& name) const;
    unsigned slot_item_count(const std::string& slot_name) const;
    int item_count(const std::string& slot_name, const std::string& name) const;
    // Copies at most `max` references of the first slot of that name.
    unsigned slot_items(const std::string& slot_name, ItemRef* buffer, unsigned max) const;

    void on_custom_action(const logic::BaseAction& action);

    // A new first-layer inventory screen for the owner scene; empty outside
    // a first-layer scene.
    virtual boost::shared_ptr<InventoryScreenControl> create_screen_control();
    const boost::shared_ptr<InventoryScreenControl>& screen_control() const { return screen_control_; }

    // What the tasks read: the size of the slot of that name, and the items
    // of that name in the slot named by the entry.
    std::int32_t find_slot(const std::string& name) const override;
    std::int32_t count_in_entry(const std::string& entry, const std::string& name) const override;

    std::list<Slot> slots;
    std::set<std::string> pending_item_removals;
    std::set<std::string> pending_slot_removals;

private:
    // The slot's name: its last item's slot name; empty when that item left.
    static bool slot_named(const Slot& slot, const std::string& slot_name);
    const Slot* slot_of(const std::string& slot_name) const;
    void remove_slot(const std::string& slot_name);
    void add_items_from_action(const NamedProperties& action);

    void open_screen();
    void close_screen();
    void refresh_screen();

    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<InventoryScreenControl> screen_control_;
    std::unique_ptr<MoveControlsController> arrive_controller_;
};

} // namespace orvel::kiln_game::sun_vale
