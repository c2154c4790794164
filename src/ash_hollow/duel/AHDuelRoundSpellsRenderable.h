#pragma once
// orvel::kiln_game::ash_hollow::AHDuelRoundSpellsRenderable: the second
// layer's duel round on screen. It keeps the first layer's playing and
// drawing and lays the round out strictly one exchange after the other:
// every attack of the hero in name order, then every attack of the
// opponent, each as its attack, damage and decoration animations played
// together, the next starting when the longest of them has ended; the
// hero's failed-attack animation comes last. Main thread only.
#include "sun_vale/duel/DuelRoundSpellsRenderable.h"

#include <string>

namespace orvel::kiln_game::ash_hollow {

class AHDuelRoundSpellsRenderable : public sun_vale::DuelRoundSpellsRenderable
{
public:
    AHDuelRoundSpellsRenderable(sun_vale::Scene* scene,
                                const boost::shared_ptr<Kiln::MemoryImage>& opponent_image);
    ~AHDuelRoundSpellsRenderable() override;

    // Uses the attack sets, both round records and the failed-attack flag;
    // the defence sets and the last flag are the first layer's alone.
    void add_spell_items(Flags hero_defence, Flags opponent_defence, Flags hero_attack, Flags opponent_attack,
                         const sun_vale::DuelRoundRecord& hero, const sun_vale::DuelRoundRecord& opponent,
                         bool hero_failed, bool opponent_skipped) override;

    // "gui/windows/duel/<side>_boy_<spell>_<kind>", kind "attack" or
    // "damage": the second layer's figures are the boy's on both sides.
    static std::string effect_path(const std::string& side, const std::string& spell,
                                   const std::string& kind);
    // "gui/windows/duel/<side>_<spell>_decor".
    static std::string decoration_path(const std::string& side, const std::string& spell);

private:
    // One exchange of the caster's first cast spell at the time line t;
    // false when the caster has none left.
    bool exchange(bool hero_casts, Flags& attack, const sun_vale::DuelRoundRecord& target_record, float& t);
};

} // namespace orvel::kiln_game::ash_hollow
