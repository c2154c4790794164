/*
 * Checks the small helpers against fixed tables, a scratch folder and the running test program
 * itself: hex parsing, path look-up with wildcards, case-blind ordering, and turning a code
 * address into module, section and offset. The cases share no state; the path test clears its
 * folder before and after use.
 */
#include "kiln/base/CommonHelpers.h"
#include "kiln/base/SystemVersion.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace {

TEST(CommonHelpers, ParseHexDigits)
{
    // The value is checked even where parsing fails: for "1G" the 1 has already moved up one digit
    // when G stops the parse, leaving 16. Nine digits do not fail; the top one drops out, so
    // "123456789" gives 0x23456789.
    struct Case
    {
        const char* text;
        bool ok;
        unsigned value;
    };
    const Case cases[] = {
        {"1A", true, 26},
        {"1G", false, 16},
        {"", true, 0},
        {"ffFF", true, 0xFFFF},
        {"DEADBEEF", true, 0xDEADBEEFu},
        {"123456789", true, 0x23456789u},
    };
    for (const Case& c : cases) {
        // Starts at 5 so that the 0 expected for the empty text shows that the output is written.
        unsigned v = 5;
        EXPECT_EQ(Kiln::ParseHexDigits(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(CommonHelpers, PathExistsWithWildcards)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "kiln_pathexists";
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "Data01.xml") << "x";
    std::string base = dir.string();
    EXPECT_TRUE(Kiln::PathExists(base + "\\Data01.xml"));
    EXPECT_TRUE(Kiln::PathExists(base + "/sub"));
    EXPECT_TRUE(Kiln::PathExists(base + "/data*.XML"));
    EXPECT_TRUE(Kiln::PathExists(base + "/Data0?.xml"));
    EXPECT_FALSE(Kiln::PathExists(base + "/*.png"));
    EXPECT_FALSE(Kiln::PathExists(base + "/missing"));
    EXPECT_FALSE(Kiln::PathExists(""));
    fs::remove_all(dir);
}

TEST(CommonHelpers, LessNoCaseOrdersMaps)
{
    EXPECT_TRUE(Kiln::LessNoCase("abc", "ABD"));
    EXPECT_FALSE(Kiln::LessNoCase("ABC", "abc"));
    // A text that is the beginning of the other sorts first.
    EXPECT_TRUE(Kiln::LessNoCase("ab", "ABC"));
    // '_' lies between the upper- and lower-case letters: compared as lower case it sorts first.
    EXPECT_TRUE(Kiln::LessNoCase("_", "A"));
    std::map<std::string, int, Kiln::LessNoCaseOrder> names;
    names["Button"] = 1;
    names["BUTTON"] = 2;
    // Neither spelling is less than the other, so the map takes them for one key and the second
    // write replaces the first value.
    EXPECT_EQ(names.size(), 1u);
}

TEST(CommonHelpers, FindModuleSectionOffsetOfCodeInThisProgram)
{
    char name[4096];
    DWORD section = 0;
    DWORD offset = 0;
    const void* code = reinterpret_cast<const void*>(&Kiln::ParseHexDigits);
    ASSERT_TRUE(Kiln::FindModuleSectionOffset(code, name, sizeof name, section, offset));
    EXPECT_NE(std::string(name).find("test_kiln_base"), std::string::npos) << name;
    EXPECT_GE(section, 1u);

    DWORD nextOffset = 0;
    DWORD nextSection = 0;
    // One byte further on is still the same function, so the section must stay and the offset must
    // grow by exactly one.
    ASSERT_TRUE(Kiln::FindModuleSectionOffset(static_cast<const char*>(code) + 1, name, sizeof name,
                                              nextSection, nextOffset));
    EXPECT_EQ(nextSection, section);
    EXPECT_EQ(nextOffset, offset + 1);

    // Three bytes cannot hold the module name, so the call fails. The next call fails because
    // address 16 lies in no module.
    EXPECT_FALSE(Kiln::FindModuleSectionOffset(code, name, 3, section, offset));
    EXPECT_FALSE(
        Kiln::FindModuleSectionOffset(reinterpret_cast<const void*>(16), name, sizeof name, section, offset));
}

TEST(SystemVersion, ThisPlatformIsAnNtSystemOfVersion6)
{
    EXPECT_TRUE(Kiln::IsWindowsVistaOrLater());
    EXPECT_FALSE(Kiln::IsWindows9x());
}

} // namespace
