#pragma once
// Replaces a settings file without ever losing its previous content: the
// bytes go to a temporary file beside the target, which is flushed and then
// renamed over the target. Missing folders of the path are created. On any
// failure the temporary file is removed, the old file is left as it was and
// the result is false. A file that already holds exactly the bytes is left
// as it is (the settings are saved at every start, mostly unchanged).

#include <string>

namespace orvel::kiln::xml {

bool save_file_atomically(const std::string& path, const std::string& bytes);

} // namespace orvel::kiln::xml
