#pragma once
// The installation's language: read once from "language_id.xml" in the
// working folder ("root/language", attribute "lang"); a missing or broken
// file is replaced by one naming "en"; a name other than letters, digits,
// "_" and "-" (it becomes part of archive and folder paths) is "en" for the
// run, logged, and the file is left as it is. The answer is cached for the
// run and handed to the engine's language setting. Main thread only.

#include <string>

namespace orvel::kiln_game {

std::string current_language();
void set_current_language(const std::string& id);

} // namespace orvel::kiln_game
