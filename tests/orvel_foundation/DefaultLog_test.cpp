/*
 * Checks what the throw helpers write to the default log, and how that log is named, rotated and
 * kept going when the disk is full. The log takes its name from the executable, so the fixture
 * tests copy this program into a temporary folder as orvel_child and run the copy with a filter
 * that picks one of the disabled child tests. The child checks for ORVEL_LOG_CHILD and logs; the
 * parent then reads the files it left behind.
 */
#include "orvel/ErrorInfo.h"
#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/LogCapture.h"
#include "orvel/LogChannel.h"
#include "orvel/LogFile.h"
#include "orvel/Paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "CoreTemp.h"

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using core_test::read_file;
using core_test::write_file;

fs::path own_executable()
{
    orvel::PathBuffer module;
    orvel::module_path(module);
    return module.str();
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // The search moves on by one character, not by the length of the part, so overlapping matches
    // count separately.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ExceptionHookLog, EachThrowWritesOneReportBeforeThrowing)
{
    EXPECT_STREQ(orvel::default_log_file_name(), "test_orvel_foundation.log");
    orvel::LogCapture exceptions("exception");
    const orvel::SourceLocation here{"hook_site.cpp", 12, "hook::site"};
    EXPECT_THROW(orvel::throw_domain_error(here, "marker-domain-7"), std::domain_error);
    try {
        orvel::raise(here, orvel::io::Failure("marker-failure-7"));
    } catch (const orvel::io::Failure&) {
    }
    // With null as the second argument, the report shows the location followed by three dots.
    orvel::on_unknown_exception(orvel::SourceLocation{"res.cpp", 37, "res::load"}, nullptr);
    // Lines may still be pending in the default stream, so it is flushed before the capture is
    // read.
    orvel::default_log_stream().flush();
    const std::string log = exceptions.text();
    // Continuation lines are indented to the width of the prefix: 11 characters for the bracketed
    // tag, 6 for the word error with its colon, and 2 spaces.
    std::string indent(19, ' '); // "[exception] error: "
    EXPECT_EQ(count(log, "marker-domain-7"), 1u);
    EXPECT_NE(log.find("[exception] error: class std::domain_error\n" + indent +
                       "    hook_site.cpp(12) : hook::site : \n" + indent + "    marker-domain-7\n"),
              std::string::npos);
    EXPECT_NE(log.find("class orvel::io::Failure\n" + indent + "    hook_site.cpp(12) : hook::site : \n" +
                       indent + "    marker-failure-7\n"),
              std::string::npos);
    EXPECT_NE(log.find("[exception] error: Unknown Exception:     res.cpp(37) : res::load : ...\n"),
              std::string::npos);
}

// Runs only as the child of the test below, from a copy of this program, so
// that its default log, level file and exit are its own.
TEST(LogChild, DISABLED_WritesItsDefaultLog)
{
    ASSERT_NE(std::getenv("ORVEL_LOG_CHILD"), nullptr) << "runs only as a child";
    orvel::LogChannel a("child.a", orvel::LogChannel::info, 0);
    orvel::LogChannel b("child.b", orvel::LogChannel::error, 0);
    // This channel has the same level as child.a, so only the level file written by the parent can
    // hold back its ordinary message. A message opened at level -1 still passes.
    orvel::LogChannel c("child.c", orvel::LogChannel::info, 0);
    if (orvel::LogMessage m = a.message(); m.stream)
        *m.stream << "first\nsecond" << std::endl;
    if (orvel::LogMessage m = c.message(); m.stream)
        *m.stream << "filtered out" << std::endl;
    if (orvel::LogMessage m = b.message(); m.stream)
        *m.stream << "an error" << std::endl;
    if (orvel::LogMessage m = c.open(-1); m.stream)
        *m.stream << "below the limit" << std::endl;
    // Left pending: it must still reach the file when the program ends.
    if (orvel::LogMessage m = a.message(); m.stream)
        *m.stream << "pending at exit";
}

// Runs only as the child of AFullDiskNeverBreaksTheLog: every write past the
// first bytes of a file fails, as on a full disk, and it keeps logging errors.
TEST(LogChildOnAFullDisk, DISABLED_LogsErrors)
{
    ASSERT_NE(std::getenv("ORVEL_LOG_CHILD"), nullptr) << "runs only as a child";
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead, as it would on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit holds for every file this process writes and cannot be raised again without
    // privileges, which is one reason to do this in a child.
    const rlimit limit{64, 64};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    orvel::LogChannel errors("child.full", orvel::LogChannel::error, 0);
    // Each message is over 40 characters long, so the 64 bytes are used up by the second one and
    // the later writes meet the limit.
    for (int i = 0; i < 20; ++i)
        if (orvel::LogMessage m = errors.message(); m.stream)
            *m.stream << "error number " << i << " of a run whose disk is full" << std::endl;
}

class DefaultLog : public core_test::TempFolder
{
};

// A failed write of the log reports itself on the I/O error channel, which
// writes to the same log: that report must not re-enter the log's buffer.
TEST_F(DefaultLog, AFullDiskNeverBreaksTheLog)
{
    fs::path child = root / "orvel_child";
    fs::copy_file(own_executable(), child);
    std::string command = "ORVEL_LOG_CHILD=1 '" + child.string() +
                          "' --gtest_also_run_disabled_tests --gtest_filter=LogChildOnAFullDisk.* >/dev/null 2>&1";
    // A crash or a failed check in the child gives a nonzero status, so 0 covers both.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_LE(read_file(root / "orvel_child.log").size(), 64u);
}

TEST_F(DefaultLog, NamedAfterTheExecutableWithThePreviousRunKept)
{
    fs::path child = root / "orvel_child";
    fs::copy_file(own_executable(), child);
    write_file(root / "orvel_child.log.ini", "; only level -1 and below\n[child.c]\n-*\n");
    write_file(root / "orvel_child.log", "the run before\n");
    std::string command = "ORVEL_LOG_CHILD=1 '" + child.string() +
                          "' --gtest_also_run_disabled_tests --gtest_filter=LogChild.* >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(root / "orvel_child.prev.log"), "the run before\n");
    // The second line of a message is indented by 10, the width of the bracketed tag and its
    // space. The last entry has no line end because the child never wrote one.
    EXPECT_EQ(read_file(root / "orvel_child.log"), "[child.a] first\n          second\n"
                                                   "[child.b] error: an error\n"
                                                   "[child.c] below the limit\n"
                                                   "[child.a] pending at exit");

    // The second run moves the first run's log over the older text, so only one previous run is
    // kept.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(root / "orvel_child.prev.log").substr(0, 16), "[child.a] first\n");
}

TEST_F(DefaultLog, FallsBackToTheApplicationDataFolder)
{
    fs::path bin = root / "bin";
    fs::create_directories(bin);
    fs::path child = bin / "orvel_child";
    fs::copy_file(own_executable(), child);
    // Every name the executable's folder offers is taken by a folder.
    fs::create_directories(bin / "orvel_child.log");
    // The nested folder keeps this name from being freed by removing an empty folder.
    fs::create_directories(bin / "orvel_child.prev.log" / "full");
    // The numbered names count in base 36, so 101, which is 2 * 36 + 29, takes two characters.
    for (uint32_t n = 1; n <= 101; ++n)
        fs::create_directories(bin / ("orvel_child_" + orvel::base36(n) + ".log"));
    std::string command = "ORVEL_LOG_CHILD=1 XDG_DATA_HOME='" + (root / "xdg").string() + "' '" +
                          child.string() +
                          "' --gtest_also_run_disabled_tests --gtest_filter=LogChild.* >/dev/null 2>&1";
    // The data folder has to exist before the child starts. Its orvel_child subfolder is not made
    // here, so the child has to create it.
    fs::create_directories(root / "xdg");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string log = read_file(root / "xdg" / "orvel_child" / "orvel_child.log");
    EXPECT_EQ(log.substr(0, 16), "[child.a] first\n");
}

} // namespace
