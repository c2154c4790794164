/*
 * Keeps one counter that starts as the configured duration and turns into the rounds left. The
 * first call of scaled_duration, direct or through next_round, applies the caster's charm and sets
 * duration_scaled; later calls just return the counter. The flag is saved with the counter, so a
 * reloaded spell is not scaled twice.
 */
#include "sun_vale/duel/DurationDuelSpell.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

DurationDuelSpell::DurationDuelSpell(const std::string& path_, const std::string& scene)
    : BaseDuelSpell(path_, scene)
{
    bind_unsigned(*properties, "duration", duration);
}

// The holder's updaters point into this object's fields: drop them first.
DurationDuelSpell::~DurationDuelSpell()
{
    properties.reset();
}

void DurationDuelSpell::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    BaseDuelSpell::write(stream);
    stream.write_raw32(duration);
    stream.write_bool(duration_scaled);
}

void DurationDuelSpell::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseDuelSpell::read(stream);
    stream.read_raw32(duration);
    stream.read_bool(duration_scaled);
}

std::uint32_t DurationDuelSpell::scaled_duration()
{
    if (duration_scaled)
        return duration;
    const float base = static_cast<float>(duration);
    const float share = caster_share("charm", "max_charm");
    // A duration of 3 with a share of 0.5 gives 4.5, stored as 4. The cap below is the largest
    // float under 2^32, so the cast stays in range.
    const float scaled = base + base * share;
    // A negative charm cannot make the count wrap around.
    duration = scaled > 0.0f ? static_cast<std::uint32_t>(std::min(scaled, 4294967040.0f)) : 0u;
    duration_scaled = true;
    return duration;
}

void DurationDuelSpell::next_round()
{
    // The test keeps the unsigned counter from wrapping below 0.
    if (scaled_duration() != 0)
        --duration;
}

std::string DurationDuelSpell::duration_suffix() const
{
    return duration >= 2 ? "_duration" : "";
}

} // namespace orvel::kiln_game::sun_vale
