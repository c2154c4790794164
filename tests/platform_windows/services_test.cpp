/*
 * Checks cursors, clipboard text and message boxes through the Win32 calls a program makes, with
 * the platform hooks used to look inside or stand in for the user. The cursor tests run on the
 * window fixture, while the clipboard and message box tests need no window. Current cursor,
 * clipboard contents, log hook and box chooser outlive a single call, so the order of steps
 * matters within a test. The message box test puts back the hook and chooser it installs.
 */
#include "WindowFixture.h"

#include <cstring>
#include <thread>

namespace {

using Cursors = WindowTest;

TEST_F(Cursors, SystemCursorsAreSharedAndMadeOnesDestroyable)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(platform::cursor_system_id(arrow), 32512);
    HCURSOR hand = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
    EXPECT_EQ(platform::cursor_system_id(hand), 32649);
    // No system cursor has the id 1, so the load gives null rather than a substitute.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_FALSE(DestroyCursor(arrow));

    // A 32 x 32 cursor: AND all 1 (transparent) but a black square.
    BYTE and_plane[128], xor_plane[128];
    std::memset(and_plane, 0xFF, sizeof and_plane);
    std::memset(xor_plane, 0, sizeof xor_plane);
    // A row is 32 bits, or 4 bytes, so y * 4 is the leftmost byte of row y. 0x0F clears its high
    // four bits, which makes pixels 0 to 3 of rows 4 to 11 black, since their XOR bits are 0 too.
    for (int y = 4; y < 12; ++y)
        and_plane[y * 4] = 0x0F;
    HCURSOR made = CreateCursor(nullptr, 11, 4, 32, 32, and_plane, xor_plane);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(platform::cursor_system_id(made), 0);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 32, and_plane, xor_plane), nullptr);

    SetCursor(arrow);
    EXPECT_EQ(SetCursor(made), arrow);
    EXPECT_EQ(GetCursor(), made);
    EXPECT_TRUE(DestroyCursor(made));
    EXPECT_EQ(GetCursor(), nullptr); // the shown one went away
    // The id tells three cases apart: a positive number for a system cursor, 0 for a made one, -1
    // for a handle already destroyed.
    EXPECT_EQ(platform::cursor_system_id(made), -1);
    // ShowCursor returns the display counter after the change, so comparing the two results works
    // from any starting count.
    int count = ShowCursor(FALSE);
    EXPECT_EQ(ShowCursor(TRUE), count + 1);
}

// Handles nothing itself, so a cursor change can only come from DefWindowProcW.
LRESULT CALLBACK default_only(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(Cursors, TheClassCursorIsSetByTheDefaultProcedure)
{
    WNDCLASSW c{};
    c.lpfnWndProc = default_only;
    c.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    c.lpszClassName = L"TestWithCursor";
    ASSERT_NE(RegisterClassW(&c), 0);
    HWND w = make(L"TestWithCursor");
    // Clears the current cursor first, so a leftover one cannot satisfy the check below.
    SetCursor(nullptr);
    platform::InputEvent move;
    move.kind = platform::InputEvent::Kind::mouse_move;
    move.window = w;
    move.x = 3;
    move.y = 3;
    platform::inject_input(move);
    EXPECT_EQ(GetCursor(), c.hCursor);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(L"TestWithCursor", nullptr));
}

TEST(Clipboard, TextRoundTripsBetweenNarrowAndWide)
{
    // "Привет" in windows-1251, then a placed wide text read back narrow.
    const char narrow[] = "\xCF\xF0\xE8\xE2\xE5\xF2 1";
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // The size includes the terminating zero, which ends the text for its readers. Once placed,
    // the block belongs to the clipboard and is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof narrow);
    std::memcpy(GlobalLock(block), narrow, sizeof narrow);
    GlobalUnlock(block);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    // Placing null returns null and must not disturb the text already there, which is read back as
    // wide below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    const BYTE* units = static_cast<const BYTE*>(GlobalLock(wide));
    std::wstring text;
    // Clipboard wide text is 16-bit units, low byte first, whatever the size of wchar_t: bytes 1F
    // 04 give 0x041F. A pair of zero bytes ends it.
    for (size_t i = 0; units[i] || units[i + 1]; i += 2)
        text.push_back(static_cast<wchar_t>(units[i] | units[i + 1] << 8));
    EXPECT_EQ(text, L"\x041F\x0440\x0438\x0432\x0435\x0442 1");
    ASSERT_TRUE(CloseClipboard());

    const wchar_t placed[] = L"\x0436 and text";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Two bytes per character, terminator included: 11 characters take 22 bytes, even where
    // wchar_t is 4 bytes wide.
    HGLOBAL wide_block = GlobalAlloc(GMEM_MOVEABLE, sizeof placed / sizeof(wchar_t) * 2);
    BYTE* out = static_cast<BYTE*>(GlobalLock(wide_block));
    for (size_t i = 0; i < sizeof placed / sizeof(wchar_t); ++i) {
        out[2 * i] = static_cast<BYTE>(placed[i] & 0xFF);
        out[2 * i + 1] = static_cast<BYTE>(placed[i] >> 8);
    }
    SetClipboardData(CF_UNICODETEXT, wide_block);
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE narrow_back = GetClipboardData(CF_TEXT);
    ASSERT_NE(narrow_back, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(narrow_back)), "\xE6 and text");
    CloseClipboard();
}

TEST(Clipboard, OneOpenerAtATime)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Both start as TRUE so that only a real refusal turns them false. The clipboard is held by
    // the opening thread, hence the second thread.
    BOOL other_opened = TRUE, other_emptied = TRUE;
    std::thread other([&] {
        other_opened = OpenClipboard(nullptr);
        other_emptied = EmptyClipboard();
    });
    other.join();
    EXPECT_FALSE(other_opened);
    EXPECT_FALSE(other_emptied);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr); // not open
}

TEST(MessageBoxes, HeadlessBoxesLogAndAnswerTheDefaultButton)
{
    std::vector<std::string> lines;
    platform::LogHook previous =
        platform::set_log_hook([&](const std::string& line) { lines.push_back(line); });
    struct Case
    {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "This application requires 3D Acceleration to run.",
                              "You need 3D Acceleration", c.type),
                  c.answer);
    // One line per box; stopping here on a mismatch also keeps lines[0] from being read out of an
    // empty list.
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_NE(lines[0].find("You need 3D Acceleration"), std::string::npos);
    EXPECT_NE(lines[0].find("This application requires 3D Acceleration to run."), std::string::npos);

    // IDNO differs from the default IDYES, which shows that the chooser decided. Setting it to
    // null brings the default answer back.
    platform::set_message_box_chooser(
        [](const std::wstring& text, const std::wstring&, UINT) { return text == L"Quit?" ? IDNO : IDOK; });
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNO), IDNO);
    platform::set_message_box_chooser(nullptr);
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNO), IDYES);
    platform::set_log_hook(previous);
}

} // namespace
