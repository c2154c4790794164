/*
 * Splits an item name through make_numbered_name and joins it again through NumberedName's text(),
 * so reading and writing a key rest on the same type.
 */
#include "ash_hollow/screens/shops/ScrollItemKey.h"

#include "ash_hollow/screens/shops/NumberedName.h"

namespace orvel::kiln_game::ash_hollow {

ScrollItemKey::ScrollItemKey(const std::string& item)
{
    NumberedName split = make_numbered_name(item);
    base = std::move(split.prefix);
    number = split.number;
    separator = std::move(split.separator);
}

std::string ScrollItemKey::name() const
{
    return NumberedName{base, number, separator}.text();
}

} // namespace orvel::kiln_game::ash_hollow
