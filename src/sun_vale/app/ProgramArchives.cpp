#include "sun_vale/app/ProgramArchives.h"

#include "kiln/base/PakInterface.h"
#include "orvel/LogChannel.h"
#include "win/files.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel archives_log("SunVale.Archives", orvel::LogChannel::error, 0);

struct Archive
{
    std::string path;
    // What stands in for a missing archive the program needs; empty for an
    // archive the program starts without.
    std::string loose_stand_in;
};

bool exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(platform::native_path(path.c_str()), error);
}

std::wstring widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring mount(paklib::PakInterface& pak, const std::vector<Archive>& archives,
                   const std::function<void(const std::string&)>& mounted)
{
    std::wstring problem;
    for (const Archive& archive : archives) {
        std::string fault;
        if (!exists(archive.path)) {
            if (archive.loose_stand_in.empty() || exists(archive.loose_stand_in))
                continue;
            fault = "is missing";
        } else if (!pak.MountArchive(archive.path)) {
            fault = "is damaged and cannot be read";
        } else {
            if (mounted)
                mounted(archive.path);
            continue;
        }
        if (orvel::LogMessage m = archives_log.message(); m.stream)
            *m.stream << "The game's archive \"" << archive.path << "\" " << fault << std::endl;
        if (problem.empty())
            problem = L"The game's archive \"" + widen(archive.path) + L"\" " + widen(fault) +
                      L".\n\nPlease install the game again.";
    }
    return problem;
}

} // namespace

std::wstring mount_base_archives(paklib::PakInterface& pak, const std::function<void(const std::string&)>& mounted)
{
    // The fonts stand in for data.pak, not the folder "data": no screen is
    // drawn without them, and a folder of that name may hold no more than
    // files an earlier run or a user left.
    return mount(pak, {{"packages/xml.pak", "xml/resources.xml"}, {"packages/data.pak", "data/fonts"}}, mounted);
}

std::wstring mount_language_archives(paklib::PakInterface& pak, const std::string& language,
                                     const std::function<void(const std::string&)>& mounted)
{
    return mount(pak, {{"packages/xml_" + language + ".pak", ""},
                       {"packages/data_" + language + ".pak", ""},
                       {"packages/data_logo.pak", ""}},
                 mounted);
}

} // namespace orvel::kiln_game::sun_vale
