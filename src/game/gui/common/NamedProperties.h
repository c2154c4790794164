#pragma once
// orvel::kiln_game::NamedProperties: a name with named text parameters, the
// parameter block of actions (kind name and values) and of scene records.
// Values are texts: bools "true" or "false", floats "%0.2f" (-1 is "-1.00"),
// integers in decimal, numbers always in the C locale; the typed reads
// convert them back. A missing parameter leaves the caller's value unchanged
// and reports false.
//
// Stream forms: the block is an int32 version (0), the name, then the
// parameters as a string map. The shared-pointer form wraps it in an int32
// version (1) and a presence byte; its reader also takes a bare block (an
// older form without the wrapper), whose version word is below 1.

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game {

struct NamedProperties
{
    NamedProperties() = default;
    explicit NamedProperties(const std::string& record_name) : name(record_name) {}

    bool get_value(const std::string& key, std::string& value) const;
    // The leading decimal number, as atof reads it in the C locale; a text
    // that is no number gives 0.
    bool get_value(const std::string& key, float& value) const;
    bool get_value(const std::string& key, int& value) const;
    // True only for the text "true".
    bool get_value(const std::string& key, bool& value) const;

    // Adds the parameter or replaces its text.
    void set_value(const std::string& key, const std::string& value);
    void set_value(const std::string& key, const char* value);
    void set_value(const std::string& key, float value);
    void set_value(const std::string& key, int value);
    void set_value(const std::string& key, bool value);

    friend bool operator==(const NamedProperties& a, const NamedProperties& b)
    {
        return a.name == b.name && a.params == b.params;
    }

    std::string name;
    std::map<std::string, std::string> params;
};

void write_named_properties(io::OStream& stream, const NamedProperties& record);
// The version word is read and not checked. Reads stop at the first failure.
void read_named_properties(io::IStream& stream, NamedProperties& record);
void write_named_properties_ptr(io::OStream& stream, const boost::shared_ptr<NamedProperties>& record);
// Empties the pointer first; a record is made only when one is present.
void read_named_properties_ptr(io::IStream& stream, boost::shared_ptr<NamedProperties>& record);

} // namespace orvel::kiln_game
