#pragma once
// The first layer's home state: the house's upgrade level, the items of the
// current level with their prices and which are bought, the repairable
// parts, the home functions that tasks opened, and the layered living-room
// and kitchen pictures. The item list is bound from the scene description on
// each activation (and after each completed level); it is not saved.
//
// Saved: int32 version (1; any value reads), int32 0, level, bought items,
// both pictures' blocks, initialised, from version 1 the enabled functions.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/tasks/TaskLookups.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class SVHomeUpgradeSceneObject : public HomeUpgradeSceneObject, public HomeLevel
{
public:
    static constexpr std::int32_t io_version = 1;

    struct UpgradeItemDataProp
    {
        std::string name;
        float price = 1000.0f;
        // Declared last: drops the price's updater before the field goes.
        HolderPtr holder;
    };

    SVHomeUpgradeSceneObject();
    ~SVHomeUpgradeSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // Binds the items of the node of the current level.
    void load_upgrade_items();
    void set_upgrade_items(const std::string& list);
    void set_repair_part_names(const std::string& list);
    // Marks the item bought; true when that completed the level (which then
    // advances and binds its own items). An item the level does not list
    // changes nothing.
    bool buy_item(const std::string& name);
    UpgradeItemDataProp* find_item(const std::string& name);
    void on_action(const logic::BaseAction& action);
    // What the tasks read: the level (never below 0).
    std::uint32_t current_level() const override;

    SubjectImage home_image;
    SubjectImage kitchen_image;
    bool initialised = false;
    std::int32_t level = 0;
    std::set<std::string> bought_items;
    std::vector<std::string> item_names;
    std::map<std::string, boost::shared_ptr<UpgradeItemDataProp>> items;
    HolderPtr items_holder;
    std::vector<std::string> repair_part_names;
    HolderPtr repair_holder;
    std::set<std::string> enabled_functions;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
};

// The scene's home-upgrade object as the first layer's kind. Throws
// std::bad_cast for another kind: the second layer's home object makes no
// first-layer upgrade object, so its callers must not come here.
boost::shared_ptr<SVHomeUpgradeSceneObject> to_sv_home_upgrade(const boost::shared_ptr<HomeUpgradeSceneObject>& object);

} // namespace orvel::kiln_game::sun_vale
