#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, Utf8RoundTripWithSurrogatesAndBadBytes)
{
    // U+1F600 as a surrogate pair, Cyrillic, ASCII.
    std::wstring wide = {0xD83D, 0xDE00, 0x0416, L'a'};
    std::string utf8 = platform::wide_to_utf8(wide);
    EXPECT_EQ(utf8, "\xF0\x9F\x98\x80\xD0\x96"
                    "a");
    EXPECT_EQ(platform::utf8_to_wide(utf8), wide);

    struct Case
    {
        const char* bytes;
        std::wstring wide;
    } cases[] = {
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // encoded surrogate
        {"\xE2\x82", {0xFFFD, 0xFFFD}},             // cut short
        {"x\xFF", {L'x', 0xFFFD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::utf8_to_wide(c.bytes), c.wide) << c.bytes;

    wchar_t out[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\xAF", -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// A path the file system gives comes back to it as the same bytes, whatever
// its letters: those 1251 has are its bytes, the others (and bytes that are
// no UTF-8) are spelt with the unused byte 0x98, which every way back to
// the file system reads again. Texts keep "?" for what 1251 lacks.
TEST(Text, PathsInTheCodePageComeBackAsTheSameBytes)
{
    struct Case
    {
        const char* utf8;
        const char* ansi;
    } cases[] = {
        {"/home/plain/x.sav", "/home/plain/x.sav"},
        {"/home/\xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0", "/home/\xC6\xE0\xED\xED\xE0"}, // Cyrillic: 1251's own
        {"Jos\xC3\xA9", "Jos\x98" "0000E9"},
        {"\xE5\xB1\xB1\xE7\x94\xB0 x", "\x98" "005C71\x98" "007530 x"},
        {"\xF0\x9F\x98\x80", "\x98" "01F600"}, // beyond the first plane
        {"\xC2\x98", "\x98" "000098"},           // the mark's own letter
        {"bad\xFFname\xE2\x82", "bad\x98" "00DCFFname\x98" "00DCE2\x98" "00DC82"},
    };
    for (const Case& c : cases) {
        const std::string ansi = platform::utf8_to_ansi_path(c.utf8);
        EXPECT_EQ(ansi, c.ansi) << c.utf8;
        EXPECT_EQ(platform::ansi_to_utf8(ansi), c.utf8) << c.utf8;
        // Through wide text, as the wide file calls take a path.
        wchar_t wide[64] = {};
        const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size()), wide, 63);
        ASSERT_GT(n, 0) << c.utf8;
        if (std::string(c.utf8).find('\xFF') == std::string::npos)
            EXPECT_EQ(platform::wide_to_utf8(std::wstring(wide, static_cast<size_t>(n))), c.utf8) << c.utf8;
        // The short form carries the same spelling in wide units.
        const std::wstring short_form = platform::short_path_form(platform::utf8_to_wide(c.utf8));
        if (std::string(c.utf8).find('\xFF') == std::string::npos)
            EXPECT_EQ(platform::wide_to_utf8(short_form), c.utf8) << c.utf8;
        char narrow[128] = {};
        WideCharToMultiByte(CP_ACP, 0, short_form.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
        if (std::string(c.utf8).find('\xFF') == std::string::npos)
            EXPECT_EQ(std::string(narrow), ansi) << c.utf8;
    }
    // The mark without six upper-case digits is the mark's letter as before.
    for (const char* plain : {"\x98", "\x98" "12345", "\x98" "00e9ab", "\x98" "110000"})
        EXPECT_EQ(platform::ansi_to_utf8(plain).substr(0, 2), "\xC2\x98") << plain;
    EXPECT_EQ(platform::utf8_to_ansi("Jos\xC3\xA9"), "Jos?");
}

TEST(Text, SizesTerminatorsAndShortBuffers)
{
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, nullptr, 0), 2);
    wchar_t small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char narrow[8];
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(1251, 0, L"\x0436\x4E2D", -1, narrow, 8, "*", &used), 3);
    EXPECT_STREQ(narrow, "\xE6*");
    EXPECT_TRUE(used);
    EXPECT_EQ(platform::ansi_to_utf8("\xCF\xF0\xE8\xE2\xE5\xF2.txt"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt");
    EXPECT_EQ(platform::utf8_to_ansi("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"),
              "\xCF\xF0\xE8\xE2\xE5\xF2.txt");
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, small, 2), 0);
}

TEST(Errors, ErrnoMappingAndMessages)
{
    EXPECT_EQ(platform::error_from_errno(ENOENT), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(platform::error_from_errno(EACCES), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(platform::error_from_errno(ENOSPC), static_cast<DWORD>(ERROR_DISK_FULL));
    char text[128];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_ACCESS_DENIED, 0, text, sizeof text, nullptr);
    EXPECT_EQ(std::string(text, n), "Access is denied.\r\n");
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, text, 5, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

} // namespace
