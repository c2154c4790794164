#pragma once
// Morale for the caster: each round it acts, the caster's morale change
// grows by value. Registered for saved games as a create-only class.
//
// Stored block: int32 version 0, the duration block, float32 value.
#include "sun_vale/duel/DurationDuelSpell.h"

namespace orvel::kiln_game::sun_vale {

class HealDuelSpell : public DurationDuelSpell
{
public:
    // Reads "value", following edits.
    HealDuelSpell(const std::string& path, const std::string& scene);
    HealDuelSpell() = default;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void description(std::wstring& out) const override;
    void apply_to_caster(DuelRoundRecord& record) override;
    void apply_to_target(DuelRoundRecord& /*record*/) override {}

    float value = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
