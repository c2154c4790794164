/*
 * Looks up and edits two-level tables keyed by group and then item, without creating groups during
 * a query.
 */
#include "sun_vale/catalogues/CatalogueState.h"

namespace orvel::kiln_game::sun_vale {

bool progress_of(const FloatTable& progress, const std::string& group, const std::string& item, float& out)
{
    const auto found = progress.find(group);
    if (found == progress.end())
        return false;
    const auto value = found->second.find(item);
    if (value == found->second.end())
        return false;
    out = value->second;
    return true;
}

bool progress_reached(const FloatTable& progress, const std::string& group, const std::string& item,
                      float units)
{
    float value = 0.0f;
    // The order of the && matters: a missing pair is not reached even when units is 0 or below,
    // because the starting 0.0 is then never compared.
    return progress_of(progress, group, item, value) && value >= units;
}

bool set_contains(const StringSetMap& sets, const std::string& group, const std::string& item)
{
    const auto found = sets.find(group);
    return found != sets.end() && found->second.count(item) != 0;
}

void set_enabled(StringSetMap& sets, const std::string& group, const std::string& item, bool enable)
{
    if (enable) {
        // operator[] makes a missing group, and inserting an item twice leaves the set as it was.
        sets[group].insert(item);
        return;
    }
    const auto found = sets.find(group);
    if (found == sets.end())
        return;
    found->second.erase(item);
    // Dropped by iterator after the item is gone; no empty set stays behind for this group.
    if (found->second.empty())
        sets.erase(found);
}

} // namespace orvel::kiln_game::sun_vale
