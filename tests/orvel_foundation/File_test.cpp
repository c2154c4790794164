/*
 * Checks the file class below the stream buffer: which mode sums open, how text mode converts
 * bytes, how seeks and failures are answered, and who owns an attached handle. Each test works in
 * its own temporary folder and, where logging matters, compares the captured "orvel.io" text with
 * the calls just made. Failures are expected as return values (false, 0 or -1), with details in
 * error_info() and the log. Several tests reuse one File, closing it before it opens the next
 * name.
 */
#include "orvel/File.h"
#include "orvel/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

#include "CoreTemp.h"
#include "win/text.h"

namespace {

namespace fs = std::filesystem;

using core_test::read_file;
using core_test::write_file;
using orvel::File;

// The capture is a member and so is made anew for each test; text logged by an earlier test is not
// in it.
class Files : public core_test::TempFolder
{
protected:
    // What the files logged, in memory: other runs of this program share
    // the log file beside it.
    orvel::LogCapture io_log{"orvel.io"};
};

TEST_F(Files, OnlyTheListedModesOpen)
{
    write_file(root / "exists.txt", "12345");
    struct Case
    {
        int32_t mode;
        bool opens;
    } cases[] = {
        {0, false}, {8, false}, {9, false}, {12, false}, {16, false}, {17, false}, {24, false}, {26, false},
        {1, true},  {2, true},  {10, true}, {18, true},  {3, true},   {19, true},  {6, true},   {33, true},
    };
    for (const Case& c : cases) {
        File file;
        // Input without output needs an existing file: mode 33 fails on the missing name, while
        // mode 3 creates it.
        EXPECT_EQ(file.open(path("new.txt").c_str(), c.mode), c.opens && !(c.mode & 1 && !(c.mode & 2)))
            << c.mode;
        EXPECT_EQ(fs::exists(root / "new.txt"), c.opens && (c.mode & 2)) << c.mode;
        // The next mode has to start from a missing file again.
        fs::remove(root / "new.txt");
        File existing;
        EXPECT_EQ(existing.open(path("exists.txt").c_str(), c.mode), c.opens) << c.mode;
        // A refused open leaves the mode at 0.
        EXPECT_EQ(existing.mode(), c.opens ? c.mode : 0);
        existing.close();
        // Some modes change the content, so it is restored for the next case.
        write_file(root / "exists.txt", "12345");
    }
    // out|ate starts at the end; out alone keeps the content and starts at 0.
    File file;
    ASSERT_TRUE(file.open(path("exists.txt").c_str(), 6));
    // A seek by 0 from the current place only asks for the position; 5 is the length of "12345".
    EXPECT_EQ(file.seek(0, File::from_current), 5);
    file.close();
    ASSERT_TRUE(file.open(path("exists.txt").c_str(), 2));
    EXPECT_EQ(file.write("ab", 2), 2);
    file.close();
    EXPECT_EQ(read_file(root / "exists.txt"), "ab345");
    // Mode 10 writes after the existing bytes, so "ab345" becomes "ab345Z".
    ASSERT_TRUE(file.open(path("exists.txt").c_str(), 10));
    EXPECT_EQ(file.write("Z", 1), 1);
    file.close();
    EXPECT_EQ(read_file(root / "exists.txt"), "ab345Z");
    // Nothing is open any more, and close says so.
    EXPECT_FALSE(file.close());
}

// A folder named with letters the code page lacks, joined to a file name by
// a backslash as the application's folders are: the log names the file as
// the file system does, in its letters and with slashes.
TEST_F(Files, OpenedFilesAreLoggedByTheirNamesOnDisk)
{
    // The literal is split before "and" because a hex escape takes every hex digit that follows,
    // and 'a' is one.
    const std::string folder = "J\xc3\xb6rg \xc3\x91" "and\xc3\xba \xe5\xb1\xb1\xe7\x94\xb0";
    fs::create_directories(root / folder);
    const std::string narrow = platform::utf8_to_ansi_path(path(folder)) + "\\kilnapp.dmo";
    File file;
    ASSERT_TRUE(file.open(narrow.c_str(), 18));
    file.close();
    // The narrow spelling must lead to the real folder, not create another one.
    EXPECT_TRUE(fs::exists(root / folder / "kilnapp.dmo"));
    EXPECT_NE(io_log.text().find("[orvel.io] '" + path(folder) + "/kilnapp.dmo' file opened.\n"), std::string::npos)
        << io_log.text();
}

TEST_F(Files, FailedOpenIsLoggedWithTheSystemText)
{
    File file;
    std::string name = path("missing.txt");
    EXPECT_FALSE(file.open(name.c_str(), 1));
    EXPECT_EQ(file.error_info().code, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(io_log.text().find("[orvel.io] warning: '" + name +
                                 "' open failed: The system cannot find the file specified.\n"),
              std::string::npos);
    // Here the folder itself is missing and the open is for output; this is logged as an error,
    // where the missing input file above was a warning.
    std::string bad = path("no/folder/out.txt");
    EXPECT_FALSE(file.open(bad.c_str(), 18));
    EXPECT_NE(
        io_log.text().find("[orvel.io] error: '" + bad + "' open failed: The system cannot find the path"),
        std::string::npos);
}

TEST_F(Files, TextModeDropsCarriageReturnsAndStopsAtCtrlZ)
{
    // 17 bytes in all. The literal is split so that the 'a' of "after" does not join the hex
    // escape.
    write_file(root / "text.txt", std::string("a\r\nb\rc\r\n\r\nd\x1a"
                                              "after"));
    File file;
    ASSERT_TRUE(file.open(path("text.txt").c_str(), 1));
    char buffer[64];
    int32_t n = file.read(buffer, sizeof buffer);
    // A carriage return goes only where a line feed follows; the lone one after 'b' stays.
    EXPECT_EQ(std::string(buffer, n), "a\nb\rc\n\nd");
    // The end at Ctrl-Z holds: later reads do not move on to "after".
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
    file.close();

    // A carriage return ending one read is decided by the byte after it.
    ASSERT_TRUE(file.open(path("text.txt").c_str(), 1));
    // The two bytes are 'a' and a carriage return that cannot be judged yet, so one character is
    // delivered. The next read drops it before the line feed; the lone one after 'b' is delivered
    // as "\rc".
    EXPECT_EQ(file.read(buffer, 2), 1);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(file.read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "\nb");
    EXPECT_EQ(file.read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "\rc");
    file.close();

    ASSERT_TRUE(file.open(path("text.txt").c_str(), 33));
    EXPECT_EQ(file.read(buffer, sizeof buffer), 17);
    // The buffer still holds the raw bytes "a\r\nb" from the binary read. Binary mode counts them
    // as 4; text mode below counts the line feed as two bytes and gets 5.
    EXPECT_EQ(file.text_length(buffer, buffer + 4), 4);
    file.close();
    ASSERT_TRUE(file.open(path("text.txt").c_str(), 1));
    EXPECT_EQ(file.text_length(buffer, buffer + 4), 5);
}

TEST_F(Files, SeekSizeAndFailuresAnsweredNotThrown)
{
    File file;
    ASSERT_TRUE(file.open(path("data.bin").c_str(), 3 | 32));
    EXPECT_EQ(file.write("0123456789", 10), 10);
    EXPECT_EQ(file.size(), 10u);
    EXPECT_TRUE(file.flush());
    EXPECT_EQ(file.seek(4, File::from_start), 4);
    // 10 - 11 lies before the start. This and the next two refusals (a negative target, an unknown
    // origin) must leave the position at 4, which the query after them confirms.
    EXPECT_EQ(file.seek(-11, File::from_end), -1);
    EXPECT_EQ(file.seek(-1, File::from_start), -1);
    EXPECT_EQ(file.seek(0, 7), -1);
    EXPECT_EQ(file.seek(0, File::from_current), 4);
    EXPECT_EQ(file.seek(-2, File::from_end), 8);
    char buffer[4];
    // Two bytes remain after position 8, so a request for four is answered short.
    EXPECT_EQ(file.read(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    file.close();

    // Writing to a file opened for reading gives a short count and a log line.
    ASSERT_TRUE(file.open(path("data.bin").c_str(), 1));
    EXPECT_EQ(file.write("xx", 2), 0);
    EXPECT_NE(file.error_info().code, 0u);
    EXPECT_NE(io_log.text().find("[orvel.io] error: writing failed: "), std::string::npos);
    file.close();
    // With no file open, each call gives its empty answer.
    EXPECT_FALSE(file.flush());
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.read(buffer, 4), 0);
}

TEST_F(Files, AttachedHandleStaysWithItsOwner)
{
    write_file(root / "shared.txt", "shared");
    HANDLE h = CreateFileA(path("shared.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        File file;
        // A refused attach leaves the File free for the next one; once it holds a handle, a
        // further attach is refused.
        EXPECT_FALSE(file.attach(INVALID_HANDLE_VALUE, 1));
        EXPECT_TRUE(file.attach(h, 1 | 32));
        EXPECT_FALSE(file.attach(h, 1));
        char buffer[8];
        EXPECT_EQ(file.read(buffer, 8), 6);
    }
    // The File is gone by now. Both calls succeed only if its destructor left the handle open.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(CloseHandle(h));
}

} // namespace
