/*
 * Holds what the duel effects share: the property holder opened on the spell's path, the stored
 * path, and lookups of the caster's stats that also work without a caster.
 */
#include "sun_vale/duel/BaseDuelSpell.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/duel/DuelSide.h"

namespace orvel::kiln_game::sun_vale {

BaseDuelSpell::BaseDuelSpell(const std::string& path_, const std::string& scene)
    : path(path_), properties(new orvel::kiln::KilnPropertyHolder(path_, scene))
{
}

BaseDuelSpell::~BaseDuelSpell() = default;

void BaseDuelSpell::write(orvel::io::OStream& stream) const
{
    // read() takes the version and the path in this same order, so the two methods must change
    // together.
    stream.write_raw32(std::int32_t{0});
    stream.write_string(path);
}

void BaseDuelSpell::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(path);
}

float BaseDuelSpell::caster_stat(const std::string& name) const
{
    return caster ? caster->stat(name) : 0.0f;
}

float BaseDuelSpell::caster_share(const std::string& stat, const std::string& max_stat) const
{
    const float maximum = caster_stat(max_stat);
    // Testing first avoids a division by zero; a stat of 30 with a maximum of 40 gives 0.75.
    if (maximum == 0.0f)
        return 0.0f;
    return caster_stat(stat) / maximum;
}

} // namespace orvel::kiln_game::sun_vale
