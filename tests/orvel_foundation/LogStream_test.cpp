/*
 * Follows log text from a channel through its filters and the stream's buffer into the file, and
 * compares the file byte for byte. A channel hands out a message whose stream is null when a
 * filter refuses it; otherwise the text gets the channel's heading, and a flush writes it out. The
 * message holds a lock while it lives, which keeps the pieces of one message together. Later tests
 * cover path spelling, the echo to standard error, and how a log file's name is chosen when
 * earlier logs exist. Filters are global and are reopened after every test.
 */
#include "orvel/LogCapture.h"
#include "orvel/LogChannel.h"
#include "orvel/LogFile.h"
#include "orvel/LogLevels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "CoreTemp.h"
#include "win/text.h"

namespace fs = std::filesystem;

namespace {

using core_test::read_file;
using core_test::write_file;
using orvel::LogChannel;
using orvel::LogMessage;

// Each test logs through its own stream to test.log in the temporary folder.
class LogStreams : public core_test::TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // The stream refers to the buffer, so the buffer has to exist first and go last.
        buffer = std::make_unique<orvel::LogFileBuf>();
        stream = std::make_unique<orvel::LogStream>(*buffer, path("test.log").c_str(), 16);
    }
    void TearDown() override
    {
        stream.reset();
        buffer.reset();
        // Reopens the master and default filters under the log's lock, then the named ones.
        // Without this, a test that shuts the log off would silence those after it.
        orvel::lock_log();
        orvel::master_log_filter() = orvel::LogFilter();
        orvel::default_log_filter() = orvel::LogFilter();
        orvel::unlock_log();
        orvel::reset_log_filters_to_default();
        TempFolder::TearDown();
    }
    std::string log_text() { return read_file(root / "test.log"); }

    std::unique_ptr<orvel::LogFileBuf> buffer;
    std::unique_ptr<orvel::LogStream> stream;
};

TEST_F(LogStreams, HeadingOnceAndContinuationLinesIndented)
{
    LogChannel warn(*stream, "ls.a", LogChannel::warning, 0);
    if (LogMessage m = warn.message(); m.stream)
        *m.stream << "one\ntwo\nthree" << std::endl;
    LogChannel error(*stream, "ls.b", LogChannel::error, 0);
    // Text and number are separate insertions but one message, so there is one heading.
    if (LogMessage m = error.message(); m.stream)
        *m.stream << "bad " << 42 << std::endl;
    LogChannel info(*stream, "ls.c", LogChannel::info, 0);
    if (LogMessage m = info.message(); m.stream)
        *m.stream << "plain" << std::endl;
    LogChannel unnamed(*stream, LogChannel::info, 0);
    if (LogMessage m = unnamed.message(); m.stream)
        *m.stream << "anonymous" << std::endl;
    std::string indent(16, ' '); // the length of "[ls.a] warning: "
    EXPECT_EQ(log_text(), "[ls.a] warning: one\n" + indent + "two\n" + indent +
                              "three\n[ls.b] error: bad 42\n[ls.c] plain\n[] anonymous\n");
    EXPECT_EQ(std::string(warn.file_name()), path("test.log"));
}

TEST_F(LogStreams, PendingTextJoinsTheNextMessageOfTheSameChannel)
{
    LogChannel a(*stream, "ls.same", LogChannel::info, 0);
    LogChannel b(*stream, "ls.other", LogChannel::info, 0);
    // No flush here: "abc" and its heading stay pending, and the next message of the same channel
    // goes on without a second heading.
    if (LogMessage m = a.message(); m.stream)
        *m.stream << "abc";
    if (LogMessage m = a.message(); m.stream)
        *m.stream << "def" << std::endl;
    if (LogMessage m = a.message(); m.stream)
        *m.stream << "x";
    // Another channel writes out what was pending first, under its own heading.
    if (LogMessage m = b.message(); m.stream)
        *m.stream << "y" << std::endl;
    // No line end is added for the interrupted channel, so the second heading follows "x" on the
    // same line.
    EXPECT_EQ(log_text(), "[ls.same] abcdef\n[ls.same] x[ls.other] y\n");
}

