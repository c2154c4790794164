// Names that end in a number, split and joined again.

#include "ash_hollow/screens/shops/NumberedName.h"

#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::ash_hollow::make_numbered_name;

TEST(NumberedName, SplitsTheTrailingNumberAndJoinsItBack)
{
    struct Case
    {
        const char* name;
        const char* prefix;
        // -1 when the name ends in no number, or in one that does not fit; prefix then holds the
        // whole name.
        std::int32_t number;
        // Empty unless an underscore stands right before the digits: in hat_ no digits follow, so
        // the underscore stays in the prefix.
        const char* separator;
        // Joining does not always give back the input: hat_007 is read as 7 and comes out as
        // hat_7.
        const char* text;
    };
    // Only the last run of digits is split off, so cap_2_3 gives cap_2 and 3. 2147483647 is the
    // largest std::int32_t; one more no longer fits.
    const Case cases[] = {
        {"hat_12", "hat", 12, "_", "hat_12"},
        {"hat12", "hat", 12, "", "hat12"},
        {"hat", "hat", -1, "", "hat"},
        {"hat_", "hat_", -1, "", "hat_"},
        {"hat_007", "hat", 7, "_", "hat_7"},
        {"cap_2_3", "cap_2", 3, "_", "cap_2_3"},
        {"12", "", 12, "", "12"},
        {"_5", "", 5, "_", "_5"},
        {"", "", -1, "", ""},
        {"x_2147483647", "x", 2147483647, "_", "x_2147483647"},
        // Too large for the number: the name stays whole.
        {"x_2147483648", "x_2147483648", -1, "", "x_2147483648"},
        {"x_99999999999999999999", "x_99999999999999999999", -1, "", "x_99999999999999999999"},
    };
    for (const Case& c : cases) {
        const auto numbered = make_numbered_name(c.name);
        EXPECT_EQ(numbered.prefix, c.prefix) << c.name;
        EXPECT_EQ(numbered.number, c.number) << c.name;
        EXPECT_EQ(numbered.separator, c.separator) << c.name;
        EXPECT_EQ(numbered.text(), c.text) << c.name;
    }
}

} // namespace
