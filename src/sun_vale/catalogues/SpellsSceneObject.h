#pragma once
// The spells catalogue of a scene: the spells the hero learns and casts,
// read from "root/scenes/<scene>/spells" (groups with their "spells" lists),
// the hero's spell state (learning progress, casts, the spell last selected
// per shop tab, spells hidden from the spells book) and the use-spell window
// it opens on "open_screen" "use_spell" and slides out on "close_screen".
// The web-statistics location "spells" is pushed once per opened window and
// popped once, when it starts to slide out or when the catalogue is
// deactivated with the window up.
//
// Saved (block version 3; a newer block throws): learn_progress, from 1
// use_counts, from 2 selected_items, from 3 hidden_in_book.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/SceneObject.h"

#include <list>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class BaseDuelSpell;
class ControlsMover;
class Scene;

class SpellsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 3;
    static constexpr const char* mover_name = "use_spell_screen_control";

    struct SpellDataProp
    {
        std::string name;
        float price = 100.0f;
        float learn_time = 5.0f;
        float learn_units = 100.0f;
        float use_time = 0.0f;
        float use_units = 5.0f;
        float spend_magic_units = 0.0f;
        float spend_morale = 0.0f;
        std::string quest_required;
        // -1: no limit.
        std::int32_t max_usage = -1;
        HolderPtr holder;
        // Design mode, group "duel" only.
        HolderPtr battle_holder;
        std::list<boost::shared_ptr<BaseDuelSpell>> duel_spells;
    };
    using GroupData = CatalogueGroup<SpellDataProp>;
    using SpellPtr = boost::shared_ptr<SpellDataProp>;

    SpellsSceneObject();
    ~SpellsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    // The use-spell window for the scene and group; the second layer makes its own.
    virtual boost::shared_ptr<orvel::kiln::Control> create_screen_control(Scene* scene,
                                                                          const std::string& group);

    SpellPtr find_item(const std::string& group, const std::string& spell) const
    {
        return catalogue_.find_item(group, spell);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    SpellPtr item_at(const std::string& group, unsigned index) const
    {
        return catalogue_.item_at(group, index);
    }
    std::string selected_item(const std::string& group) const;
    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    bool conditions_met(const std::string& group, const std::string& spell) const;
    bool get_learn_progress(const std::string& group, const std::string& spell, float& out) const;
    // Progress at least the record's learn_units.
    bool is_learned(const std::string& group, const std::string& spell) const;
    void add_use(const std::string& group, const std::string& spell);
    bool use_count(const std::string& group, const std::string& spell, std::int32_t& out) const;

    void handle_action(const logic::BaseAction& action);

    const boost::shared_ptr<orvel::kiln::Control>& screen_control() const { return screen_control_; }

    FloatTable learn_progress;
    CountTable use_counts;
    float slowdown_threshold = 0.0f;
    float disable_threshold = 0.0f;
    float slowdown_k = 0.0f;
    std::map<std::string, std::string> selected_items;
    StringSetMap hidden_in_book;

private:
    void open_screen();
    void close_screen();
    void pop_location();
    ControlsMover* mover();

    CatalogueGroups<SpellDataProp> catalogue_;
    boost::shared_ptr<orvel::kiln::Control> screen_control_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    boost::shared_ptr<ControlsMover> screen_mover_;
    bool location_pushed_ = false;
};

} // namespace orvel::kiln_game::sun_vale
