/*
 * Resolves the language id on first request and keeps it in a static string that later calls
 * return. The first request reads the XML file, checks the characters of the id, falls back to
 * "en" where needed and passes the result to the engine. An empty cached string means "not
 * resolved yet", so a non-empty id set beforehand keeps the file from being read.
 */
#include "game/gui/resources/CurrentLanguage.h"

#include "orvel/LogChannel.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/XmlDocumentOps.h"

#include <pugixml.hpp>

namespace orvel::kiln_game {

namespace {

LogChannel language_log("Game.Language", LogChannel::warning, 0);

// The language becomes part of archive and folder names ("packages/xml_" +
// language + ".pak"), so a name that could lead elsewhere is never taken.
bool plain_name(const std::string& id)
{
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain)
            return false;
    }
    // An empty id passes as well; current_language turns it into "en" further down.
    return true;
}

std::string& cached()
{
    static std::string id;
    return id;
}

} // namespace

std::string current_language()
{
    std::string& id = cached();
    if (!id.empty())
        return id;
    const std::string file = "language_id.xml";
    pugi::xml_document document;
    const pugi::xml_parse_result result = kiln::xml::load_xml_file(file, document);
    if (result) {
        const pugi::xml_attribute lang = kiln::xml::find_element(document, "root/language").attribute("lang");
        if (lang)
            id = lang.value();
        if (!plain_name(id)) {
            if (LogMessage m = language_log.message(); m.stream)
                *m.stream << "Ignoring the language \"" << id << "\" of " << file
                          << ": only letters, digits, \"_\" and \"-\" are taken; using \"en\"" << std::endl;
            kiln::set_current_language("en");
            return id = "en";
        }
    } else if (result.status != pugi::status_file_not_found) {
        // A missing file gets no message, as it is simply created below.
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "Ignoring " << file << ": " << result.description() << std::endl;
    }
    // Reached with an empty id after a failed load, a missing element or attribute, or an empty
    // value. After a good parse only the attribute is set, so the rest of the document is kept.
    if (id.empty()) {
        id = "en";
        // A broken file is replaced whole; a failure to save changes nothing.
        if (!result)
            document.reset();
        kiln::xml::set_attribute_at(document, "root/language", "lang", L"en");
        kiln::xml::save_xml_file(file, document, pugi::encoding_utf8);
    }
    kiln::set_current_language(id);
    return id;
}

void set_current_language(const std::string& id)
{
    // Replaces the cached id only; an empty id makes the next current_language read the file
    // again.
    cached() = id;
}

} // namespace orvel::kiln_game
