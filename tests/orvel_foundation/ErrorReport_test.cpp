/*
 * Follows an error to what the user gets to see: escaped text, the tail of the log, a message box
 * and a minidump. report_error puts the message before the recent log entries and shows both in a
 * box. The tests put their own chooser in place of the box, so nothing waits for a user, and they
 * restore the previous one afterwards. The minidump tests work on files in the program's own
 * folder and remove them in TearDown.
 */
#include "orvel/ErrorReport.h"
#include "orvel/Exception.h"
#include "orvel/LogCapture.h"
#include "orvel/LogChannel.h"
#include "orvel/LogStream.h"
#include "orvel/Minidump.h"

#include "CoreTemp.h"

#include "win/dialogs.h"
#include "win/text.h"
#include "win/type_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using core_test::TempFolder;

TEST(EscapeAngleBrackets, ReplacesBracketsOnly)
{
    // The second case pins that ampersands already in the text stay as they are.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"&<&>", "&&lt;&&gt;"},
        {"<<>>", "&lt;&lt;&gt;&gt;"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvel::escape_angle_brackets(c.in), c.out) << c.in;
}

TEST(ThrowException, ThrowsEngineExceptionWithMessage)
{
    try {
        orvel::throw_exception("NOT IMPLEMENTED");
        FAIL();
    } catch (const orvel::Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
}

// Writes a given text as game.log in the test's folder and returns what the report makes of it.
// The heading contains the full path, so it has to be built from root at run time.
class RecentLogEntries : public TempFolder
{
protected:
    std::string entries_of(const std::string& text)
    {
        const fs::path file = root / "game.log";
        core_test::write_file(file, text);
        return orvel::recent_log_entries(file.string().c_str());
    }
    std::string heading() const { return "Recent log entries (\"" + (root / "game.log").string() + "\"):\n"; }
};

TEST_F(RecentLogEntries, ShowsAtMostTheLastNineLines)
{
    // Blank lines in the log are dropped, and one blank line closes the block.
    EXPECT_EQ(entries_of("one\ntwo\n\nthree\n"), heading() + "one\ntwo\nthree\n\n");
    std::string many, last_nine;
    for (int i = 1; i <= 14; ++i) {
        many += "line " + std::to_string(i) + "\n";
        // Of 14 lines, numbers 6 to 14 remain, which makes nine.
        if (i > 5)
            last_nine += "line " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(entries_of(many), heading() + last_nine + "\n");
    // A last line without a line end still counts.
    EXPECT_EQ(entries_of("a\nb"), heading() + "a\nb\n\n");
}

// An empty and a missing file both give the bare heading and a blank line, so a report can be
// built either way. Of an overlong line of 300 characters the first 258 are shown, and the line
// after it is not reached.
TEST_F(RecentLogEntries, EmptyMissingAndOverlongFiles)
{
    EXPECT_EQ(entries_of(""), heading() + "\n");
    const std::string missing = (root / "none.log").string();
    EXPECT_EQ(orvel::recent_log_entries(missing.c_str()), "Recent log entries (\"" + missing + "\"):\n\n");
    // Reading ends at a line too long for its slot; what was read is shown.
    EXPECT_EQ(entries_of("first\n" + std::string(300, 'x') + "\nnever\n"),
              heading() + "first\n" + std::string(258, 'x') + "\n\n");
}

// Records what a message box would have shown and answers OK, for as long as the object lives. The
// installed chooser holds a pointer to this object, so the object must stay where it was built
// until the destructor has put the previous chooser back.
struct BoxCapture
{
    BoxCapture()
    {
        previous = platform::set_message_box_chooser(
            [this](const std::wstring& t, const std::wstring& c, UINT type) {
                text = platform::wide_to_utf8(t);
                caption = platform::wide_to_utf8(c);
                this->type = type;
                ++shown;
                return IDOK;
            });
    }
    ~BoxCapture() { platform::set_message_box_chooser(previous); }
    platform::MessageBoxChooser previous;
    std::string text, caption;
    UINT type = 0;
    int shown = 0;
};

TEST(ReportError, ShowsMessageAndRecentLogLinesInErrorBox)
{
    if (orvel::LogMessage m = orvel::default_info_log().message(); m.stream)
        *m.stream << "report_error test line" << std::endl;
    // The report reads its entries back from the log file, so the line has to be written out
    // before the box is shown.
    orvel::default_log_stream().flush();
    const char* log_name = orvel::default_info_log().file_name();
    ASSERT_NE(log_name, nullptr);

    BoxCapture box;
    orvel::report_error("It broke", "Failure");
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.caption, "Failure");
    EXPECT_EQ(box.type, UINT(MB_OK | MB_TOPMOST | MB_SETFOREGROUND | MB_ICONERROR));
    const std::string expected_start =
        "It broke\n\nRecent log entries (\"" + std::string(log_name) + "\"):\n";
    EXPECT_EQ(box.text.substr(0, expected_start.size()), expected_start);
    EXPECT_NE(box.text.find("report_error test line\n"), std::string::npos) << box.text;

    // With an empty message the blank line before the heading goes too, so the text starts with
    // the heading itself.
    orvel::report_error("", "Empty");
    EXPECT_EQ(box.text.rfind("Recent log entries (", 0), 0u) << box.text;
}

TEST(ReportError, ExceptionUsesWhatAndStoredTypeName)
{
    BoxCapture box;
    orvel::report_exception(orvel::Exception("bad data"));
    // The expected caption goes through the same type_name helper, so the test pins no fixed
    // spelling.
    EXPECT_EQ(box.caption, platform::type_name(typeid(orvel::Exception)));
    EXPECT_EQ(box.text.rfind("bad data\n\n", 0), 0u);
}

TEST(ReportError, OwnFailureIsLoggedNeverThrown)
{
    const struct
    {
        bool standard;
        const char* line;
    } cases[] = {
        {true, "o::report_error() failed with std::exception: box went away\n"},
        {false, "o::report_error() failed\n"},
    };
    for (const auto& c : cases) {
        // The box itself throws, which puts the failure inside report_error. A standard exception
        // adds its what() text to the logged line; a thrown int has none to add.
        const platform::MessageBoxChooser previous = platform::set_message_box_chooser(
            [&](const std::wstring&, const std::wstring&, UINT) -> int {
                if (c.standard)
                    throw std::runtime_error("box went away");
                throw 5;
            });
        orvel::LogCapture unnamed("");
        EXPECT_NO_THROW(orvel::report_error("It broke", "Failure"));
        // The chooser refers to this pass's loop variable, so it must be taken out before the pass
        // ends.
        platform::set_message_box_chooser(previous);
        orvel::default_log_stream().flush();
        EXPECT_EQ(unnamed.count(c.line), 1u) << c.line;
    }
}

// Rebuilds the names that the program is expected to choose and removes the files a test has
// listed in created. A name is made of the program's base name, the suffix and a four-digit
// number, so dump(3) ends in -dump-0003.dmp.
class MinidumpName : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const fs::path& path : created)
            fs::remove(path);
    }
    fs::path dump(int n)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", n);
        orvel::PathBuffer base;
        orvel::module_base_name(base);
        return fs::path(orvel::module_folder()) / (base.str() + suffix + "-dump-" + number + ".dmp");
    }
    void make(int n)
    {
        // The path is listed before the file is written, so TearDown also removes it when a later
        // check fails.
        created.push_back(dump(n));
        std::ofstream(created.back()) << "x";
    }
    // The process id keeps two simultaneous runs from counting each other's files.
    const std::string suffix = "-9.8.7.6(" + std::to_string(GetCurrentProcessId()) + ")";
    std::vector<fs::path> created;
};

