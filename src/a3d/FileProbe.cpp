#include "a3d/FileProbe.h"

#include "kiln/base/PakFile.h"
#include "win/files.h"

#include <algorithm>

namespace orvel::kiln::a3d {

namespace {

thread_local FileProbe* active_probe = nullptr;

bool plain_ascii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string lower_ascii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

// Names of one folder asked of the disk one by one before it is listed.
constexpr int kNamesBeforeListing = 8;

const FileProbe::Listing& FileProbe::listing(const std::string& folder)
{
    Listing& l = folders_[folder];
    if (l.listed || ++l.asked <= kNamesBeforeListing)
        return l;
    l.listed = true;
    // The disk's own search, which resolves the folder as every file
    // function does; the archives are asked by name instead.
    WIN32_FIND_DATAA data = {};
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "/*";
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return l;
    l.complete = true;
    do {
        const std::string name = data.cFileName;
        if (!plain_ascii(name))
            l.complete = false;
        else
            l.lower_names.insert(lower_ascii(name));
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return l;
}

bool FileProbe::exists(const std::string& path)
{
    auto known = answers_.find(path);
    if (known != answers_.end())
        return known->second;
    const bool found = look(path);
    answers_.emplace(path, found);
    return found;
}

bool FileProbe::look(const std::string& path)
{
    if (paklib::PakInterfaceBase* pak = Kiln::find_pak_interface())
        if (pak->ExistsInArchive(path.c_str()))
            return true;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Names the listing cannot compare byte for byte go to the disk itself.
    if (!name.empty() && name != "." && name != ".." && plain_ascii(name) && name.size() < MAX_PATH) {
        const Listing& l = listing(slash == std::string::npos ? std::string() : path.substr(0, slash));
        if (l.complete && !l.lower_names.count(lower_ascii(name)))
            return false;
    }
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileProbeScope::FileProbeScope(FileProbe& probe) : previous_(active_probe)
{
    active_probe = &probe;
}

FileProbeScope::~FileProbeScope()
{
    active_probe = previous_;
}

bool file_exists(const std::string& path)
{
    return active_probe ? active_probe->exists(path) : Kiln::pak_file_exists(path.c_str());
}

} // namespace orvel::kiln::a3d
