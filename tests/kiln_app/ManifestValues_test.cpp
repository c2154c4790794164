// The manifest's value conversions read plain forms inline; every text must
// give exactly what the general path (the C library's conversion of the
// narrowed text) gives, plain or not.

#include "kiln/app/ManifestValues.h"

#include "kiln/base/StringFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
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

// Decimal texts near the limits of the inline reading: digit counts, places
// of the point, signs, and the forms only strtod reads.
std::vector<std::wstring> manifest_number_texts()
{
    std::vector<std::wstring> texts = {
        L"0.5",
        L"1",
        L"-0",
        L"-0.0",
        L"+0",
        L"0.1",
        L"0.3",
        L"0.7",
        L"1.1",
        L"2.675",
        L"1e3",
        L"1E-2",
        L"0x10",
        L"0x1p3",
        L"inf",
        L"-inf",
        L"nan",
        L"NAN(1)",
        L" 0.5",
        L"0.5 ",
        L"0.5x",
        L"1.2.3",
        L".",
        L"-.",
        L"+.5",
        L".5",
        L"5.",
        L"-.5",
        L"0.000000000000001",
        L"0.0000000000000001",
        L"123456789012345",
        L"1234567890123456",
        L"9007199254740993",
        L"999999999999999",
        L"99999999999999.9",
        L"0.123456789012345",
        L"00000000000000001",
        L"1,5",
        L"\u0661.5",
        L"1\u00a0",
    };
    const wchar_t alphabet[] = {L'0', L'5', L'9', L'.', L'-', L'+', L'e', L' '};
    for (wchar_t a : alphabet)
        for (wchar_t b : alphabet)
            for (wchar_t c : alphabet)
                for (wchar_t d : alphabet)
                    texts.push_back(std::wstring{a, b, c, d});
    // Every place of the point in digit strings of up to seventeen digits.
    for (size_t length = 1; length <= 17; ++length) {
        std::wstring digits;
        for (size_t i = 0; i < length; ++i)
            digits += wchar_t(L'1' + (i * 7 + length) % 9);
        for (size_t point = 0; point <= length; ++point) {
            const std::wstring text = digits.substr(0, point) + L"." + digits.substr(point);
            texts.push_back(text);
            texts.push_back(L"-" + text);
        }
        texts.push_back(digits);
    }
    return texts;
}

TEST(ManifestValues, NumbersReadAsStrtod)
{
    std::vector<std::wstring> texts = manifest_number_texts();
    for (const std::wstring& text : manifest_value_texts())
        texts.push_back(text);
    for (const std::wstring& text : texts) {
        const std::string narrow = Kiln::NarrowString(text);
        const double inline_value = Kiln::ManifestDouble(text);
        const double general = Kiln::ManifestDoubleGeneral(narrow);
        // Bit for bit: the sign of a zero and the payload of a NaN count.
        EXPECT_EQ(std::memcmp(&inline_value, &general, sizeof(double)), 0)
            << "text of " << text.size() << " units: " << narrow << " gives " << inline_value << ", not "
            << general;
    }
    EXPECT_EQ(Kiln::ManifestDoubleGeneral("0.5"), 0.5);
    EXPECT_EQ(Kiln::ManifestDoubleGeneral(" -2.5e1x"), -25.0);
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
