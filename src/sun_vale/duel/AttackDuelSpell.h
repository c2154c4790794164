#pragma once
// An attack of an element: each round it acts, the target's damage of that
// element grows by value + trunc(value x intellect / max_intellect) of the
// caster. Registered for saved games as a create-only class.
//
// Stored block: int32 version 0, the duration block, the element, float32
// value.
#include "sun_vale/duel/DurationDuelSpell.h"

namespace orvel::kiln_game::sun_vale {

class AttackDuelSpell : public DurationDuelSpell
{
public:
    // Reads "type" and then "value", following edits.
    AttackDuelSpell(const std::string& path, const std::string& scene);
    AttackDuelSpell() = default;
    ~AttackDuelSpell() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void description(std::wstring& out) const override;
    void apply_to_caster(DuelRoundRecord& /*record*/) override {}
    void apply_to_target(DuelRoundRecord& record) override;

    // Only the intellect bonus is truncated.
    float effective_value() const;

    std::string element;
    float value = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
