/*
 * Judges names by their text alone, without touching the disk, and converts paths to the
 * platform's form.
 */
#include "kiln/sound/SoundPaths.h"

#include "windows.h"

namespace Kiln {

bool IsRelativeSoundName(const std::string& name)
{
    // The length test runs first, so characters 0 and 1 exist when they are read.
    return name.size() > 2 && name[0] != '\\' && name[0] != '/' && name[1] != ':';
}

bool IsConfinedSoundName(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // Components are compared whole: "a/../b" is refused at its second one, while "a..b" passes.
    // Start may equal the length after a trailing separator, which gives an empty component.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string NativeSoundPath(const std::string& path)
{
    return platform::native_path(path.c_str());
}

} // namespace Kiln
