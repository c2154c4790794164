#include "game/gui/common/NameNumbers.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace orvel::kiln_game {

namespace {

// The index of the first trailing digit, or npos when the condition fails.
size_t trailing_digits(const std::string& text)
{
    size_t start = text.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    if (start == text.size() || start == 0)
        return std::string::npos;
    return start;
}

} // namespace

bool parse_trailing_number(const std::string& text, int* out)
{
    const size_t start = trailing_digits(text);
    if (start == std::string::npos)
        return false;
    if (out) {
        // Clamped, so that a long run of digits cannot overflow.
        const long long value = std::strtoll(text.c_str() + start, nullptr, 10);
        *out = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    return true;
}

void split_trailing_number(std::string& name, std::string& separator)
{
    const size_t start = trailing_digits(name);
    if (start == std::string::npos)
        return;
    if (name[start - 1] == '_') {
        name.erase(start - 1);
        separator = "_";
    } else {
        name.erase(start);
        separator.clear();
    }
}

void strip_trailing_number(std::string& name)
{
    std::string separator;
    split_trailing_number(name, separator);
}

} // namespace orvel::kiln_game
