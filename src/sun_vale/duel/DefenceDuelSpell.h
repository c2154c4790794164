#pragma once
// A shield of an element: each round it acts, the caster's shield of that
// element grows by value x intellect / max_intellect + value (not
// truncated). Registered for saved games as a create-only class.
//
// Stored block: as the attack's.
#include "sun_vale/duel/DurationDuelSpell.h"

namespace orvel::kiln_game::sun_vale {

class DefenceDuelSpell : public DurationDuelSpell
{
public:
    DefenceDuelSpell(const std::string& path, const std::string& scene);
    DefenceDuelSpell() = default;
    ~DefenceDuelSpell() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void description(std::wstring& out) const override;
    void apply_to_caster(DuelRoundRecord& record) override;
    void apply_to_target(DuelRoundRecord& /*record*/) override {}

    float effective_value() const;

    std::string element;
    float value = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
