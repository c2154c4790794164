#pragma once
// orvel::kiln_game::ash_hollow::NumberedName: a name that may end in a
// number ("hat_12", "hat12", "hat"), split into its prefix, the separator
// "_" before the digits when there is one, and the number, so that the
// scroll-tree shops can compare item names and build them again.

#include <cstdint>
#include <string>

namespace orvel::kiln_game::ash_hollow {

struct NumberedName
{
    // The name without its number and separator; the whole name when it does
    // not end in a number.
    std::string prefix;
    // -1 when the name does not end in a number.
    std::int32_t number = -1;
    // "_" when an underscore stood right before the digits, else empty.
    std::string separator;

    // The prefix, then the separator and the number when there is one; the
    // name it was made from, but for leading zeros ("007" comes back as 7).
    std::string text() const;
};

// Splits the name's trailing decimal digits off. Digits whose value does not
// fit a signed 32-bit number are kept in the prefix, so that text() still
// gives the name back.
NumberedName make_numbered_name(const std::string& name);

} // namespace orvel::kiln_game::ash_hollow