TEST_F(LogStreams, PendingTextIsWrittenWhenTheLogCloses)
{
    LogChannel a(*stream, "ls.tail", LogChannel::error, 0);
    if (LogMessage m = a.message(); m.stream)
        *m.stream << "first" << std::endl;
    // The first message ended its line, so this one starts with a heading again.
    if (LogMessage m = a.message(); m.stream)
        *m.stream << "never flushed\nsecond line";
    // Taking down the stream and then its buffer closes the log, which must write the pending
    // text. TearDown later finds both pointers empty, which reset allows.
    stream.reset();
    buffer.reset();
    std::string indent(17, ' '); // "[ls.tail] error: "
    EXPECT_EQ(log_text(),
              "[ls.tail] error: first\n[ls.tail] error: never flushed\n" + indent + "second line");
}

// Paths reach the log in the code page, with letters it lacks spelt as
// escapes; the file a person reads holds the letters themselves, also where
// the buffer's end cuts a letter's spelling in two.
TEST_F(LogStreams, PathsAreWrittenWithTheirLettersAsUtf8)
{
    const std::string home = "/home/J\xc3\xb6rg \xc3\x91" "and\xc3\xba/\xe5\xb1\xb1\xe7\x94\xb0 \xd0\x94\xd0\xbe\xd0\xbc";
    const std::string narrow = platform::utf8_to_ansi_path(home);
    // If the narrow form were the same, nothing would have to be converted back and the test would
    // prove nothing.
    ASSERT_NE(narrow, home);
    LogChannel channel(*stream, "ls.path", LogChannel::info, 0);
    orvel::LogCapture capture("ls.path");
    if (LogMessage m = channel.message(); m.stream)
        *m.stream << "user path: " << narrow << std::endl;
    EXPECT_EQ(log_text(), "[ls.path] user path: " + home + "\n");
    // The capture holds the converted text too, not the escapes.
    EXPECT_EQ(capture.text(), "[ls.path] user path: " + home + "\n");

    // The buffer writes out 4095 bytes when it fills; the escape of the first
    // letter beyond the code page starts at each of the places that cut it.
    const size_t first_escape = narrow.find('\x98');
    ASSERT_NE(first_escape, std::string::npos);
    // Filler and path up to the escape make 4095 - cut bytes of text. With cut 0 the escape starts
    // just after the 4095th byte; with cut 7 its first seven bytes lie before that point.
    for (size_t cut = 0; cut <= 7; ++cut) {
        const std::string name = "cut" + std::to_string(cut) + ".log";
        {
            // A fresh buffer for each cut, so that filling starts from empty.
            orvel::LogFileBuf b;
            orvel::LogStream s(b, path(name).c_str(), 16);
            LogChannel c(s, LogChannel::info, 0);
            const std::string filler(4095 - cut - first_escape, 'x');
            if (LogMessage m = c.message(); m.stream)
                *m.stream << filler << narrow << std::endl;
        }
        const std::string filler(4095 - cut - first_escape, 'x');
        // The letter must come out whole, with no piece of its escape left in the file.
        EXPECT_EQ(read_file(root / name), "[] " + filler + home + "\n") << cut;
    }
}

