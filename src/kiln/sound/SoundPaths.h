#pragma once
// Path checks for files the sound code writes from names found in data.

#include <string>

namespace Kiln {

// Longer than 2 characters, not starting with a separator, no drive colon:
// a name the decoded-sound cache may hold.
bool IsRelativeSoundName(const std::string& name);
// A relative name none of whose components is "..": joined to a root it
// stays inside that root.
bool IsConfinedSoundName(const std::string& name);
// The file-system path of an ANSI name with either separator.
std::string NativeSoundPath(const std::string& path);

} // namespace Kiln
