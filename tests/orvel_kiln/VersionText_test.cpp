/*
 * Checks the exact version and build texts, and that a repeated call returns the same pointer and
 * not a fresh buffer.
 */
#include "orvel_kiln/VersionText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(VersionText, FixedTextsAtFixedAddresses)
{
    const char* version = orvel::kiln::version_text();
    const char* build = orvel::kiln::build_text();
    EXPECT_STREQ(version, "1.0.0.1");
    EXPECT_STREQ(build, "2158");
    EXPECT_EQ(orvel::kiln::version_text(), version);
    EXPECT_EQ(orvel::kiln::build_text(), build);
    EXPECT_EQ(std::string(version) + "(" + build + ")", "1.0.0.1(2158)");
}

} // namespace
