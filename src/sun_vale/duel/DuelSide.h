#pragma once
// One side of a magic duel: its duel stats ("magic_units", "morale",
// "discipline", "charm", "intellect" and their "max_" maxima), its active
// duel spells keyed by their path, the spells that joined in the current
// round, and the goods it uses in the duel. A plain value: copies share the
// spells (their caster stays the side that added or read them).
//
// Stored form (write_duel_side / read_duel_side): int32 version 1, the name,
// the stats (count, then key and float32 each, in key order), the spells
// (count, then key and the spell by shared reference each), the items
// (count, then int32 0, group, name each; from version 1). The round's
// spells are not stored. Reading sets every spell's caster to this side.
// Main thread only.
#include <boost/shared_ptr.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::sun_vale {

class BaseDuelSpell;
struct DuelRoundRecord;

class DuelSide
{
public:
    struct Item
    {
        std::string group;
        std::string name;
    };

    static constexpr std::int32_t io_version = 1;

    DuelSide() = default;
    explicit DuelSide(const std::string& name_) : name(name_) {}

    // 0 for a stat the side does not hold; no entry is made.
    float stat(const std::string& stat_name) const;
    // Replaces a spell of the same path, makes this side its caster and
    // lists it among the round's new spells.
    void add_spell(const boost::shared_ptr<BaseDuelSpell>& spell);
    void add_item(const std::string& group, const std::string& item_name);
    // Every spell in key order.
    void apply_to_caster(DuelRoundRecord& record) const;
    void apply_to_target(DuelRoundRecord& record) const;
    // Forgets the round's new spells, counts a round on every spell and
    // removes the expired ones.
    void end_round();
    std::vector<std::string> spell_keys() const;
    boost::shared_ptr<BaseDuelSpell> find_spell(const std::string& key) const;
    // Makes this side the caster of every spell it holds.
    void relink_spells();

    std::string name;
    std::map<std::string, float> stats;
    std::map<std::string, boost::shared_ptr<BaseDuelSpell>> spells;
    std::set<BaseDuelSpell*> round_spells;
    std::vector<Item> items;
};

void write_duel_side(orvel::io::OStream& stream, const DuelSide& side);
// A newer version is read as version 1; counts that the stream cannot hold
// fail it.
void read_duel_side(orvel::io::IStream& stream, DuelSide& side);

} // namespace orvel::kiln_game::sun_vale
