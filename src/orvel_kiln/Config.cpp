/*
 * Holds settings as a table from element key to a list of attributes, filled from an XML file and
 * written back as one. After load() has read the file, load_values() lets each registered value
 * add its default if the key is missing, and save() then writes the completed table. Getters and
 * setters reach an entry through split_key() and find_entry(), so they agree on which entry a key
 * means.
 */
#include "orvel_kiln/Config.h"

#include "kiln/base/XMLParser.h"
#include "windows.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/KeptFiles.h"
#include "orvel_kiln/XmlLog.h"
#include "orvel_kiln/XmlSaveFile.h"
#include "orvel_kiln/XmlText.h"

namespace orvel::kiln {
namespace {

// The element key is everything before the last '@' minus the '/' in front
// of it; the attribute name everything after it.
void split_key(const std::string& key, std::string& element, std::string& attribute)
{
    // "debug/@cheat_enabled" splits into the element "debug" and the attribute "cheat_enabled"; an
    // '@' at the very start gives an empty element key.
    size_t at = key.rfind('@');
    std::string before = at == std::string::npos ? key : key.substr(0, at);
    attribute = at == std::string::npos ? key : key.substr(at + 1);
    element = before.empty() ? before : before.substr(0, before.size() - 1);
}

} // namespace

bool Config::load(const char* file_name)
{
    // Cleared before the checks, so a null name or a file that does not open also leaves the table
    // empty.
    elements_.clear();
    if (!file_name)
        return false;
    Kiln::XMLParser parser;
    if (!parser.OpenFile(file_name))
        return false;
    const bool byte_input = parser.Reader() == Kiln::XMLParser::CharReader::Byte;
    Kiln::ParsedXMLElement element;
    while (parser.ReadNextElement(element)) {
        // Elements without attributes are not stored, so a later save() does not write them back.
        if (element.type != Kiln::ParsedXMLElement::TYPE_START || element.attributes.empty())
            continue;
        std::string key = xml::parsed_to_narrow(element.section + L'/' + element.value, byte_input);
        // Drops everything up to the first '/', which is the root's name: section "root" and value
        // "debug" make "root/debug" and are stored as "debug".
        key.erase(0, key.find('/') + 1);
        // Elements that repeat the same path share one list: their attributes are appended in file
        // order and saved as a single element.
        auto& list = elements_[key];
        for (const auto& [name, value] : element.attributes)
            list.emplace_back(xml::parsed_to_narrow(name, byte_input),
                              ConfigAttribute(xml::parsed_to_narrow(value, byte_input)));
    }
    // A damaged file is copied aside before anyone completes and saves the
    // store over it.
    if (xml::report_broken_document(parser)) {
        const std::string kept = copy_damaged_file(file_name);
        xml::log_xml_warning(kept.empty() ? std::string("Could not keep a copy of ") + file_name
                                          : std::string("Kept a copy of ") + file_name + " as " + kept);
    }
    return true;
}

bool Config::save(const char* file_name) const
{
    if (!file_name)
        return false;
    // The text is not converted here, so what the table holds must already suit the encoding
    // declared in this line.
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n";
    for (const auto& [key, list] : elements_) {
        text += "  <" + key + "\r\n";
        for (size_t i = 0; i < list.size(); ++i) {
            text += "    " + list[i].first + "=\"" + xml::escape_xml(list[i].second.text()) + "\"";
            // The tag is closed only after the last attribute, which relies on no list being
            // empty. load() skips elements without attributes and add_attribute() creates a list
            // only together with an entry.
            text += i + 1 == list.size() ? "/>\r\n" : "\r\n";
        }
    }
    text += "</root>\r\n";
    return xml::save_file_atomically(file_name, text);
}

const Config::Entry* Config::find_entry(const std::string& key) const
{
    std::string element, attribute;
    split_key(key, element, attribute);
    auto it = elements_.find(element);
    if (it == elements_.end())
        return nullptr;
    // With duplicate names the first entry wins, and later ones are kept and saved but not found
    // by key.
    for (const auto& entry : it->second)
        if (entry.first == attribute)
            return &entry;
    return nullptr;
}

bool Config::exists(const std::string& key) const
{
    return find_entry(key) != nullptr;
}

// The pointer leads into the element's vector, so adding an attribute to that element or loading
// the store again can invalidate it. Use it at once and do not keep it.
Config::Entry* Config::find_attribute(const std::string& key, bool& found)
{
    // The entry belongs to this non-const store; the lookup is shared.
    auto* entry = const_cast<Entry*>(find_entry(key));
    found = entry != nullptr;
    return entry;
}

// Creates the element if it is new. Call it only when the name is known to be absent, as
// set_value() does, because a second entry of the same name stays hidden behind the first.
void Config::add_attribute(const std::string& key, const ConfigAttribute& value)
{
    std::string element, attribute;
    split_key(key, element, attribute);
    elements_[element].emplace_back(attribute, value);
}

// The store keeps the bare pointer without owning it and has no way to unregister, so the value
// must still exist whenever load_values() runs.
void Config::register_value(BasicConfigValue* value)
{
    values_.push_back(value);
}

bool Config::load_values()
{
    bool any = false;
    // load() stands on the left of ||, so it runs for every value even after one has returned
    // true. Swapping the operands would skip the values that follow.
    for (BasicConfigValue* value : values_)
        any = value->load() || any;
    return any;
}

// An existing entry is overwritten in place and keeps its position in the element. The two paths
// spell a bool differently, but the conversion back to bool reads "1" and "true" alike.
template <class T> void Config::set_value(const std::string& key, T value)
{
    bool found = false;
    Entry* entry = find_attribute(key, found);
    if (found) {
        entry->second = ConfigAttribute::format(value);
        return;
    }
    ConfigAttribute attribute;
    attribute = value;
    add_attribute(key, attribute);
}

void Config::set_bool(const std::string& key, bool value)
{
    set_value(key, value);
}

void Config::set_int(const std::string& key, int value)
{
    set_value(key, value);
}

void Config::set_unsigned(const std::string& key, unsigned int value)
{
    set_value(key, value);
}

void Config::set_float(const std::string& key, float value)
{
    set_value(key, value);
}

// The fallback covers only a missing key: an existing text such as "yes" gives false, whatever the
// fallback is.
bool Config::get_bool(const std::string& key, bool fallback)
{
    bool found = false;
    Entry* entry = find_attribute(key, found);
    return found ? static_cast<bool>(entry->second) : fallback;
}

int Config::get_int(const std::string& key, int fallback)
{
    bool found = false;
    Entry* entry = find_attribute(key, found);
    return found ? static_cast<int>(entry->second) : fallback;
}

unsigned int Config::get_unsigned(const std::string& key, unsigned int fallback)
{
    bool found = false;
    Entry* entry = find_attribute(key, found);
    return found ? static_cast<unsigned int>(entry->second) : fallback;
}

float Config::get_float(const std::string& key, float fallback)
{
    bool found = false;
    Entry* entry = find_attribute(key, found);
    return found ? static_cast<float>(entry->second) : fallback;
}

// The function-local static is built on first use, so global values in any source file can
// register with it whatever order the globals are constructed in.
Config* application_config()
{
    static Config store;
    return &store;
}

Config* user_config()
{
    static Config store;
    return &store;
}

} // namespace orvel::kiln
