/*
 * Checks that system_font shares one font for each face and size through a cache keyed by face and
 * then by size, until that cache is cleared.
 */
#include "orvel_kiln/SystemFont.h"

#include "kiln/fonts/SysFont.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemFont, OneSharedFontPerFaceAndSizeUntilTheCacheIsCleared)
{
    auto small = orvel::kiln::system_font("Courier New", 12);
    ASSERT_TRUE(small);
    EXPECT_EQ(orvel::kiln::system_font("Courier New", 12), small);
    EXPECT_NE(orvel::kiln::system_font("Courier New", 14), small);
    EXPECT_EQ(orvel::kiln::system_font_cache().size(), 1u);
    EXPECT_EQ(orvel::kiln::system_font_cache()["Courier New"].size(), 2u);
    // Equal widths for a narrow and a wide letter show a fixed-pitch face.
    EXPECT_EQ(small->CharWidth(L'i'), small->CharWidth(L'W'));
    orvel::kiln::system_font_cache().clear();
    EXPECT_NE(orvel::kiln::system_font("Courier New", 12), small);
    orvel::kiln::system_font_cache().clear();
}

} // namespace
