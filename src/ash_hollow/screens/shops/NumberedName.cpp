/*
 * Splits a name by scanning back over its trailing digits, then reading them forwards into a
 * number, and joins the parts again in text().
 */
#include "ash_hollow/screens/shops/NumberedName.h"

#include <cstdint>
#include <limits>

namespace orvel::kiln_game::ash_hollow {

namespace {

bool is_decimal_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string NumberedName::text() const
{
    if (number == -1)
        return prefix;
    return prefix + separator + std::to_string(number);
}

NumberedName make_numbered_name(const std::string& name)
{
    NumberedName numbered;
    numbered.prefix = name;
    std::size_t start = name.size();
    while (start > 0 && is_decimal_digit(name[start - 1]))
        --start;
    if (start == name.size())
        return numbered;
    std::int64_t value = 0;
    for (std::size_t i = start; i < name.size(); ++i) {
        value = value * 10 + (name[i] - '0');
        // Testing after each digit keeps the 64-bit value far from overflow however long the name
        // is. "hat_2147483648" is one too large and stays whole in the prefix, with number -1.
        if (value > std::numeric_limits<std::int32_t>::max())
            return numbered;
    }
    numbered.number = static_cast<std::int32_t>(value);
    // For "hat_12" start is 4, so the prefix is the first 3 characters. For "12" start is 0, and
    // the first test prevents a read before the string.
    if (start > 0 && name[start - 1] == '_') {
        numbered.prefix = name.substr(0, start - 1);
        numbered.separator = "_";
    } else {
        numbered.prefix = name.substr(0, start);
    }
    return numbered;
}

} // namespace orvel::kiln_game::ash_hollow
