#include "kiln/base/StringFunctions.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(StringFunctions, ParseIntegerTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"-12", true, -12},       {"12a", false, 0},
        {"x1", false, 0},         {"0x", true, 0},
        {"-0x10", false, 0},      {"0x1F", true, 31},
        {"0X1f", true, 31},       {"", false, 0},
        {"-", true, 0},           {"2147483647", true, 2147483647},
        {"4294967295", true, -1}, {"1x", false, 0},
        {"0xx", false, 0},
    };
    for (const Case& c : cases) {
        int narrow = 77;
        EXPECT_EQ(Kiln::ParseInteger(std::string(c.text), narrow), c.ok) << c.text;
        EXPECT_EQ(narrow, c.value) << c.text;
        std::wstring wide(c.text, c.text + std::strlen(c.text));
        int w = 77;
        EXPECT_EQ(Kiln::ParseInteger(wide, w), c.ok) << c.text;
        EXPECT_EQ(w, c.value) << c.text;
    }
}

TEST(StringFunctions, ParseDecimalTable)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {L"3.25", true, 3.25}, {L".5", true, 0.5}, {L"1e3", false, 0}, {L"-2.5", true, -2.5},
        {L"1.2.3", false, 0},  {L"", false, 0},    {L"7", true, 7},
    };
    for (const Case& c : cases) {
        double v = 99;
        EXPECT_EQ(Kiln::ParseDecimal(c.text, v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
}

TEST(StringFunctions, CaseAndWidening)
{
    EXPECT_EQ(Kiln::UpperCaseWide(L"abc-Xyz"), L"ABC-XYZ");
    EXPECT_EQ(Kiln::LowerCaseNarrow("ABC-xYz"), "abc-xyz");
    EXPECT_EQ(Kiln::WidenString("\xE9"), std::wstring(1, wchar_t(0xE9)));
    // Narrowing goes through the system code page (windows-1251), so
    // Cyrillic survives and a character outside it empties the result.
    EXPECT_EQ(Kiln::NarrowString(L"ok\x0416\x044F"), "ok\xC6\xFF");
    EXPECT_EQ(Kiln::NarrowString(std::wstring(1, wchar_t(0xE9))), "");
    EXPECT_EQ(Kiln::NarrowString(L""), "");
}

TEST(StringFunctions, FormatWithCommas)
{
    EXPECT_EQ(Kiln::FormatWithCommas(0), L"0");
    EXPECT_EQ(Kiln::FormatWithCommas(999), L"999");
    EXPECT_EQ(Kiln::FormatWithCommas(1000), L"1,000");
    EXPECT_EQ(Kiln::FormatWithCommas(1234567), L"1,234,567");
    EXPECT_EQ(Kiln::FormatWithCommas(-5), L"");
}

TEST(StringFunctions, NormalizeResourcePath)
{
    std::string path = "Images\\Title.PNG";
    Kiln::NormalizeResourcePath(path);
    EXPECT_EQ(path, "images/title.png");
}

} // namespace
