/*
 * Walks the base root, then walks the matching language root with the same arguments and appends
 * what only the second one has. Names decide what is new, so a resource present in both keeps its
 * base entry. The added paths are turned back to the base folder before they join the list.
 */
#include "game/gui/resources/ResourcesWalkerUseLang.h"

#include <map>
#include <set>

namespace orvel::kiln_game {

// From "data" to "data_de", "data/ui" becomes "data_de/ui", while "database/ui" is returned
// unchanged because no slash follows the prefix.
std::string replace_folder_prefix(const std::string& path, const std::string& from, const std::string& to)
{
    if (path.compare(0, from.size(), from) != 0)
        return path;
    if (path.size() != from.size() && path[from.size()] != '/' && path[from.size()] != '\\')
        return path;
    return to + path.substr(from.size());
}

ResourcesWalkerUseLang::ResourcesWalkerUseLang(const std::string& root, const std::string& base_folder,
                                               const std::string& language_folder)
    : ResourcesWalker(root), base_folder_(base_folder), language_folder_(language_folder)
{
}

void ResourcesWalkerUseLang::walk(const std::string& folder, const std::string& excluded,
                                  const std::string& pattern)
{
    ResourcesWalker::walk(folder, excluded, pattern);
    if (base_folder_ == language_folder_)
        return;
    // A root outside the base folder stays unchanged, so the second walk adds no new names.
    ResourcesWalker language(replace_folder_prefix(root_, base_folder_, language_folder_));
    language.walk(folder, excluded, pattern);
    std::set<std::string> known;
    for (const Entry& entry : entries)
        known.insert(entry.name);
    // One per name, the last listed, in name order.
    std::map<std::string, Entry> extra;
    for (const Entry& entry : language.entries)
        if (!known.count(entry.name))
            extra[entry.name] = entry;
    for (auto& named : extra) {
        named.second.path = replace_folder_prefix(named.second.path, language_folder_, base_folder_);
        entries.push_back(named.second);
    }
}

} // namespace orvel::kiln_game
