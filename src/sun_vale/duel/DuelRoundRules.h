#pragma once
// The rules of a duel's rounds, over the duel state of the scene's duel
// opponents object: starting or resuming a duel, what a spell costs each
// side, which spell the opponent casts, and playing one round (payment or a
// skipped round, casting, clothing and goods shields, the duel spells'
// effects, resolution into morale and magic, the limits, and the outcome).
// The duel screen drives it and shows the rounds through its display; the
// tests use a recording one. Main thread only.
#include "sun_vale/duel/DuelOpponentsSceneObject.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class HeroSceneObject;
class Scene;
struct DuelRoundRecord;

// What the rules tell the screen while a round is played.
class DuelRoundDisplay
{
public:
    virtual ~DuelRoundDisplay() = default;
    // A round begins: expired shields stay put until its display has ended.
    virtual void round_started() = 0;
    // The resolved records, before the sides end their round.
    virtual void show_round(const DuelRoundRecord& hero, const DuelRoundRecord& opponent, bool hero_skipped,
                            bool opponent_skipped) = 0;
    // The duel ended in this round.
    virtual void duel_ended(bool won) = 0;
};

class DuelRoundRules
{
public:
    // The scene must outlive the rules; the display may be null.
    DuelRoundRules(Scene& scene, DuelRoundDisplay* display);

    // A new duel's two sides when none is in progress; a duel in progress
    // goes on from its round.
    void start_or_resume_duel();
    // The current opponent's spell for the coming round: its strategy at
    // round modulo its length; empty without a strategy.
    std::string next_opponent_spell() const;
    // use_units less up to half by discipline, x 1.15 with the hint.
    float hero_spell_cost(const std::string& spell, bool hint_used) const;
    float opponent_spell_cost(const std::string& spell) const;
    // Whether a spell of the list costs the hero (hint included) more than
    // the magic units the hero has now.
    bool any_spell_not_enough_mana(const std::vector<std::string>& spells) const;
    // Whether the hero can ever pay for a spell of the list: one costs
    // (without the hint) no more than the hero's maximum magic units, which
    // skipped rounds refill. False for an empty list.
    bool hero_can_cast_any(const std::vector<std::string>& spells) const;
    // Ends the duel in progress as a loss, the sides left as they are: the
    // hero has nothing to cast, and the opponent would wait for ever.
    void forfeit();
    void play_round(const std::string& hero_spell, const std::string& opponent_spell, bool hint_used);

    // The opponent's record by its side's name (regular or special).
    DuelOpponentsSceneObject::OpponentDataProp* opponent_record() const;

    // The skin's share of the maximum mana regained by a skipped round.
    float skip_round_mana_prc = 0.1f;
    bool hero_skipped = false;
    bool opponent_skipped = false;

private:
    DuelOpponentsSceneObject* duel() const;
    HeroSceneObject* hero() const;
    // The spell's use_units, or false when the "duel" group lacks it.
    bool spell_units(const std::string& spell, float& units) const;
    void cast(const std::string& spell, DuelSide& side) const;
    void add_goods_shields(const DuelSide& side, DuelRoundRecord& record) const;
    void add_clothing_shields(DuelRoundRecord& record) const;

    Scene& scene_;
    DuelRoundDisplay* display_;
};

} // namespace orvel::kiln_game::sun_vale
