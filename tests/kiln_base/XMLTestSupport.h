#pragma once
// Shared by the tokenizer's tests: documents written to temporary files and
// elements written out in full, so that two readings compare as text.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kiln/base/XMLParser.h"

namespace kiln_test {

// A new file in the temporary folder holding `bytes`; `stem` names the test.
inline std::string write_xml_file(const std::string& stem, const std::string& bytes)
{
    static int counter = 0;
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".xml");
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// ASCII as itself, anything else as '?'.
inline std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// One element in full: type, value, section, the line after it, the
// instruction, the attributes in document order, the whole map, and the
// parser's section after it.
inline std::string describe_element(const Kiln::ParsedXMLElement& element, const Kiln::XMLParser& parser)
{
    std::string token = std::to_string(element.type) + ":" + narrow(element.value) + " in " +
                        narrow(element.section) + " @" + std::to_string(parser.LineNumber()) + " {" +
                        narrow(element.instruction) + "}";
    for (const auto& name : element.attribute_order)
        token += " " + narrow(name);
    token += " |";
    for (const auto& [name, value] : element.attributes)
        token += " " + narrow(name) + "=" + narrow(value);
    return token + " now " + narrow(parser.Section());
}

} // namespace kiln_test
