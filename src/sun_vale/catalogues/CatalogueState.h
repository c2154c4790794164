#pragma once
// The run-time state patterns the catalogues share: learning progress per
// group and item, and sets of item names per group (owned, enabled, hidden).
#include "sun_vale/catalogues/CatalogueIo.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

// The progress of the pair into `out` (untouched and false when absent).
bool progress_of(const FloatTable& progress, const std::string& group, const std::string& item, float& out);
// Whether the pair has progress of at least `units` (false for NaN).
bool progress_reached(const FloatTable& progress, const std::string& group, const std::string& item,
                      float units);
bool set_contains(const StringSetMap& sets, const std::string& group, const std::string& item);
// With `enable`, the item joins the group's set (made when missing);
// without, it leaves, and a group whose set empties goes too.
void set_enabled(StringSetMap& sets, const std::string& group, const std::string& item, bool enable);

} // namespace orvel::kiln_game::sun_vale
