#pragma once
// The shop panels' log channel ("SunVale.Shops"): designs and catalogues
// that would make a panel divide by zero or index past a list are reported
// here and the step is skipped. Main thread only.
#include <string>

namespace orvel::kiln_game::sun_vale {

void shops_log_line(const std::string& line);

} // namespace orvel::kiln_game::sun_vale
