#pragma once
// Magic units: a positive value is a gain of the caster, a negative one a
// loss of the target, 0 changes nothing. Registered for saved games as a
// create-only class.
//
// Stored block: as the heal's.
#include "sun_vale/duel/DurationDuelSpell.h"

namespace orvel::kiln_game::sun_vale {

class ChangeManaDuelSpell : public DurationDuelSpell
{
public:
    ChangeManaDuelSpell(const std::string& path, const std::string& scene);
    ChangeManaDuelSpell() = default;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void description(std::wstring& out) const override;
    void apply_to_caster(DuelRoundRecord& record) override;
    void apply_to_target(DuelRoundRecord& record) override;

    float value = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
