#pragma once
// The goods catalogue of a scene: what the town's shops sell, read from
// "root/scenes/<scene>/goods" (groups with their "goods" lists, each record
// with its improved skills, defence values, sleep and relax skills and
// actions), the goods the hero owns, the goods "enable_goods" made
// available, and the goods last selected per shop group. Owning a goods
// item applies its improved skills to the scene's hero once; giving it up
// takes them back once. No operation leaves an empty set behind.
//
// Saved (block version 2; a newer block throws): owned_items, from 1
// enabled_items, from 2 selected_items.
#include "game/logic/ActionLanguage.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/SceneObject.h"

#include <list>

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class GoodsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    // Added to the hero parameter of that name and to its maximum.
    using ImprovedSkill = SkillPair;

    struct GoodsDataProp
    {
        std::string name;
        float price = 100.0f;
        bool enabled = true;
        bool inventory = false;
        bool buy_once = true;
        // Defaults: value 0, max_value 10.
        std::map<std::string, ImprovedSkill> improved_skills;
        // A name dropped from the "defence" list keeps its last value.
        std::map<std::string, float> defence;
        std::map<std::string, float> sleep_skills;
        std::map<std::string, float> relax_skills;
        ActionVector actions;
        HolderPtr holder;
        HolderPtr improved_skills_holder;
        HolderPtr sleep_holder;
        HolderPtr relax_holder;
        HolderPtr actions_holder;
        std::list<HolderPtr> improved_skill_holders;
        std::list<HolderPtr> sleep_skill_holders;
        std::list<HolderPtr> relax_skill_holders;
    };
    using GroupData = CatalogueGroup<GoodsDataProp>;
    using GoodsPtr = boost::shared_ptr<GoodsDataProp>;

    ~GoodsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    GoodsPtr find_item(const std::string& group, const std::string& goods) const
    {
        return catalogue_.find_item(group, goods);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    GoodsPtr item_at(const std::string& group, unsigned index) const
    {
        return catalogue_.item_at(group, index);
    }
    std::string selected_item(const std::string& group) const;
    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    // Whether the hero owns the goods.
    bool contains(const std::string& group, const std::string& goods) const;
    // The first index of the id in the group's list; 0 when absent.
    unsigned index_of(const std::string& group, const std::string& goods) const;
    // Nothing for goods without a record or already owned (not owned).
    void add_owned(const std::string& group, const std::string& goods);
    void remove_owned(const std::string& group, const std::string& goods);
    void set_enabled(const std::string& group, const std::string& goods, bool enable);

    void on_custom_action(const logic::BaseAction& action);

    StringSetMap owned_items;
    StringSetMap enabled_items;
    // The goods that map characters ask for, by group; not saved (each
    // character keeps its own request).
    StringSetMap requested_items;
    float morale_bonus = 0.0f;
    std::map<std::string, std::string> selected_items;

private:
    CatalogueGroups<GoodsDataProp> catalogue_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

// Whether at least `needed` of the ids (0: all of them) are owned in the
// group; a repeated id counts each time; false for an empty list. Serves the
// goods and the furniture catalogue.
bool has_owned_items(const StringSetMap& owned_items, const std::string& group,
                     const std::vector<std::string>& ids, unsigned needed);
bool has_owned_items(const GoodsSceneObject& catalogue, const std::string& group,
                     const std::vector<std::string>& ids, unsigned needed);

} // namespace orvel::kiln_game::sun_vale
