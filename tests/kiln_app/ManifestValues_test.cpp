// The manifest's value conversions read plain forms inline; every text must
// give exactly what the general path (the C library's conversion of the
// narrowed text) gives, plain or not.

#include "kiln/app/ManifestValues.h"

#include "kiln/base/StringFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> manifest_value_texts()
{
    std::vector<std::wstring> texts = {
        L"",
        L"0",
        L"7",
        L"12",
        L"0012",
        L"+5",
        L"-7",
        L"-0",
        L"+",
        L"-",
        L"--1",
        L"+-1",
        L" 3",
        L"\t4",
        L"3 ",
        L"3x",
        L"x3",
        L"1,2",
        L"123456789",
        L"-123456789",
        L"999999999",
        L"1234567890",
        L"2147483647",
        L"2147483648",
        L"-2147483648",
        L"-2147483649",
        L"99999999999999999999",
        L"ff",
        L"FF",
        L"ffffff",
        L"FfFfFf",
        L"12ab",
        L"0x12",
        L"0X1f",
        L"ffffffff",
        L"fffffffff",
        L"100000000",
        L"-ff",
        L"+ff",
        L"g",
        L"1g",
        L"\u0661",
        L"\uff11",
        L"1\u00a0",
        L"\u00e9",
        std::wstring(1, L'\0'),
        std::wstring(L"1\0002", 3),
        L"none",
        L"NONE",
        L"once",
        L"Once",
        L"pingpong",
        L"PingPong",
        L"loop",
        L"LOOP",
        L"loops",
        L"loo",
        L"l00p",
        L" loop",
        L"loop ",
        L"\u0130once",
        L"n\u043ene",
        L"nOnE",
    };
    // Every short text over characters at the edges of the plain forms.
    const wchar_t alphabet[] = {L'0', L'9', L'a', L'f', L'A', L'F', L'g', L'x',
                                L'-', L'+', L' ', L'/', L':', L'@', L'`'};
    for (wchar_t a : alphabet) {
        texts.push_back(std::wstring(1, a));
        for (wchar_t b : alphabet) {
            texts.push_back(std::wstring{a, b});
            for (wchar_t c : alphabet)
                texts.push_back(std::wstring{a, b, c});
        }
    }
    // Digit strings of every length near the limits of the inline forms.
    for (size_t length = 1; length <= 12; ++length) {
        texts.push_back(std::wstring(length, L'9'));
        texts.push_back(L"-" + std::wstring(length, L'9'));
        texts.push_back(std::wstring(length, L'f'));
        texts.push_back(std::wstring(length, L'F'));
    }
    return texts;
}

TEST(ManifestValues, InlineReadingsMatchTheGeneralPath)
{
    for (const std::wstring& text : manifest_value_texts()) {
        const std::string narrow = Kiln::NarrowString(text);
        const std::string shown = "text of " + std::to_string(text.size()) + " units: " + narrow;
        EXPECT_EQ(Kiln::ManifestInt(text), Kiln::ManifestIntGeneral(narrow)) << shown;
        EXPECT_EQ(Kiln::ManifestHex(text), Kiln::ManifestHexGeneral(narrow)) << shown;
        EXPECT_EQ(Kiln::ManifestAnimType(text), Kiln::ManifestAnimTypeGeneral(narrow)) << shown;
    }
}

// The general path itself, as the records have always read these values.
TEST(ManifestValues, GeneralPathReadsAsTheCLibrary)
{
    EXPECT_EQ(Kiln::ManifestIntGeneral(" -42xyz"), -42);
    EXPECT_EQ(Kiln::ManifestIntGeneral("99999999999999999999"), 2147483647);
    EXPECT_EQ(Kiln::ManifestIntGeneral("-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(Kiln::ManifestIntGeneral("abc"), 0);
    EXPECT_EQ(Kiln::ManifestHexGeneral("0x1F"), 0x1Fu);
    EXPECT_EQ(Kiln::ManifestHexGeneral("12ab"), 0x12ABu);
    EXPECT_EQ(Kiln::ManifestAnimTypeGeneral("PingPong"), 2);
    EXPECT_EQ(Kiln::ManifestAnimTypeGeneral("loops"), -1);
}

} // namespace
