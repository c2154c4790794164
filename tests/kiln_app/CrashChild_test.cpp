/*
 * Crashes real child processes and checks what they leave behind. Each test of the
 * CrashChildFolder fixture starts one DISABLED_ test from the end of the file through
 * RunCrashChild, which crashes in its own way: a bad write, a stack overflow, an abort or a fault
 * on a worker thread. The parent then checks the signal that ended the child and the report read
 * from crash.txt in the test's folder. The dump's name is agreed through ORVEL_CRASH_SUFFIX, which
 * the child hands to set_minidump_name.
 */
#include "kiln/app/CrashCatcher.h"

#include "orvel/Minidump.h"

#include "kiln_app/CrashTestSupport.h"
#include "kiln_app/KilnAppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Kiln::CrashCatcher;

// An unset variable gives an empty string, because a std::string must not be built from a null
// pointer.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Kept out of line so that the fault happens in a function with a name of its own, which the tests
// look for in the stack text; volatile keeps the write from being dropped.
__attribute__((noinline)) void WriteThroughBadPointer(volatile int* target)
{
    *target = 7;
}

class CrashChildFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time in separate
        // folders. It is emptied first, since a process id can come round again.
        folder =
            fs::temp_directory_path() / ("orvel_crash_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The dump goes beside the program, a folder shared by the tests, so its name must be
        // unique as well.
        suffix = "-1.0.0.1(" + std::to_string(::getpid()) + info->name() + ")";
        // The dump the child writes beside the program, removed however the test ends.
        orvel::PathBuffer base;
        orvel::module_base_name(base);
        dumpPath = fs::path(orvel::module_folder()) / (base.str() + suffix + "-dump-0000.dmp");
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        fs::remove(dumpPath);
    }
    fs::path folder;
    std::string suffix;
    fs::path dumpPath;
};

TEST_F(CrashChildFolder, AccessViolationWritesReportAndDump)
{
    // Taken before the child starts, so that the seconds measured cover its whole run and can
    // serve as the upper bound below.
    const auto began = std::chrono::steady_clock::now();
    const crash_test::ChildResult child = crash_test::RunCrashChild("CrashChild.DISABLED_AccessViolation",
                                                                    folder, {{"ORVEL_CRASH_SUFFIX", suffix}});
    const auto childSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    ASSERT_FALSE(child.timedOut);
    // Writing the report does not turn the crash into a normal exit: the child still ends by the
    // signal of its fault.
    EXPECT_EQ(child.signal, SIGSEGV);

    const std::string file = crash_test::ReadFile(folder / "crash.txt");
    ASSERT_FALSE(file.empty());
    // Text mode doubled every carriage return and ended the file with a line end.
    EXPECT_EQ(file.substr(file.size() - 5), "\r\r\n\r\n");
    // The first line end found must be the second half of a doubled one. In "A\r\r\n" the long
    // form is at 1 and the short one at 2; a plain line end earlier on would break the equation.
    EXPECT_EQ(file.find("\r\n", 0), file.find("\r\r\n") + 1);
    const std::string report = crash_test::ReportFromCrashFile(file);
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nModule: test_kiln_app\r\nLogical Address: 0"), std::string::npos) << report;
    // The stack starts at the faulting instruction, named from the program's
    // symbol table.
    const size_t stack = report.find("\r\n\r\n") + 4;
    // The blank line after the exception block is skipped by the + 4 above, so this is the first
    // line of the stack.
    const std::string first = report.substr(stack, report.find("\r\n", stack) - stack);
    EXPECT_NE(first.find(" (anonymous namespace)::WriteThroughBadPointer(int volatile*)+"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nRAX:"), std::string::npos);
    // The walk ran out of frames: its failure line ends the stack text.
    const std::string stackText = report.substr(stack, report.find("\r\n\r\nRAX:") - stack);
    EXPECT_NE(stackText.rfind("\r\nStackWalk failed (error "), std::string::npos) << report;
    // The cut stops short of the line break before the registers, so the last character is the
    // bracket that closes the error number.
    EXPECT_EQ(stackText.back(), ')') << report;
    EXPECT_NE(report.find("\r\nWindows Ver: NT 6.1 "), std::string::npos);
    // The child's application was loaded 01:02:03 before it set up the
    // crash; the time the report gives also counts how long the dump and the
    // stack walk took before it, which a loaded machine stretches. So the
    // time lies between that and the child's whole run (exact formatting is
    // the in-process report test's).
    const std::string head = "\r\n\r\nProduct: CrashTest\r\nVersion: 2.3.4.5\r\nTime Loaded: ";
    const size_t block = report.find(head);
    ASSERT_NE(block, std::string::npos) << report;
    const std::string time = report.substr(block + head.size(), 8);
    // Checked before the conversion, as the fixed positions below hold only for two-digit fields.
    ASSERT_TRUE(time.size() == 8 && time[2] == ':' && time[5] == ':') << report;
    // "01:02:03" gives 3600 + 120 + 3 = 3723, the age the child gives itself.
    const long loaded = std::stol(time.substr(0, 2)) * 3600 + std::stol(time.substr(3, 2)) * 60 +
                        std::stol(time.substr(6, 2));
    EXPECT_GE(loaded, 3723) << time;
    // childSeconds is cut to whole seconds (2.9 becomes 2), so one second of slack is added.
    EXPECT_LE(loaded, 3723 + childSeconds + 1) << time;
    const std::string tail = "\r\nFullscreen: No\r\nPrimary ThreadId: ";
    EXPECT_EQ(report.compare(block + head.size() + 8, tail.size(), tail), 0) << report;

    EXPECT_EQ(crash_test::ReadFile(dumpPath).substr(0, 8), "ORVLDUMP");
}

TEST_F(CrashChildFolder, StackOverflowIsNamedAndReported)
{
    const crash_test::ChildResult child = crash_test::RunCrashChild("CrashChild.DISABLED_StackOverflow",
                                                                    folder, {{"ORVEL_CRASH_SUFFIX", suffix}});
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.signal, SIGSEGV);
    const std::string report = crash_test::ReportFromCrashFile(crash_test::ReadFile(folder / "crash.txt"));
    EXPECT_EQ(report.rfind("Exception: Stack Overflow (code 0xc00000fd) at address ", 0), 0u)
        << report.substr(0, 300);
    // The walk stops after its 512 frames.
    EXPECT_NE(report.find("\r\nRAX:"), std::string::npos);
}

TEST_F(CrashChildFolder, AbortIsAnUnknownException)
{
    const crash_test::ChildResult child =
        crash_test::RunCrashChild("CrashChild.DISABLED_Abort", folder, {{"ORVEL_CRASH_SUFFIX", suffix}});
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.signal, SIGABRT);
    const std::string report = crash_test::ReportFromCrashFile(crash_test::ReadFile(folder / "crash.txt"));
    EXPECT_EQ(report.rfind("Unknown exception: (code 0x40000015) at address ", 0), 0u)
        << report.substr(0, 300);
}

