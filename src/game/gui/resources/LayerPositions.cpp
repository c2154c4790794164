/*
 * Reads a scene folder's position file into a map from lower-cased element name to attributes,
 * which get then searches. load makes one record per child element of the root. With shadows set,
 * a second pass folds each shadow's position into its base record; it waits for the full map
 * because a shadow may stand before its base in the file.
 */
#include "game/gui/resources/LayerPositions.h"

#include "orvel/LogChannel.h"
#include "orvel_kiln/XmlDocumentOps.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace orvel::kiln_game {

namespace {

std::string lower(std::string text)
{
    // The cast matters: tolower is undefined for negative char values.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first two integers of the text ("100; 50").
bool parse_point(const std::string& text, long& x, long& y)
{
    const char* at = text.c_str();
    std::vector<long> values;
    while (*at && values.size() < 2) {
        // A sign counts only directly before a digit, so "a-5 - 7" gives -5 and 7. Looking at
        // at[1] stays within the string, as the current character is not the terminator.
        if (std::isdigit(static_cast<unsigned char>(*at)) ||
            ((*at == '-' || *at == '+') && std::isdigit(static_cast<unsigned char>(at[1])))) {
            char* end = nullptr;
            values.push_back(std::strtol(at, &end, 10));
            at = end;
        } else {
            ++at;
        }
    }
    // With fewer than two numbers x and y are left untouched.
    if (values.size() < 2)
        return false;
    x = values[0];
    y = values[1];
    return true;
}

bool position_of(const NamedProperties& record, long& x, long& y)
{
    auto it = record.params.find("position");
    return it != record.params.end() && parse_point(it->second, x, y);
}

} // namespace

bool LayerPositions::load(const std::string& folder, bool shadows)
{
    // Emptied before reading, so a failed load leaves no records of an earlier folder.
    records_.clear();
    const std::string path = folder + "/layer_positions.xml";
    pugi::xml_document document;
    const pugi::xml_parse_result result = kiln::xml::load_xml_file(path, document);
    if (!result) {
        if (result.status != pugi::status_file_not_found)
            if (LogMessage m = default_info_log().message(); m.stream)
                *m.stream << "Ignoring " << path << ": " << result.description() << " at offset "
                          << result.offset << std::endl;
        return false;
    }
    const pugi::xml_node root = document.child("root");
    if (!root)
        return false;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        NamedProperties record;
        record.name = lower(child.name());
        for (pugi::xml_attribute attribute : child.attributes())
            record.params[attribute.name()] = attribute.value();
        if (pugi::xml_attribute items = child.child("container").attribute("items"))
            record.params["container_items"] = items.value();
        // Elements whose names differ only in case share a key, and the later one replaces the
        // earlier whole.
        records_[record.name] = record;
    }
    if (shadows) {
        const std::string ending = "_shadow";
        for (auto it = records_.begin(); it != records_.end();) {
            const std::string& name = it->first;
            // The length test comes first, as the subtraction in the comparison would wrap round
            // for shorter names.
            if (name.size() < ending.size() ||
                name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
                ++it;
                continue;
            }
            // For "hero_shadow" at "110; 65" and "hero" at "100; 50", the record "hero" gets the
            // offset "10; 15".
            auto base = records_.find(name.substr(0, name.size() - ending.size()));
            long sx = 0, sy = 0, bx = 0, by = 0;
            if (base != records_.end() && position_of(it->second, sx, sy) &&
                position_of(base->second, bx, by))
                base->second.params["shadow_offset"] =
                    std::to_string(sx - bx) + "; " + std::to_string(sy - by);
            // The shadow record goes even when it has no base or a position could not be read.
            // name refers into this record and must not be used afterwards.
            it = records_.erase(it);
        }
    }
    return true;
}

bool LayerPositions::get(const std::string& name, NamedProperties& out) const
{
    // The keys are lower case and the name is compared as given, so callers must pass it in lower
    // case.
    auto it = records_.find(name);
    if (it == records_.end())
        return false;
    out = it->second;
    return true;
}

} // namespace orvel::kiln_game
