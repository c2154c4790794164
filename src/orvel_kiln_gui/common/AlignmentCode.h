#pragma once
// The alignment words of the text controls' properties.

#include <string>

namespace orvel::kiln {

// "left" 0, "center" 1, "right" 2 (or "top", "center", "bottom"); -1 for any
// other text, which callers ignore. Comparisons are exact.
int alignment_code(const std::string& text, bool vertical);

} // namespace orvel::kiln