TEST_F(LogStreams, FiltersDecideAdmission)
{
    LogChannel channel(*stream, "ls.levels", LogChannel::info, 0);
    std::istringstream levels("[ls.levels]\n-3\n");
    orvel::apply_log_levels(levels);
    // "-3" leaves threshold 2, so level 2 opens and level 3 does not. Opening a message without
    // writing to it leaves no heading in the file.
    EXPECT_NE(channel.open(2).stream, nullptr);
    EXPECT_EQ(channel.open(3).stream, nullptr);

    // A sub-channel without an entry is governed by the default filter, not the channel's.
    std::istringstream off("[ls.closed]\n-*\n");
    orvel::apply_log_levels(off);
    // Made after its entry was loaded, the channel is shut from the start: "-*" refuses even level
    // 0.
    LogChannel closed(*stream, "ls.closed", LogChannel::info, 0);
    EXPECT_EQ(closed.message().stream, nullptr);
    if (LogMessage m = closed.message_named("ls.sub"); m.stream)
        *m.stream << "via sub" << std::endl;
    // The other way round: an open channel cannot log under a name whose own entry is shut.
    EXPECT_EQ(channel.message_named("ls.closed").stream, nullptr);

    // The master filter comes before all others and now refuses both the channel and the
    // sub-channel.
    orvel::log_disable_from(orvel::log_all_kinds, -2147483647);
    EXPECT_EQ(channel.open(0).stream, nullptr);
    EXPECT_EQ(channel.message_named("ls.sub").stream, nullptr);
    EXPECT_EQ(log_text(), "[ls.sub] via sub\n");
}

TEST_F(LogStreams, MessagesOfThreadsNeverInterleave)
{
    LogChannel channel(*stream, "ls.mt", LogChannel::info, 0);
    // While the file is being opened every thread's messages are dropped, so it is opened first.
    if (LogMessage m = channel.message(); m.stream)
        *m.stream << "start" << std::endl;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&channel, t] {
            for (int i = 0; i < 200; ++i) {
                // Declared inside the loop, so the lock is released after each line and the
                // threads can take turns.
                LogMessage m = channel.message();
                // Written in pieces: the message's lock keeps them together.
                if (m.stream)
                    *m.stream << "t" << t << " "
                              << "i" << i << std::endl;
            }
        });
    }
    // All threads must be done before the file is read, and before the channel they refer to goes.
    for (std::thread& t : threads)
        t.join();
    std::istringstream lines(log_text());
    std::string line;
    // The opening line is taken off first, so the count below covers the threads' lines alone.
    std::getline(lines, line);
    EXPECT_EQ(line, "[ls.mt] start");
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // rfind from position 0 tests whether the line starts with the heading.
        EXPECT_EQ(line.rfind("[ls.mt] t", 0), 0u) << line;
        EXPECT_NE(line.find(" i"), std::string::npos) << line;
        // A second bracket would mean that another message's heading landed inside this line.
        EXPECT_EQ(line.find("[", 1), std::string::npos) << line;
    }
    // 4 threads of 200 messages; a lost or split line would change the number.
    EXPECT_EQ(count, 800);
}

TEST_F(LogStreams, StreamWithoutFileDiscards)
{
    orvel::LogFileBuf silent_buffer;
    orvel::LogStream silent(silent_buffer);
    LogChannel channel(silent, LogChannel::info, 0);
    EXPECT_STREQ(channel.file_name(), "");
    if (LogMessage m = channel.message(); m.stream)
        *m.stream << "dropped" << std::endl;
    // Writing without a file shows in the stream's state and not as an exception.
    EXPECT_TRUE(silent.fail());
}

TEST_F(LogStreams, ErrorsAndWarningsEchoToTheDebugger)
{
    ::setenv("ORVEL_DEBUG_OUTPUT", "1", 1);
    // The variable is set while the stream is made and again while the messages are written, so
    // the result does not depend on which of the two moments reads it.
    orvel::LogFileBuf echo_buffer;
    orvel::LogStream echo(echo_buffer, path("echo.log").c_str(), 16);
    ::unsetenv("ORVEL_DEBUG_OUTPUT");
    // Same name and stream, different severity: both lines go to the file, but the info is not
    // echoed.
    LogChannel info(echo, "ls.echo", LogChannel::info, 0);
    LogChannel warn(echo, "ls.echo", LogChannel::warning, 0);
    ::setenv("ORVEL_DEBUG_OUTPUT", "1", 1);
    ::testing::internal::CaptureStderr();
    if (LogMessage m = info.message(); m.stream)
        *m.stream << "quiet" << std::endl;
    if (LogMessage m = warn.message(); m.stream)
        *m.stream << "loud" << std::endl;
    std::string echoed = ::testing::internal::GetCapturedStderr();
    ::unsetenv("ORVEL_DEBUG_OUTPUT");
    // The echo carries the heading, just as the file does.
    EXPECT_EQ(echoed, "[ls.echo] warning: loud\n");
    EXPECT_EQ(read_file(root / "echo.log"), "[ls.echo] quiet\n[ls.echo] warning: loud\n");
}

