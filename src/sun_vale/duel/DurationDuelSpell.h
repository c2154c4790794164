#pragma once
// A duel effect that lasts a number of rounds. The first round scales the
// duration by the caster's charm (duration + duration x charm / max_charm,
// truncated) and then counts it down; the effect acts in the round of its
// cast and is removed once the count reaches 0, so it acts at least once.
//
// Stored block: int32 version 0, the base block, uint32 duration, uint8
// duration_scaled.
#include "sun_vale/duel/BaseDuelSpell.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class DurationDuelSpell : public BaseDuelSpell
{
public:
    // Reads "duration" (default 0), following edits.
    DurationDuelSpell(const std::string& path, const std::string& scene);
    DurationDuelSpell() = default;
    ~DurationDuelSpell() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void next_round() override;
    bool is_expired() const override { return duration == 0; }

    // The duration scaled once by the caster's charm; the remaining rounds
    // afterwards.
    std::uint32_t scaled_duration();

    std::uint32_t duration = 0;
    bool duration_scaled = false;

protected:
    // "_duration" when the effect lasts 2 rounds or more, else empty.
    std::string duration_suffix() const;
};

} // namespace orvel::kiln_game::sun_vale
