#pragma once
// The values the skin's tokenizer reads from a property file, keyed as the
// skin asks for them ("root/a/@b" for an attribute, the element's path for
// its text): what a kept parsed document must answer alike.

#include "kiln/base/XMLParser.h"
#include "orvel/TextConvert.h"

#include <map>
#include <string>

namespace props_test {

// Empty when the file cannot be opened.
inline std::map<std::string, std::wstring> tokenizer_values(const std::string& file)
{
    std::map<std::string, std::wstring> values;
    Kiln::XMLParser parser;
    if (!parser.OpenFile(file))
        return values;
    for (Kiln::ParsedXMLElement element; parser.ReadNextElement(element);
         element = Kiln::ParsedXMLElement()) {
        const std::string section = orvel::to_narrow(element.section);
        if (element.type == Kiln::ParsedXMLElement::TYPE_START) {
            const std::string path = section.empty() ? orvel::to_narrow(element.value)
                                                     : section + "/" + orvel::to_narrow(element.value);
            for (const auto& [name, value] : element.attributes)
                values[path + "/@" + orvel::to_narrow(name)] = value;
        } else if (element.type == Kiln::ParsedXMLElement::TYPE_TEXT) {
            values[section] = element.value;
        }
    }
    return values;
}

} // namespace props_test
