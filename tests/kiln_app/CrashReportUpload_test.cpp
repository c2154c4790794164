/*
 * Checks, byte for byte, the HTTP request that CrashCatcher::BuildReportRequest makes from an
 * application and the crash data; nothing is sent. The fixture fills CrashCatcher's static
 * members, and each test builds the expected multipart body with Field and puts Headers in front
 * of it. Because whole strings are compared, the order of the parts, each line break and the
 * Content-Length all count.
 */
#include "kiln/app/CrashCatcher.h"

#include "kiln_app/CrashTestSupport.h"
#include "kiln_app/KilnAppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Kiln::CrashCatcher;

// The boundary as the header names it. In the body each part starts with two more dashes in front
// of it, and the closing line has two after it as well.
const std::string B = "---------------------------7d3e1f30eec";

std::string Field(const std::string& name, const std::string& value)
{
    return "--" + B + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

class FieldsApp : public app_test::ClockApp
{
public:
    // Replaces the whole map with the test's own fields, which the request puts in front of its
    // fixed five.
    void GetCrashReportFields(std::map<std::string, std::string>& fields) override { fields = extra; }
    std::map<std::string, std::string> extra;
};

class CrashReportRequest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.mProductName = "Hollow";
        app.mProductVersion = "1.0.0.1";
        // Static members outlive a test, so each one sets them afresh; the two empty paths mean no
        // attachments unless a test names a file.
        CrashCatcher::CrashReportHost = "reports.test:8080";
        CrashCatcher::UserText = "it froze";
        CrashCatcher::ErrorTitle = "Exception at 0001:00012345";
        CrashCatcher::ErrorText = "Exception: ...\r\nline two\r\n";
        CrashCatcher::DemoFilePath.clear();
        CrashCatcher::DumpFilePath.clear();
        folder = fs::temp_directory_path() / ("orvel_crash_request_" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        CrashCatcher::CrashReportHost.clear();
        CrashCatcher::DemoFilePath.clear();
        CrashCatcher::DumpFilePath.clear();
    }
    // `length` is the size of the body alone, without these headers and the blank line that ends
    // them.
    static std::string Headers(size_t length)
    {
        return "POST /dumps/dump.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + B +
               "\r\nUser-Agent: Mozilla/4.0 (compatible; kiln)\r\nHost: "
               "reports.test:8080\r\nContent-Length: " +
               std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    }

    FieldsApp app;
    fs::path folder;
};

TEST_F(CrashReportRequest, FivePartsWithoutAttachments)
{
    const std::string body = Field("prod", "Hollow") + Field("version", "1.0.0.1") +
                             Field("usertext", "it froze") +
                             Field("errortitle", "Exception at 0001:00012345") +
                             Field("errortext", "Exception: ...\r\nline two\r\n") + "--" + B + "--\r\n";
    EXPECT_EQ(CrashCatcher::BuildReportRequest(app), Headers(body.size()) + body);
}

TEST_F(CrashReportRequest, ExtraFieldsAndFileParts)
{
    // Given in reverse on purpose: the map sorts by name, so "alpha" is expected ahead of "zeta".
    app.extra = {{"zeta", "last"}, {"alpha", "first"}};
    // The length is given because of the zero byte in the middle: 4 + 1 + 5 = 10. Without it the
    // string would end after "demo", and the test could not show that binary data passes whole.
    const std::string demo("demo\0bytes", 10);
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the request reads it.
    std::ofstream(folder / "run.dmo", std::ios::binary) << demo;
    const std::string dumpPath = (folder / "game-dump-0000.dmp").string();
    std::ofstream(dumpPath, std::ios::binary) << "DUMP";
    CrashCatcher::DemoFilePath = (folder / "run.dmo").string();
    CrashCatcher::DumpFilePath = dumpPath;

    // The demo is sent under the fixed name "error.dmo", the dump under its full path.
    const std::string body =
        Field("alpha", "first") + Field("zeta", "last") + Field("prod", "Hollow") +
        Field("version", "1.0.0.1") + Field("usertext", "it froze") +
        Field("errortitle", "Exception at 0001:00012345") +
        Field("errortext", "Exception: ...\r\nline two\r\n") + "--" + B +
        "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"error.dmo\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        demo + "\r\n--" + B + "\r\nContent-Disposition: form-data; name=\"dumpfile\"; filename=\"" +
        dumpPath + "\"\r\nContent-Type: application/octet-stream\r\n\r\nDUMP\r\n--" + B + "--\r\n";
    const std::string request = CrashCatcher::BuildReportRequest(app);
    EXPECT_EQ(request, Headers(body.size()) + body);

    // A file that went away still sends its part, without bytes.
    fs::remove(folder / "run.dmo");
    const std::string without = CrashCatcher::BuildReportRequest(app);
    // The blank line after the part's headers is followed at once by the line break and dashes of
    // the next boundary.
    EXPECT_NE(without.find("filename=\"error.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n--"),
              std::string::npos);
}

TEST_F(CrashReportRequest, OddDumpPathCannotBreakThePartHeader)
{
    // A folder name may hold a quote or a line break; the header of the part
    // must still end where the framing says, and the file is still read.
    const fs::path odd = folder / "a\"b\r\nContent-Type: text/x\nc";
    // The slash in "text/x" splits the name, so this makes two nested folders.
    fs::create_directories(odd);
    const std::string dumpPath = (odd / "game-dump-0000.dmp").string();
    std::ofstream(dumpPath, std::ios::binary) << "DUMP";
    CrashCatcher::DumpFilePath = dumpPath;

    // Only the quote (%22), carriage return (%0D) and line feed (%0A) are replaced, a lone line
    // feed too; colon, blank and slash stay. The file itself is opened by its real path, as the
    // DUMP bytes in the body show.
    const std::string quoted = (folder / "a%22b%0D%0AContent-Type: text/x%0Ac" / "game-dump-0000.dmp").string();
    const std::string body =
        Field("prod", "Hollow") + Field("version", "1.0.0.1") + Field("usertext", "it froze") +
        Field("errortitle", "Exception at 0001:00012345") +
        Field("errortext", "Exception: ...\r\nline two\r\n") + "--" + B +
        "\r\nContent-Disposition: form-data; name=\"dumpfile\"; filename=\"" + quoted +
        "\"\r\nContent-Type: application/octet-stream\r\n\r\nDUMP\r\n--" + B + "--\r\n";
    EXPECT_EQ(CrashCatcher::BuildReportRequest(app), Headers(body.size()) + body);
}

} // namespace
