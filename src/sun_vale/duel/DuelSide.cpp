/*
 * Keeps one duel side's spells through the rounds and stores the side in a stream. The spells map
 * shares ownership, while round_spells holds plain pointers to the same objects and each spell's
 * caster points back at the side. Spells join through add_spell, act through the two apply methods
 * and leave in end_round. After reading, the back pointers are set again, because they hold for
 * one address only.
 */
#include "sun_vale/duel/DuelSide.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/duel/BaseDuelSpell.h"

namespace orvel::kiln_game::sun_vale {

float DuelSide::stat(const std::string& stat_name) const
{
    const auto found = stats.find(stat_name);
    return found == stats.end() ? 0.0f : found->second;
}

void DuelSide::add_spell(const boost::shared_ptr<BaseDuelSpell>& spell)
{
    if (!spell)
        return;
    spells[spell->path] = spell;
    // This is a plain pointer, so it does not follow the side when the side is copied or moved.
    spell->caster = this;
    round_spells.insert(spell.get());
}

void DuelSide::add_item(const std::string& group, const std::string& item_name)
{
    items.push_back(Item{group, item_name});
}

// The null test is needed because read_duel_side stores what it read without checking for an empty
// pointer.
void DuelSide::apply_to_caster(DuelRoundRecord& record) const
{
    for (const auto& entry : spells)
        if (entry.second)
            entry.second->apply_to_caster(record);
}

void DuelSide::apply_to_target(DuelRoundRecord& record) const
{
    for (const auto& entry : spells)
        if (entry.second)
            entry.second->apply_to_target(record);
}

// The order matters: the plain pointers in round_spells are dropped before erasing can destroy
// their spells, and the round is counted before the expiry test, so a spell whose last round this
// was goes now and not a round later.
void DuelSide::end_round()
{
    round_spells.clear();
    for (const auto& entry : spells)
        if (entry.second)
            entry.second->next_round();
    for (auto it = spells.begin(); it != spells.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
        // steps forward only past a kept spell. Null entries are removed here too.
        if (!it->second || it->second->is_expired())
            it = spells.erase(it);
        else
            ++it;
    }
}

// The keys are copies, so a caller can walk them while spells are added or removed.
std::vector<std::string> DuelSide::spell_keys() const
{
    std::vector<std::string> keys;
    keys.reserve(spells.size());
    for (const auto& entry : spells)
        keys.push_back(entry.first);
    return keys;
}

boost::shared_ptr<BaseDuelSpell> DuelSide::find_spell(const std::string& key) const
{
    const auto found = spells.find(key);
    return found == spells.end() ? boost::shared_ptr<BaseDuelSpell>() : found->second;
}

// Needed once a side lives at a new address. Copies share the spell objects, so relinking one copy
// takes the caster away from the other.
void DuelSide::relink_spells()
{
    for (const auto& entry : spells)
        if (entry.second)
            entry.second->caster = this;
}

void write_duel_side(orvel::io::OStream& stream, const DuelSide& side)
{
    stream.write_raw32(DuelSide::io_version);
    stream.write_string(side.name);
    stream.write_count(side.stats.size());
    for (const auto& [key, value] : side.stats) {
        stream.write_string(key);
        stream.write_float(value);
    }
    stream.write_count(side.spells.size());
    for (const auto& [key, spell] : side.spells) {
        stream.write_string(key);
        orvel::io::write_shared_ptr(stream, spell);
    }
    stream.write_count(side.items.size());
    for (const DuelSide::Item& item : side.items) {
        // Each item carries its own version number, which the reader takes off the stream and does
        // not use.
        stream.write_raw32(std::int32_t{0});
        stream.write_string(item.group);
        stream.write_string(item.name);
    }
}

void read_duel_side(orvel::io::IStream& stream, DuelSide& side)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(side.name);
    // Clearing first keeps a reused side from mixing its old entries with the stored ones, and
    // drops round_spells, whose spells may be gone.
    side.stats.clear();
    side.spells.clear();
    side.round_spells.clear();
    side.items.clear();
    const std::int32_t stat_count = read_bounded_count(stream, 8);
    for (std::int32_t i = 0; i < stat_count && stream.check_good(); ++i) {
        std::string key;
        float value = 0.0f;
        stream.read_string(key);
        stream.read_float(value);
        // Tested after both reads, so an entry cut short by the end of the stream is not kept;
        // entries before it stay.
        if (stream.good())
            side.stats[key] = value;
    }
    const std::int32_t spell_count = read_bounded_count(stream, 8);
    for (std::int32_t i = 0; i < spell_count && stream.check_good(); ++i) {
        std::string key;
        boost::shared_ptr<BaseDuelSpell> spell;
        stream.read_string(key);
        orvel::io::read_shared_ptr(stream, spell);
        if (stream.good())
            side.spells[key] = spell;
    }
    // Version 0 data ends after the spells, so reading a count here would take bytes that belong
    // to whatever follows. The items then stay empty.
    if (version >= 1) {
        const std::int32_t item_count = read_bounded_count(stream, 12);
        for (std::int32_t i = 0; i < item_count && stream.check_good(); ++i) {
            std::int32_t item_version = 0;
            DuelSide::Item item;
            stream.read_raw32(item_version);
            stream.read_string(item.group);
            stream.read_string(item.name);
            if (stream.good())
                side.items.push_back(item);
        }
    }
    // Runs after a failed read as well, so the spells kept up to that point also have this side as
    // caster.
    side.relink_spells();
}

} // namespace orvel::kiln_game::sun_vale
