// The shops' selection key: its parts and text form, and which keys name
// the same item.
#include "ash_hollow/screens/shops/ScrollItemKey.h"

#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::ash_hollow::ScrollItemKey;

// The text given, the three parts expected from it, and the name written back from those parts. A
// number of -1 stands for none.
struct KeyCase
{
    const char* item;
    const char* base;
    std::int32_t number;
    const char* separator;
    const char* name;
};

TEST(ScrollItemKey, SplitsTheTrailingNumberAndWritesTheNameBack)
{
    const KeyCase cases[] = {
        {"hat_12", "hat", 12, "_", "hat_12"}, {"hat12", "hat", 12, "", "hat12"},
        {"hat", "hat", -1, "", "hat"},        {"hat_", "hat_", -1, "", "hat_"},
        {"hat_007", "hat", 7, "_", "hat_7"},  {"", "", -1, "", ""},
    };
    // Writing back is not always exact: "hat_007" is read as 7 and returns as "hat_7". In "hat_"
    // no digits follow, so the underscore stays in the base and the separator is empty.
    for (const KeyCase& c : cases) {
        const ScrollItemKey key(c.item);
        EXPECT_EQ(key.base, c.base) << c.item;
        EXPECT_EQ(key.number, c.number) << c.item;
        EXPECT_EQ(key.separator, c.separator) << c.item;
        EXPECT_EQ(key.name(), c.name) << c.item;
    }
}

TEST(ScrollItemKey, TheSameItemIsBaseAndNumberWhateverTheSeparator)
{
    EXPECT_TRUE(ScrollItemKey("hat_2").same_item(ScrollItemKey("hat2")));
    EXPECT_FALSE(ScrollItemKey("hat_2").same_item(ScrollItemKey("hat_3")));
    // No number is -1 and not 0, so "hat" and "hat_0" are different items.
    EXPECT_FALSE(ScrollItemKey("hat").same_item(ScrollItemKey("hat_0")));
    EXPECT_TRUE(ScrollItemKey().empty());
    EXPECT_FALSE(ScrollItemKey("hat").empty());
}

} // namespace