TEST_F(MinidumpName, TakesFirstFreeNumberInProgramFolder)
{
    orvel::PathBuffer base;
    ASSERT_GT(orvel::module_base_name(base), 0u);
    EXPECT_EQ(base.str(), "test_orvel_foundation");
    orvel::set_minidump_name(suffix);
    EXPECT_EQ(orvel::minidump_name(), dump(0).string());
    for (int n = 0; n < 3; ++n)
        make(n);
    // The number is chosen when the name is set, so the call is repeated once files 0000 to 0002
    // exist; the first free number is then 3.
    orvel::set_minidump_name(suffix);
    EXPECT_EQ(orvel::minidump_name(), dump(3).string());
}

TEST_F(MinidumpName, NoneChosenWhenAllThousandExist)
{
    for (int n = 0; n < 1000; ++n)
        make(n);
    orvel::set_minidump_name(suffix);
    // Numbers run from 0 to 999. With all of them taken, the name stays empty and no existing dump
    // is picked for overwriting.
    EXPECT_EQ(orvel::minidump_name(), "");
}

TEST_F(MinidumpName, WritesDumpOfOwnFormatAndLogsTheStack)
{
    orvel::set_minidump_name(suffix);
    const fs::path path = dump(0);
    created.push_back(path);
    orvel::LogCapture unnamed("");
    EXPECT_TRUE(orvel::write_minidump(nullptr));
    const std::string bytes = core_test::read_file(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), "ORVLDUMP");
    orvel::default_log_stream().flush();
    // Writing the dump also logs one stack walk; a second heading would mean that the stack was
    // logged twice.
    EXPECT_EQ(unnamed.count("CallStack:"), 1u);
}

} // namespace
