#include "sun_vale/app/ProgramArchives.h"

#include "kiln/base/PakInterface.h"
#include "orvel/LogChannel.h"
#include "win/files.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <cstdio>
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

bool is_xml_name(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".xml";
}

// The first XML document of the archive that does not parse ("<entry>:
// <what is wrong>"); empty when every one does. A document damaged inside
// an archive whose directory is whole is found here, not by the reader that
// would meet it later, halfway through the start or a game.
std::string damaged_document(paklib::PakInterface& pak, const std::string& archive)
{
    for (const std::string& name : pak.EntryNames(archive)) {
        if (!is_xml_name(name))
            continue;
        // Read from this archive interface itself, whichever the process's
        // file functions use, and parsed as the game's documents are.
        paklib::PakOpenFile* file = pak.Open(name.c_str(), "rb");
        if (!file)
            return name + ": it cannot be opened";
        std::string bytes;
        if (pak.Seek(file, 0, SEEK_END) == 0) {
            const int32_t size = pak.Tell(file);
            pak.Seek(file, 0, SEEK_SET);
            bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
            if (!bytes.empty() && pak.Read(bytes.data(), 1, size, file) != size)
                bytes.clear();
        }
        pak.Close(file);
        pugi::xml_document document;
        const pugi::xml_parse_result result =
            document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
        if (!result)
            return name + ": " + result.description() + " at byte " + std::to_string(result.offset);
    }
    return std::string();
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
        } else if (const std::string document = damaged_document(pak, archive.path); !document.empty()) {
            fault = "is damaged and cannot be read";
            if (orvel::LogMessage m = archives_log.message(); m.stream)
                *m.stream << "The game's archive \"" << archive.path << "\" holds a damaged document, " << document
                          << std::endl;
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
    // The language's texts: without them every text and button is blank and
    // the game cannot be played. Its pictures may be missing (the base ones
    // stand in).
    return mount(pak, {{"packages/xml_" + language + ".pak", "xml_" + language + "/" + language + ".xml"},
                       {"packages/data_" + language + ".pak", ""},
                       {"packages/data_logo.pak", ""}},
                 mounted);
}

} // namespace orvel::kiln_game::sun_vale
