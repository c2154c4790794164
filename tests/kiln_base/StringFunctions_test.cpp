/*
 * Checks number parsing, case changes, conversion between narrow and wide text, digit grouping and
 * resource path normalising. Most tests compare with fixed tables or literals. Narrowing is also
 * compared with a direct call of the system's code page conversion over many generated texts, so
 * its ASCII shortcut must give the same bytes as the full route.
 */
#include "kiln/base/StringFunctions.h"

#include "windows.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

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
    // A bare "-" or "0x" counts as a valid 0, but a sign before a hex prefix is refused.
    // 4294967295 wraps round to -1 in 32 bits.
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
        // Starting from 77 shows that a failed parse also writes the output, setting it to 0.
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
    // Digits may be missing before the point, but an exponent or a second point makes the parse
    // fail.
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
    // Widening copies the byte value as it is: 0xE9 stays U+00E9, where windows-1251 would give a
    // Cyrillic letter. Widening and narrowing are thus not inverses beyond ASCII.
    EXPECT_EQ(Kiln::WidenString("\xE9"), std::wstring(1, wchar_t(0xE9)));
    // Narrowing goes through the system code page (windows-1251), so
    // Cyrillic survives and a character outside it empties the result.
    EXPECT_EQ(Kiln::NarrowString(L"ok\x0416\x044F"), "ok\xC6\xFF");
    EXPECT_EQ(Kiln::NarrowString(std::wstring(1, wchar_t(0xE9))), "");
    EXPECT_EQ(Kiln::NarrowString(L""), "");
}

// The code page conversion itself, which narrowing skips for ASCII text.
std::string narrowed_through_code_page(const std::wstring& text)
{
    const int count = static_cast<int>(text.size());
    BOOL used_default = FALSE;
    // This first call only measures, and reports whether some character had no counterpart. The
    // explicit count means the size includes no terminator.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, nullptr, &used_default);
    // One character that cannot be converted discards the whole text, not just itself.
    if (text.empty() || size <= 0 || used_default)
        return std::string();
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), count, out.data(), size, nullptr, nullptr);
    return out;
}

TEST(StringFunctions, NarrowingMatchesTheCodePageConversion)
{
    // Every ASCII unit (the 0 and 0x7F ends included) alone and in random
    // texts, and texts with a unit beyond ASCII at random places: Cyrillic
    // that converts, units that do not, and 0x80 just past the fast range.
    std::mt19937 random(4711);
    std::vector<std::wstring> texts;
    // The count-and-character constructor keeps unit 0 as a one-character text instead of an empty
    // one.
    for (wchar_t unit = 0; unit < 0x80; ++unit)
        texts.emplace_back(1, unit);
    const wchar_t beyond[] = {0x80, 0x0416, 0x044F, 0xE9, 0xFFFF, 0x7FF};
    for (int n = 0; n < 2000; ++n) {
        std::wstring text(random() % 40, L'a');
        for (wchar_t& unit : text)
            unit = static_cast<wchar_t>(random() % 0x80);
        // Even rounds stay pure ASCII. Lengths run from 0 to 39, and the empty text is skipped
        // because the remainder by its size would divide by zero.
        if (n % 2 == 1 && !text.empty())
            text[random() % text.size()] = beyond[random() % std::size(beyond)];
        texts.push_back(text);
    }
    for (const std::wstring& text : texts)
        ASSERT_EQ(Kiln::NarrowString(text), narrowed_through_code_page(text)) << text.size();
}

TEST(StringFunctions, FormatWithCommas)
{
    EXPECT_EQ(Kiln::FormatWithCommas(0), L"0");
    EXPECT_EQ(Kiln::FormatWithCommas(999), L"999");
    EXPECT_EQ(Kiln::FormatWithCommas(1000), L"1,000");
    EXPECT_EQ(Kiln::FormatWithCommas(1234567), L"1,234,567");
    // A negative number gives empty text, not "-5".
    EXPECT_EQ(Kiln::FormatWithCommas(-5), L"");
}

TEST(StringFunctions, NormalizeResourcePath)
{
    std::string path = "Images\\Title.PNG";
    // Works in place: backslashes turn into slashes and letters into lower case.
    Kiln::NormalizeResourcePath(path);
    EXPECT_EQ(path, "images/title.png");
}

} // namespace