TEST_F(CrashChildFolder, FaultOnAnotherThreadIsReportedFromThatThread)
{
    const crash_test::ChildResult child = crash_test::RunCrashChild("CrashChild.DISABLED_AccessViolationOnWorker",
                                                                    folder, {{"ORVEL_CRASH_SUFFIX", suffix}});
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.signal, SIGSEGV);
    const std::string report = crash_test::ReportFromCrashFile(crash_test::ReadFile(folder / "crash.txt"));
    ASSERT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u)
        << report.substr(0, 300);
    // The thread named is the worker, not the primary thread of the block.
    const size_t at = report.find(" in thread ") + 11;
    const std::string worker = report.substr(at, report.find("\r\n", at) - at);
    const size_t primaryAt = report.find("\r\nPrimary ThreadId: ") + 20;
    // When the text is missing, find gives npos and adding 20 wraps round to 19; npos + 20 wraps
    // to the same value, so the comparison still notices it.
    ASSERT_NE(primaryAt, std::string::npos + 20) << report;
    const std::string primary = report.substr(primaryAt, report.find("\r\n", primaryAt) - primaryAt);
    EXPECT_NE(worker, primary);
    EXPECT_NE(report.find(" (anonymous namespace)::WriteThroughBadPointer(int volatile*)+"), std::string::npos)
        << report;
}

// Uses up the stack with at least 512 bytes a call, so 8 MiB would last for at most 16,384 calls.
// Reading room[0] after the inner call keeps the frame in use, so the recursion cannot be turned
// into a loop.
__attribute__((noinline)) int Recurse(int depth, int limit)
{
    volatile char room[512];
    room[0] = char(depth);
    if (depth == limit)
        return room[0];
    return Recurse(depth + 1, limit) + room[0];
}

// Run by the tests above in a child process.
TEST(CrashChild, DISABLED_AccessViolation)
{
    orvel::set_minidump_name(Env("ORVEL_CRASH_SUFFIX"));
    app_test::ClockApp app;
    app.mProductName = "CrashTest";
    app.mProductVersion = "2.3.4.5";
    // 3,723,000 ms before now, which the report shows as 01:02:03 or slightly more.
    app.mTimeLoaded = GetTickCount() - 3723000;
    CrashCatcher::CrashReportHost = Env("ORVEL_CRASH_HOST");
    // Not null, which the sanitizer would catch first: an unmapped page.
    volatile uintptr_t bad = 16;
    WriteThroughBadPointer(reinterpret_cast<volatile int*>(bad));
    // Reached only if the write did not fault. The child then ends without a signal, which the
    // parent's check reports.
    std::_Exit(3);
}

TEST(CrashChild, DISABLED_AccessViolationOnWorker)
{
    orvel::set_minidump_name(Env("ORVEL_CRASH_SUFFIX"));
    app_test::ClockApp app;
    // Set to this thread, so the report holds two ids that the parent can tell apart: the primary
    // thread's and the worker's.
    app.mPrimaryThreadId = GetCurrentThreadId();
    std::thread worker([] {
        volatile uintptr_t bad = 16;
        WriteThroughBadPointer(reinterpret_cast<volatile int*>(bad));
    });
    // Waiting here keeps the process and `app` alive until the worker has faulted; otherwise _Exit
    // could come first.
    worker.join();
    std::_Exit(3);
}

TEST(CrashChild, DISABLED_Abort)
{
    orvel::set_minidump_name(Env("ORVEL_CRASH_SUFFIX"));
    std::abort();
}

TEST(CrashChild, DISABLED_StackOverflow)
{
    orvel::set_minidump_name(Env("ORVEL_CRASH_SUFFIX"));
    // Depth counts up from 0 and so does not meet -1 before the stack is used up; volatile hides
    // the value from the compiler, which might otherwise see that the recursion has no end.
    volatile int never = -1;
    Recurse(0, never);
    std::_Exit(3);
}

} // namespace
