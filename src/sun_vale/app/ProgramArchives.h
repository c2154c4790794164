#pragma once
// The archives the first layer's program mounts from its "packages" folder
// (paths relative to the program's folder): "xml.pak" and "data.pak", which
// the program cannot start without, then the language's "xml_<language>.pak"
// and "data_<language>.pak" and "data_logo.pak". An archive that is missing
// is skipped (its files may lie loose in the folders), but for the three the
// program needs a missing archive counts only when no loose file stands in
// for it ("xml/resources.xml", the folder "data/fonts", the language's texts
// "xml_<language>/<language>.xml"). An archive that is there
// but cannot be read (damaged, cut, not an archive, or an XML document in
// it that does not parse) always counts. Each
// mount returns the player's message naming the first such archive, empty
// when all is well; it is also logged. `mounted`, when given, hears the path
// of each archive mounted, in order.
#include <functional>
#include <string>

namespace paklib {
class PakInterface;
}

namespace orvel::kiln_game::sun_vale {

// The base archives; before anything reads the game's settings.
std::wstring mount_base_archives(paklib::PakInterface& pak,
                                 const std::function<void(const std::string&)>& mounted = {});
// The language's archives and the logos' archive.
std::wstring mount_language_archives(paklib::PakInterface& pak, const std::string& language,
                                     const std::function<void(const std::string&)>& mounted = {});

} // namespace orvel::kiln_game::sun_vale