TEST_F(LogStreams, PreviousFileIsKeptAndNumberedNamesFollow)
{
    // The first pass moves "run 1" over "run 0" and writes run 2; the second moves run 2 over "run
    // 1" and writes run 3. The two oldest logs are gone at the end.
    write_file(root / "run.log", "run 1\n");
    write_file(root / "run.prev.log", "run 0\n");
    for (const char* text : {"run 2\n", "run 3\n"}) {
        // Stream and buffer end with each pass, so the next one finds a log that nobody holds and
        // may rename it.
        orvel::LogFileBuf b;
        orvel::LogStream s(b, path("run.log").c_str(), 16);
        LogChannel c(s, "r", LogChannel::info, 0);
        if (LogMessage m = c.message(); m.stream)
            *m.stream << text << std::flush;
    }
    EXPECT_EQ(read_file(root / "run.log"), "[r] run 3\n");
    EXPECT_EQ(read_file(root / "run.prev.log"), "[r] run 2\n");

    // A name that can be neither rotated nor opened falls back to numbered names.
    fs::create_directories(root / "busy.log");
    // A folder in place of the log cannot be opened as a file, and a folder with something in it
    // cannot be replaced by a rename, so both ways are blocked.
    fs::create_directories(root / "busy.prev.log" / "full");
    orvel::File file;
    EXPECT_TRUE(orvel::File::open_placed(file, path("busy.log").c_str(), 18));
    EXPECT_TRUE(fs::exists(root / "busy_1.log"));
    EXPECT_FALSE(orvel::File::open_placed(file, path("busy.log").c_str(), 18)); // already open
    file.close();

    // A log a running program holds is neither renamed nor truncated by a
    // second start, and the log of the run before it stays too.
    write_file(root / "held.prev.log", "the run before\n");
    orvel::File running;
    // The checks below need the first log to be held, so a failure here ends the test.
    ASSERT_TRUE(orvel::File::open_placed(running, path("held.log").c_str(), 18));
    orvel::File second;
    // The open succeeds under the next numbered name, held_1.log, and leaves both existing files
    // alone.
    EXPECT_TRUE(orvel::File::open_placed(second, path("held.log").c_str(), 18));
    EXPECT_EQ(read_file(root / "held.prev.log"), "the run before\n");
    EXPECT_TRUE(fs::exists(root / "held.log"));
    EXPECT_TRUE(fs::exists(root / "held_1.log"));
    second.close();
    running.close();

    // A read looks in the name's own folder only and never rotates.
    EXPECT_FALSE(orvel::File::open_placed(file, path("absent.ini").c_str(), 1));
    // The numbered fallback seen for output must not create a file when reading.
    EXPECT_FALSE(fs::exists(root / "absent_1.ini"));

    // Digits run from 0 to 9 and then a to z. 101 is 2 * 36 + 29, and 29 is 't', hence "2t".
    const std::pair<uint32_t, const char*> digits[] = {{1, "1"},   {35, "z"},   {36, "10"},
                                                       {37, "11"}, {101, "2t"}, {2176782336u, "100000"}};
    for (const auto& d : digits)
        EXPECT_EQ(orvel::base36(d.first), d.second);
}

} // namespace
