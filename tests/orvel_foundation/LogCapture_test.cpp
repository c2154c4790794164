// In-memory captures of log text: the same text as the file by name,
// nothing that the filters keep out, overlapping captures, and messages of
// several threads.
#include "orvel/LogCapture.h"
#include "orvel/LogChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "CoreTemp.h"

namespace {

using orvel::LogCapture;
using orvel::LogChannel;
using orvel::LogMessage;

// Gives each test a log stream of its own, writing to capture.log in the temporary folder.
class LogCaptures : public core_test::TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        buffer = std::make_unique<orvel::LogFileBuf>();
        // The stream works on the buffer, so the buffer is made first; TearDown takes them apart
        // in the opposite order, before the folder goes.
        stream = std::make_unique<orvel::LogStream>(*buffer, path("capture.log").c_str(), 16);
    }
    void TearDown() override
    {
        stream.reset();
        buffer.reset();
        TempFolder::TearDown();
    }
    static void say(LogChannel& channel, const std::string& text)
    {
        // A message kept out by a filter has a null stream and must not be written to. The message
        // lives until the end of the if statement, so text and line end belong together.
        if (LogMessage m = channel.message(); m.stream)
            *m.stream << text << std::endl;
    }

    std::unique_ptr<orvel::LogFileBuf> buffer;
    std::unique_ptr<orvel::LogStream> stream;
};

TEST_F(LogCaptures, ACaptureHoldsWhatTheFileGetsForItsNameOnly)
{
    LogChannel warn(*stream, "lc.a", LogChannel::warning, 0);
    LogChannel other(*stream, "lc.b", LogChannel::info, 0);
    LogChannel unnamed(*stream, LogChannel::info, 0);
    say(warn, "before");
    // Made after "before" was logged, so that line is found in the file alone.
    LogCapture a("lc.a");
    // The empty name captures the unnamed channel, not every channel.
    LogCapture none("");
    say(warn, "one\ntwo");
    say(other, "elsewhere");
    say(unnamed, "plain");
    say(warn, "three");
    // The continuation line is indented by 16, the length of "[lc.a] warning: ".
    EXPECT_EQ(a.text(), "[lc.a] warning: one\n"
                        "                two\n"
                        "[lc.a] warning: three\n");
    EXPECT_EQ(none.text(), "[] plain\n");
    EXPECT_EQ(a.count("warning:"), 2u);
    // An empty search text counts as 0 rather than as a match at every place.
    EXPECT_EQ(a.count(""), 0u);
    stream->flush();
    EXPECT_EQ(core_test::read_file(root / "capture.log"), "[lc.a] warning: before\n"
                                                          "[lc.a] warning: one\n"
                                                          "                two\n"
                                                          "[lc.b] elsewhere\n"
                                                          "[] plain\n"
                                                          "[lc.a] warning: three\n")
        << "the file still gets every line";
}

TEST_F(LogCaptures, FilteredMessagesAreNotCapturedAndCapturesOverlap)
{
    LogChannel deep(*stream, "lc.deep", LogChannel::info, 7);
    LogCapture first("lc.deep");
    // The channel logs at level 7, and disabling from 5 keeps it out; enabling up to 7 lets the
    // same channel through again.
    orvel::log_filter("lc.deep")->disable_from(orvel::log_infos, 5);
    say(deep, "kept out");
    orvel::log_filter("lc.deep")->enable_up_to(orvel::log_infos, 7);
    {
        LogCapture second("lc.deep");
        say(deep, "in both");
        EXPECT_EQ(second.text(), "[lc.deep] in both\n");
    }
    // The second capture has ended with its block, and the first goes on collecting.
    say(deep, "in the first");
    EXPECT_EQ(first.text(), "[lc.deep] in both\n[lc.deep] in the first\n");
    // Filters are shared by the whole program, so a change left here would reach later tests.
    orvel::reset_log_filters_to_default();
}

TEST_F(LogCaptures, EveryThreadsMessagesArrive)
{
    LogChannel channel(*stream, "lc.threads", LogChannel::info, 0);
    LogCapture capture("lc.threads");
    // The first write-out opens the file, which shuts every log off for its
    // length; the threads start once it is open.
    say(channel, "line");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&channel] {
            for (int i = 0; i < 50; ++i)
                say(channel, "line");
        });
    // The threads use the channel by reference and must end before it does, and before the capture
    // is counted.
    for (std::thread& thread : threads)
        thread.join();
    // The opening line and 4 threads of 50 messages: 1 + 200.
    EXPECT_EQ(capture.count("[lc.threads] line\n"), 201u);
}

} // namespace
