/*
 * Checks the text that CrashCatcher puts into a crash report, without crashing: the tests hand it
 * made-up exception records, register sets, stacks and a link map, and compare the strings that
 * come back. The application's own part is checked through a ClockApp, both the block it describes
 * itself with and what HideApp does to window and music. Addresses outside the program give fixed
 * text; those inside it vary with the build, so only their stable parts are compared.
 */
#include "kiln/app/CrashCatcher.h"

#include "kiln_app/KilnAppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using Kiln::CrashCatcher;

// Fills in just the code and the address, the rest staying zero. The address is only a number here
// and need not point at anything.
EXCEPTION_RECORD Record(DWORD code, uint64_t address)
{
    EXCEPTION_RECORD record{};
    record.ExceptionCode = code;
    record.ExceptionAddress = reinterpret_cast<LPVOID>(address);
    return record;
}

TEST(CrashCatcherReport, ExceptionLines)
{
    std::string title;
    // 0x1A2B lies in no loaded module, so the module name is empty and the logical address is all
    // zeros; the title is built from that same logical address.
    EXPECT_EQ(CrashCatcher::ExceptionText(Record(0xC0000005, 0x1A2B), 0x4F1, title),
              "Exception: Access Violation (code 0xc0000005) at address 00001A2B in thread 4F1\r\n"
              "Module: \r\nLogical Address: 0000:00000000\r\n\r\n");
    EXPECT_EQ(title, "Exception at 0000:00000000");
    // A code without a name changes the opening words as well. The 71 characters are the first
    // line with its line end, so the module lines are left out of the comparison.
    EXPECT_EQ(CrashCatcher::ExceptionText(Record(0xE06D7363, 0x10), 0x2A, title).substr(0, 71),
              "Unknown exception: (code 0xe06d7363) at address 00000010 in thread 2A\r\n");
    EXPECT_EQ(CrashCatcher::ExceptionText(Record(0x80000003, 0x10), 1, title).substr(0, 24),
              "Exception: Breakpoint (c");

    // An address inside this program names the program and a section.
    const std::string text = CrashCatcher::ExceptionText(
        Record(0xC0000094, reinterpret_cast<uint64_t>(&CrashCatcher::ExceptionText)), 1, title);
    // The function's own address is used because it surely lies in this program, whatever the
    // build.
    EXPECT_NE(text.find("Integer Divide by Zero"), std::string::npos);
    EXPECT_NE(text.find("\r\nModule: test_kiln_app\r\nLogical Address: 000"), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the start, so rfind(...) == 0 means
    // "begins with" here and in the tests below.
    EXPECT_EQ(title.rfind("Exception at 000", 0), 0u);
    EXPECT_NE(title, "Exception at 0000:00000000");
}

TEST(CrashCatcherReport, RegistersAndSystemVersion)
{
    CONTEXT context{};
    // Sixteen different digits show that the full 64 bits are printed in order; the smaller values
    // show the padding with zeros.
    context.Rax = 0x1122334455667788ull;
    context.Rip = 0xABCDEF;
    context.Rsp = 0x7FFE0000;
    context.Rbp = 0x7FFE0040;
    context.SegCs = 0x33;
    context.SegSs = 0x2B;
    context.EFlags = 0x246;
    const std::string text = CrashCatcher::RegisterText(context);
    EXPECT_EQ(text.rfind("RAX:1122334455667788 RBX:0000000000000000", 0), 0u) << text;
    EXPECT_NE(text.find("RIP:0000000000ABCDEF RSP:000000007FFE0000  RBP:000000007FFE0040\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("CS:0033 SS:002B DS:0000 ES:0000 FS:0000 GS:0000\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 18), "Flags:00000246\r\n\r\n");
    EXPECT_EQ(CrashCatcher::GetWindowsVersionText().rfind("Windows Ver: NT 6.1 ", 0), 0u);
    EXPECT_NE(CrashCatcher::GetWindowsVersionText().find(" Build 7601\r\n"), std::string::npos);
}

TEST(CrashCatcherReport, FramePointerWalkStopsAtBadFrames)
{
    // Three frames on a fake stack, the last pointing below itself.
    uint64_t stack[8] = {};
    // Each frame is a pair: the caller's frame pointer, then the return address. The walk lists
    // 0x3333 from Rip with frame stack[0], then 0x1111 with frame stack[2]. That frame points back
    // to stack[0], so the walk ends and 0x2222 is not listed.
    stack[0] = reinterpret_cast<uint64_t>(&stack[2]);
    stack[1] = 0x1111;
    stack[2] = reinterpret_cast<uint64_t>(&stack[0]);
    stack[3] = 0x2222;
    CONTEXT context{};
    context.Rip = 0x3333;
    context.Rbp = reinterpret_cast<uint64_t>(&stack[0]);
    const std::string text = CrashCatcher::WalkFramePointers(context);
    char expected[256];
    std::snprintf(
        expected, sizeof expected,
        "0000000000003333  %016llX  0000:00000000 \r\n0000000000001111  %016llX  0000:00000000 \r\n",
        (unsigned long long)context.Rbp, (unsigned long long)&stack[2]);
    EXPECT_EQ(text, expected);

    context.Rbp = 8; // unreadable: only the faulting frame
    EXPECT_EQ(CrashCatcher::WalkFramePointers(context),
              "0000000000003333  0000000000000008  0000:00000000 \r\n");
}

TEST(CrashCatcherReport, StackWalkEndsWithTheWalkersFailureLine)
{
    uint64_t stack[4] = {};
    stack[0] = 0; // the outermost frame: no caller
    stack[1] = 0x1111;
    CONTEXT context{};
    context.Rip = 0x3333;
    context.Rsp = reinterpret_cast<uint64_t>(&stack[0]);
    context.Rbp = reinterpret_cast<uint64_t>(&stack[0]);
    const std::string text = CrashCatcher::WalkStack(context, 0);
    ASSERT_NE(text.find("0000000000003333 0000:00000000 \r\n"), std::string::npos) << text;
    ASSERT_NE(text.find("0000000000001111 0000:00000000 \r\n"), std::string::npos) << text;
    // The last line, after both frames: the failure line with a decimal code.
    const size_t last = text.rfind("\r\nStackWalk failed (error ");
    // The search runs from the end, so it finds the last failure line; the next check places it
    // behind the second frame.
    ASSERT_NE(last, std::string::npos) << text;
    EXPECT_GT(last, text.find("1111 0000:00000000"));
    // 26 is the length of the text searched for above, line break included. What remains is the
    // number and ")\r\n", hence at least four characters, and the first one that is no digit or
    // minus sign must be that bracket.
    const std::string code = text.substr(last + 26);
    ASSERT_GE(code.size(), 4u);
    EXPECT_EQ(code.substr(code.size() - 3), ")\r\n");
    EXPECT_EQ(code.find_first_not_of("-0123456789"), code.size() - 3) << text;

    // A walk stopped by an empty frame appends nothing more.
    context.Rsp = 0;
    EXPECT_EQ(CrashCatcher::WalkStack(context, 0), "");
}

TEST(CrashCatcherReport, ApplicationBlock)
{
    app_test::ClockApp app;
    app.mProductName = "Hollow";
    app.mProductVersion = "1.0.0.1";
    app.mPrimaryThreadId = 0x2BC;
    app.mWindowedCurrent = true;
    // 3,723,500 ms is 1 h 2 min 3.5 s. The extra half second leaves room on both sides, so a few
    // milliseconds passing before GetCrashInfo reads the clock do not change the printed second.
    app.mTimeLoaded = GetTickCount() - 3723500;
    EXPECT_EQ(app.GetCrashInfo(), "Product: Hollow\r\nVersion: 1.0.0.1\r\nTime Loaded: 01:02:03\r\n"
                                  "Fullscreen: No\r\nPrimary ThreadId: 2BC\r\n");
    app.mWindowedCurrent = false;
    // 100 hours and 59 seconds: the hours grow to three digits and do not roll over into days.
    app.mTimeLoaded = GetTickCount() - (100 * 3600 + 59) * 1000 - 500;
    EXPECT_NE(app.GetCrashInfo().find("Time Loaded: 100:00:59\r\nFullscreen: Yes\r\n"), std::string::npos);
    std::map<std::string, std::string> fields;
    app.GetCrashReportFields(fields);
    EXPECT_TRUE(fields.empty());
}

TEST(CrashCatcherReport, HideAppSilencesAndHides)
{
    app_test::ClockApp app;
    auto music = std::make_unique<app_test::FakeMusic>();
    // The move below empties `music`, so this pointer is the way to look at the object afterwards;
    // it is good only while the application holds it.
    app_test::FakeMusic* musicSeen = music.get();
    app.mMusicInterface = std::move(music);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"CrashHideTestWindow";
    RegisterClassW(&windowClass);
    app.mMainWindow = CreateWindowExW(0, L"CrashHideTestWindow", L"game", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(app.mMainWindow, nullptr);
    // Shown first, since a window that was never visible would pass the check below without
    // HideApp doing anything.
    ShowWindow(app.mMainWindow, SW_SHOW);
    app.HideApp();
    EXPECT_FALSE(IsWindowVisible(app.mMainWindow));
    EXPECT_TRUE(app.mCrashOccurred);
    // Comparing the whole list also demands that the volume was set exactly once.
    EXPECT_EQ(musicSeen->volumes, std::vector<double>{0.0});
}

// A link map as the linker writes it: symbols by section:offset, then line
// numbers of one source file in rows of four.
std::string MapText()
{
    return " Address         Publics by Value              Rva+Base       Lib:Object\r\n"
           "\r\n"
           " 0001:00001000       _ZN4Kiln5firstEv           00402000 f   first.obj\r\n"
           " 0001:00012000       _ZN4Kiln3fooEi             00413000 f   foo.obj\r\n"
           " 0001:00013000       plain_c_name               00414000 f   foo.obj\r\n"
           " 0002:00000010       _ZN4Kiln4dataE             00500010     data.obj\r\n"
           "\r\n"
           "Line numbers for .\\Release\\foo.obj(c:\\src\\foo.cpp) segment .text\r\n"
           "\r\n"
           "    40 0001:00012000    41 0001:00012010    42 0001:00012340    43 0001:00012400\r\n"
           "    90 0001:00013000    91 0001:00013008\r\n";
}

TEST(CrashCatcherMap, TokensBecomeSymbolsAndLines)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Logical Address: 0001:00012345\r\n",
         "Logical Address: Kiln::foo(int)+0x345\r\n    c:\\src\\foo.cpp line 42 +0x5\r\n"},
        {"at 0001:00012000.", "at Kiln::foo(int)\r\n    c:\\src\\foo.cpp line 40 +0x0."},
        // The short last row of the line block gives no lines.
        {"0001:00013004", "plain_c_name+0x4"},
        {"0002:00000010", "Kiln::data"},
        // Past the last symbol of the table nothing is found.
        {"0002:00000020", "0002:00000020"},
        // Below the first symbol: more than one byte resolves with a wrapped
        // displacement, exactly one byte stays.
        {"0001:00000FFE", "Kiln::first()+0xFFFFFFFE\r\n    c:\\src\\foo.cpp line 40 +0xFFFEEFFE"},
        {"0001:00000FFF", "0001:00000FFF"},
        {"0003:00000001", "0003:00000001"},
        {"001:00012000 0001:0001200G", "001:00012000 0001:0001200G"},
    };
    for (const auto& c : cases) {
        std::string report = c.in;
        CrashCatcher::ResolveMapSymbolsFrom(MapText(), report);
        EXPECT_EQ(report, c.out) << c.in;
    }
}

TEST(CrashCatcherMap, SelfNamingSymbolsCannotGrowForEver)
{
    // The symbol's name holds its own address twice, so each replacement would bring two new
    // tokens to replace. The limit checked is 2 MiB (2 << 20 = 2,097,152 bytes); without a limit
    // the call would not come back.
    std::string report = "0001:00000000";
    CrashCatcher::ResolveMapSymbolsFrom(" 0001:00000000       0001:00000000_0001:00000000 f x.obj\n", report);
    EXPECT_LE(report.size(), size_t(2u << 20));
}

} // namespace
