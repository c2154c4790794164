#pragma once
// Names every file of the interface layer shares: the kind names that typed
// property reads hand to the developer property window, and the ids of the
// two standing property managers. Each including file holds its own copy of
// each text (internal linkage), so they exist before any start-up object of
// that file needs them.

#include <string>

namespace orvel::kiln {

// Kind of a colour property (Kiln::Color).
const std::string kColorKindName = "color";
// Kind of a position property (orvel::math::Point2<int>).
const std::string kPositionKindName = "position";
// Kind of a size property (orvel::math::Dimensions2<int>).
const std::string kDimensionsKindName = "dimensions";
// Properties that are the same in every language.
const std::string kCommonPropertyManagerName = "common_property_manager_id";
// Language-dependent properties; the default manager of every control.
const std::string kLangPropertyManagerName = "lang_property_manager_id";

} // namespace orvel::kiln
