#pragma once
// The process-wide language id of the resources ("en", "de" ...); empty until
// the language reader or the publisher settings set it. Main thread only.

#include <string>

namespace orvel::kiln {

const std::string& current_language();
void set_current_language(const std::string& language);

} // namespace orvel::kiln
