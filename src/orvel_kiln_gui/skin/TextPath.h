#pragma once
// A text or value path split at its last "/@": the element part before it
// (the whole path when there is none) and the attribute part after it.

#include <string>

namespace orvel::kiln {

struct TextPath
{
    std::string element;
    std::string attribute;
    bool is_attribute = false;

    static TextPath split(const std::string& path)
    {
        TextPath result;
        const size_t at = path.rfind("/@");
        if (at == std::string::npos) {
            result.element = path;
            return result;
        }
        result.element = path.substr(0, at);
        result.attribute = path.substr(at + 2);
        result.is_attribute = true;
        return result;
    }
};

} // namespace orvel::kiln
