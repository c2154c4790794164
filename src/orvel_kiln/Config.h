#pragma once
// Configuration stores: two-level tables read from an XML file, element key
// (the element names below the document's root joined by '/') to an ordered
// list of attribute name and text. A configuration key is the element key,
// "/@" and the attribute name, for example "debug/@cheat_enabled".
//
// The program keeps two stores, the application's (shipped settings, only
// completed with missing defaults) and the user's (options). Typed values
// (ConfigValue.h) register with them while the globals are constructed.
// Main thread only; nothing is locked.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orvel_kiln/ConfigAttribute.h"

namespace orvel::kiln {

class BasicConfigValue;

class Config
{
public:
    using Entry = std::pair<std::string, ConfigAttribute>;

    // Replaces the table with the file's attributes. False when the file
    // cannot be opened (the store is then empty). Malformed content ends
    // reading and keeps what was read; the broken file is first copied aside
    // to its first free kept name (name + ".bad", then ".2.bad" ...), so
    // that completing and saving the store never destroys the only copy of
    // what the file held, nor an older damaged copy.
    bool load(const char* file_name);
    // Writes every element with its attributes, escaped, through a temporary
    // file renamed over the target. False when the file could not be
    // written; the old file is then untouched.
    bool save(const char* file_name) const;

    bool exists(const std::string& key) const;
    // The first entry of that name under the key's element, or null.
    Entry* find_attribute(const std::string& key, bool& found);
    // Appends without looking for an entry of the same name.
    void add_attribute(const std::string& key, const ConfigAttribute& value);

    void register_value(BasicConfigValue* value);
    // Loads every registered value in registration order; true when any of
    // them added a missing key.
    bool load_values();

    // The fallback when the key is missing; a text that does not convert
    // throws std::domain_error.
    bool get_bool(const std::string& key, bool fallback);
    int get_int(const std::string& key, int fallback);
    unsigned int get_unsigned(const std::string& key, unsigned int fallback);
    float get_float(const std::string& key, float fallback);
    // An existing entry gets the value's text (a bool as "1" or "0"); a
    // missing one is appended (a bool as "true" or "false").
    void set_bool(const std::string& key, bool value);
    void set_int(const std::string& key, int value);
    void set_unsigned(const std::string& key, unsigned int value);
    void set_float(const std::string& key, float value);

    const std::map<std::string, std::vector<Entry>>& elements() const { return elements_; }

private:
    const Entry* find_entry(const std::string& key) const;
    template <class T> void set_value(const std::string& key, T value);

    std::vector<BasicConfigValue*> values_;
    std::map<std::string, std::vector<Entry>> elements_;
};

// Each store is created on the first call and lives until the globals are
// destroyed.
Config* application_config();
Config* user_config();

} // namespace orvel::kiln
