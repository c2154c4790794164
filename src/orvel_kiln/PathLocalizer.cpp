/*
 * Settles the language's data folder once, in the constructor, and afterwards swaps it in for the
 * "data" part of each path.
 */
#include "orvel_kiln/PathLocalizer.h"

#include "kiln/base/PakFile.h"

namespace orvel::kiln {
namespace {

void replace_first(std::string& text, const std::string& what, const std::string& with)
{
    size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

} // namespace

PathLocalizer::PathLocalizer(const std::string& language) : language_(language)
{
    for (const char* prefix : {"data/", "data_", "data-"}) {
        const std::string folder = prefix + language;
        if (Kiln::pak_file_exists(folder.c_str())) {
            data_folder_ = folder;
            break;
        }
    }
}

std::string PathLocalizer::localize(const std::string& path)
{
    if (data_folder_.empty())
        return path;
    std::string result = path;
    // With the folder "data/en", "data/a.png" becomes "data/en/a.png". Only the first match is
    // replaced, so the "data/" just inserted is not expanded again.
    replace_first(result, "data/", data_folder_ + "/");
    replace_first(result, "data\\", data_folder_ + "/");
    return result;
}

} // namespace orvel::kiln
