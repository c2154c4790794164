/*
 * Turns a folder tree into a flat list of entries. Each walk clears the list, splits the exclusion
 * text and stores the pattern before it enters the first folder, because the recursion reads both.
 * A folder is probed once, and that probe serves its animation scan, its listing and the checks
 * that drop companion files. Plain files become entries from their own names, while a "common.xml"
 * adds entries from its attributes. Entries are appended in the order met, and duplicate names are
 * kept.
 */
#include "game/gui/resources/ResourcesWalker.h"

#include "kiln/base/PakFile.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "orvel_kiln_sound/SoundFunctions.h"

#include <pugixml.hpp>

#include <cctype>
#include <functional>
#include <locale>

namespace orvel::kiln_game {

namespace {

// Calls visit with each entry matching the pattern (archives first, then
// the disk); nothing when none matches. The pattern lies in the probe's
// folder: a folder the probe did not find on disk is not searched there.
void find_files(const ::Kiln::PakFolderProbe& probe, const std::string& pattern,
                const std::function<void(const WIN32_FIND_DATAA&)>& visit)
{
    WIN32_FIND_DATAA data{};
    HANDLE find = probe.find_first(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // The first search has already filled data, so it is visited before the next match is asked
    // for.
    do
        visit(data);
    while (::Kiln::pak_find_next(find, &data));
    ::Kiln::pak_find_close(find);
}

bool any_file(const ::Kiln::PakFolderProbe& probe, const std::string& pattern)
{
    bool found = false;
    find_files(probe, pattern, [&](const WIN32_FIND_DATAA&) { found = true; });
    return found;
}

bool is_hidden(const WIN32_FIND_DATAA& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool is_folder(const WIN32_FIND_DATAA& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part is cut off first, so a dot in a folder name is not taken for an extension:
// "a.b/c" gives an empty text, "a/c.png" gives ".png" with its dot.
std::string extension_of(const std::string& file_name)
{
    const size_t slash = file_name.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string cut_extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// For "button_.png" this looks for "button.*" in the same folder; when that exists, walk_folder
// leaves the underscore file out. A name without "_." is decided without a search.
bool has_base_variant(const ::Kiln::PakFolderProbe& probe, const std::string& dir, const std::string& name)
{
    const size_t at = name.rfind("_.");
    if (at == std::string::npos)
        return false;
    return any_file(probe, dir + "/" + name.substr(0, at) + ".*");
}

// Strips one leading and one trailing underscore around the bare name: "_arial_.png" becomes
// "arial.txt", and if that exists the picture is not listed by itself.
bool has_font_descriptor(const ::Kiln::PakFolderProbe& probe, const std::string& dir, const std::string& name)
{
    std::string text = name;
    if (!text.empty() && text[0] == '_')
        text.erase(0, 1);
    text = cut_extension(text);
    if (!text.empty() && text.back() == '_')
        text.pop_back();
    text += ".txt";
    // Without the comparison a descriptor such as "arial.txt" would find itself and drop out of
    // the list.
    return text != name && probe.exists((dir + "/" + text).c_str());
}

} // namespace

std::string lower_name(const std::string& text)
{
    // The global locale's case facet, fetched once for the whole name.
    std::string lowered = text;
    if (!lowered.empty())
        std::use_facet<std::ctype<char>>(std::locale())
            .tolower(lowered.data(), lowered.data() + lowered.size());
    return lowered;
}

bool is_music_name(const std::string& text)
{
    return text.find("music") != std::string::npos;
}

// Extensions are compared in lower case, so callers pass names through lower_name first. Music is
// told from sound by the whole text given: "music/a.ogg" is 5, but "a.ogg" is 4.
int32_t resource_kind_of(const std::string& file_name)
{
    const std::string extension = extension_of(file_name);
    if (extension == ".webp" || extension == ".ilnk" || extension == ".png" || extension == ".jpg" ||
        extension == ".gif")
        return 1;
    if (extension == ".a3d")
        return 2;
    if (extension == ".txt")
        return 3;
    if (extension == ".wav" || extension == ".ogg" || extension == ".mp3")
        return is_music_name(file_name) ? 5 : 4;
    return 0;
}

std::string resource_name_of(const std::string& folder, const std::string& file)
{
    const std::string name = cut_extension(file);
    return folder.empty() ? name : folder + "/" + name;
}

// An empty folder adds no slash of its own: "data", "ui" and "ok.png" without the extension give
// "data/ui/ok", and with an empty folder "data/ok".
std::string resource_path_of(const std::string& root, const std::string& folder, const std::string& file,
                             bool keep_extension)
{
    return root + "/" + (folder.empty() ? std::string() : folder + "/") +
           (keep_extension ? file : cut_extension(file));
}

ResourcesWalker::ResourcesWalker(const std::string& root) : root_(lower_name(root)) {}

void ResourcesWalker::walk(const std::string& folder, const std::string& excluded, const std::string& pattern)
{
    entries.clear();
    excluded_.clear();
    // Cuts at each ";" and trims the pieces: "tmp; old;" gives "tmp" and "old". Pieces keep the
    // case they were given in, while the names they are compared with are lower-case.
    size_t start = 0;
    for (;;) {
        const size_t end = excluded.find(';', start);
        // An empty piece would be part of every name and exclude everything.
        std::string piece =
            trim(excluded.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!piece.empty())
            excluded_.push_back(piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    pattern_ = pattern;
    walk_folder(root_, lower_name(folder));
}

bool ResourcesWalker::accept_file_name(const std::string& name) const
{
    if (name == "." || name == ".." || name == "thumbs.db")
        return false;
    // The size check guarantees that name[8], the character after "texture_", exists.
    // "texture_1.png" is refused, "texture_a.png" goes on to the exclusions. The cast keeps
    // isdigit defined for negative char values.
    if (name.size() >= 9 && name.compare(0, 8, "texture_") == 0 &&
        std::isdigit(static_cast<unsigned char>(name[8])))
        return false;
    // A piece matches anywhere in the name. Folder names are asked here too, so a refused folder
    // hides everything below it.
    for (const std::string& piece : excluded_)
        if (name.find(piece) != std::string::npos)
            return false;
    return true;
}

bool ResourcesWalker::scan_animation_folder(const std::string& root, const std::string& folder,
                                            const ::Kiln::PakFolderProbe& probe)
{
    const std::string dir = folder.empty() ? root : root + "/" + folder;
    bool found = false;
    find_files(probe, dir + "/*.a3d", [&](const WIN32_FIND_DATAA& data) {
        // Set before the filters: a folder whose animations are all hidden or excluded still
        // counts as an animation folder, and walk_folder then lists nothing from it.
        found = true;
        const std::string name = lower_name(data.cFileName);
        if (is_hidden(data) || !accept_file_name(name))
            return;
        Entry entry;
        entry.kind = 2;
        entry.name = resource_name_of(folder, name);
        entry.path = resource_path_of(root, folder, name, true);
        entries.push_back(entry);
    });
    return found;
}

void ResourcesWalker::walk_folder(const std::string& root, const std::string& folder)
{
    const std::string dir = folder.empty() ? root : root + "/" + folder;
    // The folder is looked for on disk once: loose files override the
    // archives' where it is there, and where it is not, each file's checks
    // ask the archives alone instead of the disk again for every name.
    const ::Kiln::PakFolderProbe probe(dir + "/*");
    if (scan_animation_folder(root, folder, probe))
        return;
    // The matches are collected first, so this search is closed before the checks and the
    // recursion below start searches of their own.
    std::vector<WIN32_FIND_DATAA> hits;
    // The pattern filters subfolders and "common.xml" as well as files: with "*.png" only folders
    // matching that are entered.
    find_files(probe, dir + "/" + pattern_, [&](const WIN32_FIND_DATAA& data) { hits.push_back(data); });
    for (const WIN32_FIND_DATAA& data : hits) {
        if (is_hidden(data))
            continue;
        const std::string name = lower_name(data.cFileName);
        if (!accept_file_name(name) || has_base_variant(probe, dir, name) ||
            has_font_descriptor(probe, dir, name))
            continue;
        if (is_folder(data)) {
            walk_folder(root, folder.empty() ? name : folder + "/" + name);
        } else if (name == "common.xml") {
            read_folder_list(root, folder);
        } else {
            Entry entry;
            entry.kind = resource_kind_of(name);
            entry.name = resource_name_of(folder, name);
            // Images lose their extension in the path and other kinds keep it: "ui/ok.png" ends in
            // "ui/ok", "ui/a.txt" stays whole. Files of kind 0 are listed as well.
            entry.path = resource_path_of(root, folder, name, entry.kind != 1);
            entries.push_back(entry);
        }
    }
}

void ResourcesWalker::read_folder_list(const std::string& root, const std::string& folder)
{
    const std::string dir = folder.empty() ? root : root + "/" + folder;
    pugi::xml_document document;
    if (!kiln::xml::load_xml_file(dir + "/common.xml", document))
        return;
    struct List
    {
        const char* path;
        bool sounds;
        bool delay_load;
    };
    // The two flags say whether the element lists sounds and whether its entries are delay-loaded.
    // Elements are read in this order, which is also the order of the entries.
    const List lists[] = {{"root/objects", false, false},
                          {"root/delay_load_objects", false, true},
                          {"root/sounds", true, false},
                          {"root/delay_load_sounds", true, true}};
    for (const List& list : lists) {
        const pugi::xml_node element = kiln::xml::find_element(document, list.path);
        if (!element)
            continue;
        // The attribute's name becomes the resource name below this folder, but its value is taken
        // as the path as it stands, without root or folder put before it.
        for (pugi::xml_attribute attribute : element.attributes()) {
            const std::string key = lower_name(attribute.name());
            std::string value = lower_name(attribute.value());
            Entry entry;
            entry.name = resource_name_of(folder, key);
            entry.delay_load = list.delay_load;
            if (!list.sounds) {
                entry.kind = resource_kind_of(value);
                entry.path = entry.kind == 1 ? cut_extension(value) : value;
            } else {
                // Decided on the full value, so a folder called "music" is enough. A listed sound
                // that is not music keeps a path without extension.
                const bool music = is_music_name(value);
                value = cut_extension(value);
                entry.kind = music ? 5 : 4;
                entry.path = value;
                if (music) {
                    entry.path.clear();
                    // The listed extension is ignored and the first existing file wins: for
                    // "snd/music_a.mp3" the order is "snd/music_a.wav", then ".ogg", then ".mp3".
                    for (const char* extension : {".wav", ".ogg", ".mp3"})
                        if (::Kiln::pak_file_exists((value + extension).c_str())) {
                            entry.path = value + extension;
                            break;
                        }
                    if (entry.path.empty()) {
                        entry.path = value + ".wav";
                        // Confined to the data folder: a name from the list
                        // that would leave it writes nothing.
                        kiln::sound::write_placeholder_wav(entry.path);
                    }
                }
            }
            entries.push_back(entry);
        }
    }
}

} // namespace orvel::kiln_game
