/*
 * Checks a crash end to end: a child process divides by zero, answers the crash windows through a
 * driver and posts its report to a server held by the parent. The parent passes the dump suffix
 * and the server address through the environment, waits for the child to end, then rebuilds the
 * expected request from the files the crash left. The two tests must therefore agree on names,
 * version, user text and file names, as the comparison is byte for byte.
 */
#include "kiln/app/CrashCatcher.h"

#include "orvel/Minidump.h"

#include "kiln_app/CrashTestSupport.h"
#include "HttpTestServer.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln_app/KilnAppTestSupport.h"

#include "windows.h"
#include "win/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using Kiln::CrashCatcher;

// The request header carries this text as it is; each delimiter in the body puts "--" in front,
// and the last one also has "--" behind it.
const std::string kBoundary = "---------------------------7d3e1f30eec";

std::string FormField(const std::string& name, const std::string& value)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

HWND FindButton(HWND window, const char* text)
{
    // Looks at direct children only. The buffer holds 63 characters and the terminator, so a
    // longer caption would be cut and not match.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char own[64] = {};
        GetWindowTextA(child, own, sizeof own);
        if (std::string(own) == text)
            return child;
    }
    return nullptr;
}

// In machine code, so that the sanitizer's own division check cannot come first.
__attribute__((noinline)) int DivideByZero(int divisor)
{
    int dividend = 100;
    // cltd widens the dividend into edx:eax, which idivl divides, leaving the quotient in eax: a
    // divisor of 7 would give 14. A divisor of 0 raises the processor's divide error, which
    // arrives as SIGFPE.
    asm volatile("cltd\n\tidivl %[d]" : "+a"(dividend) : [d] "r"(divisor) : "edx", "cc");
    return dividend;
}

TEST(CrashUpload, ReportArrivesByteExactAtTheServer)
{
    const fs::path folder = fs::temp_directory_path() / ("orvel_crash_upload_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The child gets this suffix through the environment and the process id keeps parallel runs
    // apart. The parent can work out the dump's path from its own module name because the child
    // runs the same executable.
    const std::string suffix = "-3.1.4.1(" + std::to_string(::getpid()) + "upload)";
    orvel::PathBuffer base;
    orvel::module_base_name(base);
    const fs::path dump = fs::path(orvel::module_folder()) / (base.str() + suffix + "-dump-0000.dmp");
    // What the crash leaves goes away however the test ends.
    struct Cleanup
    {
        fs::path dump, folder;
        ~Cleanup()
        {
            // The error_code overloads keep a missing file from throwing out of the destructor.
            std::error_code ignored;
            fs::remove(dump, ignored);
            fs::remove_all(folder, ignored);
        }
    } cleanup{dump, folder};
    // The server has to exist before the child starts, since its port is part of the child's
    // environment.
    http_test::HttpTestServer server;
    server.add_reply(http_test::Reply::with_length("ok"));
    const std::string host = "127.0.0.1:" + std::to_string(server.port());

    const crash_test::ChildResult child =
        crash_test::RunCrashChild("CrashUploadChild.DISABLED_DivideAndSend", folder,
                                  {{"ORVEL_CRASH_SUFFIX", suffix}, {"ORVEL_CRASH_HOST", host}});
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.signal, SIGFPE);

    const std::string report = crash_test::ReportFromCrashFile(crash_test::ReadFile(folder / "crash.txt"));
    ASSERT_EQ(report.rfind("Exception: Integer Divide by Zero (code 0xc0000094)", 0), 0u) << report;
    // The label is 17 characters long and the address 13, four digits, a colon and eight digits,
    // giving for example "Exception at 0001:00000010".
    const std::string title = "Exception at " + report.substr(report.find("Logical Address: ") + 17, 13);
    const std::string dumpBytes = crash_test::ReadFile(dump);
    EXPECT_EQ(dumpBytes.substr(0, 8), "ORVLDUMP");

    // The recording was finished by the crash and sent along.
    const std::string demoBytes = crash_test::ReadFile(folder / "crash_run.dmo");
    // The expected body is built from these same bytes, so an empty recording sent as an empty
    // part would otherwise pass.
    EXPECT_FALSE(demoBytes.empty());

    // The order of the parts counts. The recording goes out as "error.dmo" whatever its name on
    // disk, the dump under its full path.
    const std::string body =
        FormField("prod", "UploadTest") + FormField("version", "3.1.4.1") +
        FormField("usertext", "Pressed start twice.") + FormField("errortitle", title) + FormField("errortext", report) +
        "--" + kBoundary +
        "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"error.dmo\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        demoBytes + "\r\n--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"dumpfile\"; filename=\"" +
        dump.string() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + dumpBytes + "\r\n--" + kBoundary +
        "--\r\n";
    const std::string expected =
        "POST /dumps/dump.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
        "\r\nUser-Agent: Mozilla/4.0 (compatible; kiln)\r\nHost: " + host +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], expected);
}

// Run by the test above in a child process: crashes, then answers the crash
// window "Send Report" and the details window "Continue" as a user would.
TEST(CrashUploadChild, DISABLED_DivideAndSend)
{
    // Both variables must be set, which the parent's call sees to; the test is disabled so that an
    // ordinary run does not crash here.
    orvel::set_minidump_name(std::getenv("ORVEL_CRASH_SUFFIX"));
    app_test::ClockApp app;
    app.mProductName = "UploadTest";
    app.mProductVersion = "3.1.4.1";
    CrashCatcher::CrashReportHost = std::getenv("ORVEL_CRASH_HOST");
    // A run being recorded, as every run is.
    auto* bridge = dynamic_cast<Kiln::KilnAppDemoBridge*>(app.mDemoBridge.get());
    ASSERT_NE(bridge, nullptr);
    app.mDemoLink = bridge;
    // A relative name, so the recording lands in the folder the child was started in, where the
    // parent reads it.
    bridge->GetDemo().SetFileName("crash_run.dmo");
    bridge->GetDemo().SetRecording(true);
    app.mRecordingDemo = true;
    app.mDemoFileName = "crash_run.dmo";
    CrashCatcher::SetWindowDriver([](HWND window, const std::wstring& title) {
        if (title == L"Fatal Error!") {
            SendMessageW(FindButton(window, "Send Report"), BM_CLICK, 0, 0);
        } else if (title == L"Error Details") {
            // Relies on the description box having the focus when the details window opens.
            SetWindowTextA(GetFocus(), "Pressed start twice.");
            SendMessageW(FindButton(window, "Continue"), BM_CLICK, 0, 0);
        }
    });
    DivideByZero(0);
    // Reached only if the fault did not end the process; the parent then sees no SIGFPE and fails.
    std::_Exit(3);
}

} // namespace
