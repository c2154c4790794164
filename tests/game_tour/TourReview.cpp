#include "TourReview.h"

#include <regex>

namespace game_tour {

namespace {

// A placeholder the text formatting left: a name between two percent signs.
const std::regex placeholder(R"(%[A-Za-z_][A-Za-z0-9_]*%)");
// A text key shown instead of its text: "root/" at the start of a word.
const std::regex raw_key(R"((^|[^A-Za-z0-9_/])root/)");

} // namespace

std::vector<std::string> review_tour(const std::set<std::string>& failed_loads,
                                     const std::set<std::string>& missing_designs,
                                     const std::set<std::string>& drawn_texts)
{
    std::vector<std::string> faults;
    for (const std::string& load : failed_loads)
        faults.push_back("failed load: " + load);
    for (const std::string& path : missing_designs)
        faults.push_back("missing design: " + path);
    for (const std::string& text : drawn_texts) {
        if (std::regex_search(text, placeholder))
            faults.push_back("placeholder drawn: " + text);
        if (std::regex_search(text, raw_key))
            faults.push_back("raw key drawn: " + text);
    }
    return faults;
}

std::set<std::string> missing_designs(const std::string& design_log)
{
    static const std::regex line(R"(missing design: (\S+))");
    std::set<std::string> paths;
    for (auto it = std::sregex_iterator(design_log.begin(), design_log.end(), line); it != std::sregex_iterator();
         ++it)
        paths.insert((*it)[1].str());
    return paths;
}

} // namespace game_tour
