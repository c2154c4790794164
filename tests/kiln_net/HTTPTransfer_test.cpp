// The HTTP transfer against a real server on 127.0.0.1: bodies by length,
// chunked and until the close, error statuses, truncated and hostile
// replies, stalls and aborts; and a transfer recorded into a demo and played
// back without a server.

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_demo/DemoTestSupport.h"
#include "tests/HttpTestServer.h"

#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/demo/Demo.h"
#include "kiln/net/HTTPTransfer.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using http_test::HttpTestServer;
using http_test::Reply;
using Kiln::HTTPTransfer;

// Sent byte for byte, whatever port the server took: the URL given to SendRawRequest decides where
// to connect, and the server's record of the request is compared with this text.
const std::string kRequest = "GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Polls as an owner does, with a generous bound so that a fault fails
// instead of hanging the test run.
int WaitForResult(HTTPTransfer& transfer, int limitMs = 20000)
{
    // Both conditions are needed: the thread may still run once a result is set, and a recording
    // owner reads in progress after the thread has ended, until an update takes the result in. The
    // bound adds up the sleeps, 20000 / 10 = 2000 rounds, so real time can exceed limitMs.
    for (int waited = 0; waited < limitMs && (transfer.GetResult() == Kiln::TransferInProgress ||
                                              transfer.IsThreadRunning());
         waited += 10) {
        transfer.UpdateStatus();
        Sleep(10);
    }
    transfer.UpdateStatus();
    return transfer.GetResult();
}

// Waits, with a bound, until the server has seen a request.
bool WaitForRequest(const HttpTestServer& server, int limitMs = 20000)
{
    for (int waited = 0; waited < limitMs && server.requests().empty(); waited += 10)
        Sleep(10);
    return !server.requests().empty();
}

TEST(HTTPTransferUrl, SplitsSchemeHostPortAndPath)
{
    struct Case
    {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    // With no scheme given, the scheme stays empty and the port is 80; with no path, the path is a
    // slash. Port digits are read up to the first other character, so 44x3 gives 44, and a colon
    // with no digits gives 0, not 80.
    const Case cases[] = {
        {"example.com", "", "example.com", 80, "/"},
        {"example.com:8080", "", "example.com", 8080, "/"},
        {"http://example.com/dumps/dump.php", "http", "example.com", 80, "/dumps/dump.php"},
        {"http://example.com:81/a/b?x=1", "http", "example.com", 81, "/a/b?x=1"},
        {"https://host:44x3/", "https", "host", 44, "/"},
        {"http://host:/", "http", "host", 0, "/"},
        {"//host", "", "host", 80, "/"},
    };
    for (const Case& c : cases) {
        HTTPTransfer transfer;
        transfer.SetupUrl(c.url);
        EXPECT_EQ(transfer.GetScheme(), c.scheme) << c.url;
        EXPECT_EQ(transfer.GetHost(), c.host) << c.url;
        EXPECT_EQ(transfer.GetPort(), c.port) << c.url;
        EXPECT_EQ(transfer.GetPath(), c.path) << c.url;
        EXPECT_EQ(transfer.GetResult(), Kiln::TransferInProgress);
        transfer.Reset();
        EXPECT_EQ(transfer.GetResult(), Kiln::TransferIdle);
    }
}

// A demo names a recorded result by transfer id, so recording and playback must use up ids at the
// same rate. From n, SetupUrl leaves n + 2 and the Reset after it n + 3; one more or fewer would
// make later lookups miss.
TEST(HTTPTransferUrl, EveryResetAndSetupTakesTheNextId)
{
    HTTPTransfer transfer;
    const int32_t first = transfer.GetTransferId();
    transfer.SetupUrl("host");
    // SetupUrl resets first: two ids.
    EXPECT_EQ(transfer.GetTransferId(), first + 2);
    transfer.Reset();
    EXPECT_EQ(transfer.GetTransferId(), first + 3);
}

TEST(HTTPTransfer, SendsTheRequestAndReadsEachKindOfReply)
{
    struct Case
    {
        const char* name;
        Reply reply;
        int result;
        std::string content;
        // The declared Content-Length, not the count of bytes received: chunked and until-close
        // replies deliver content and still report 0, and so do the refused statuses, whose bodies
        // are dropped.
        int contentLength;
    };
    const std::string body26 = "abcdefghijklmnopqrstuvwxyz";
    // Chunk sizes are hexadecimal: 1A announces the 26 letters. In the case sent in pieces, the
    // empty piece becomes a chunk of size 0, which ends the body at ab and leaves cde out.
    // Identity means no chunking, so the lines with 5 and 0 are plain content up to the close,
    // whereas a gzip reply is read chunk by chunk and its bytes stay as they are. A status line
    // without a code counts as an HTTP error.
    const Case cases[] = {
        {"length", Reply::with_length("hello world"), Kiln::TransferDone, "hello world", 11},
        {"chunked 1A and 5", Reply::chunked({body26, "12345"}), Kiln::TransferDone, body26 + "12345", 0},
        {"chunked in pieces", Reply::chunked({"ab", "", "cde"}, 30), Kiln::TransferDone, "ab", 0},
        {"chunked, slow", Reply::chunked({"ab", "cde", "f"}, 30), Kiln::TransferDone, "abcdef", 0},
        {"until close", Reply::raw("HTTP/1.1 200 OK\r\nServer: t\r\n\r\nbody until the end"), Kiln::TransferDone,
         "body until the end", 0},
        {"identity", Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n5\r\nabcde\r\n0\r\n\r\n"),
         Kiln::TransferDone, "5\r\nabcde\r\n0\r\n\r\n", 0},
        {"gzip reads as chunked", Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n3\r\nxyz\r\n0\r\n\r\n"),
         Kiln::TransferDone, "xyz", 0},
        {"not found", Reply::with_length("missing", "404 Not Found"), Kiln::TransferNotFound, "", 0},
        {"server error", Reply::with_length("oops", "500 Internal Server Error"), Kiln::TransferHttpError, "", 0},
        {"redirect", Reply::with_length("", "302 Found"), Kiln::TransferHttpError, "", 0},
        {"short status line", Reply::raw("HTTP/1.1\r\n\r\n"), Kiln::TransferHttpError, "", 0},
    };
    for (const Case& c : cases) {
        HttpTestServer server;
        ASSERT_NE(server.port(), 0);
        server.add_reply(c.reply);
        HTTPTransfer transfer;
        transfer.SendRawRequest(server.url("/file"), kRequest);
        EXPECT_EQ(WaitForResult(transfer), c.result) << c.name;
        EXPECT_EQ(transfer.GetContent(), c.content) << c.name;
        EXPECT_EQ(transfer.GetContentLength(), c.contentLength) << c.name;
        EXPECT_FALSE(transfer.IsBusy()) << c.name;
        // Exactly one request in each case, so neither the redirect nor the server error led to a
        // second one.
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_EQ(server.requests()[0], kRequest) << c.name;
    }
}

// Two kinds of refusal are told apart: a connection that closes before the promised end is a
// socket error, and a size the transfer will not accept is an HTTP error.
TEST(HTTPTransfer, RefusesTruncatedAndHostileReplies)
{
    struct Case
    {
        const char* name;
        Reply reply;
        int result;
    };
    // The sizes are chosen to catch narrow arithmetic. Hexadecimal 100000005 cut to 32 bits is 5,
    // exactly the length of abcde, and FFFFFFFF as a signed 32-bit number is -1. 7FFFFFFF still
    // fits a signed int, so it takes the content limit to refuse it, and the long run of nines
    // does not fit a signed 64-bit number.
    const Case cases[] = {
        {"closed inside the body", Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"),
         Kiln::TransferSocketError},
        {"closed inside the headers", Reply::raw("HTTP/1.1 200 OK\r\nContent-Le"), Kiln::TransferSocketError},
        {"closed without a byte", Reply::raw(""), Kiln::TransferSocketError},
        {"closed before the last chunk", Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"),
         Kiln::TransferSocketError},
        {"chunk size beyond 32 bits",
         Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000005\r\nabcde\r\n0\r\n\r\n"),
         Kiln::TransferHttpError},
        {"chunk size that wraps negative",
         Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nabcde\r\n0\r\n\r\n"),
         Kiln::TransferHttpError},
        {"chunk size beyond the content limit",
         Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7FFFFFFF\r\nabcde\r\n0\r\n\r\n"),
         Kiln::TransferHttpError},
        {"length beyond the content limit",
         Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc"), Kiln::TransferHttpError},
    };
    for (const Case& c : cases) {
        HttpTestServer server;
        server.add_reply(c.reply);
        HTTPTransfer transfer;
        transfer.SendRawRequest(server.url(), kRequest);
        EXPECT_EQ(WaitForResult(transfer), c.result) << c.name;
    }
}

TEST(HTTPTransfer, AnEndlessHeaderLineIsRefused)
{
    HttpTestServer server;
    // The run of x alone is ten bytes over the limit and has no line end. Stalling keeps the
    // connection open, so no close can end the transfer, and a time-out would show as a socket
    // error: the HTTP error has to come from the limit.
    Reply reply = Reply::raw("HTTP/1.1 200 OK\r\nX-Long: " + std::string(HTTPTransfer::MaxHeaderBytes + 10, 'x'));
    reply.stall = true;
    server.add_reply(reply);
    HTTPTransfer transfer;
    transfer.SendRawRequest(server.url(), kRequest);
    EXPECT_EQ(WaitForResult(transfer), Kiln::TransferHttpError);
}

TEST(HTTPTransfer, AnEmptyBodyOfDeclaredLengthEndsWithoutWaitingForTheClose)
{
    HttpTestServer server;
    Reply reply = Reply::with_length("");
    reply.stall = true;
    server.add_reply(reply);
    HTTPTransfer transfer;
    // A minute's time-out against a wait of ten seconds: the open connection cannot end the
    // transfer within the test, so Done has to follow from the declared length of 0 once the
    // headers are complete.
    transfer.SetStallTimeout(60000);
    transfer.SendRawRequest(server.url(), kRequest);
    EXPECT_EQ(WaitForResult(transfer, 10000), Kiln::TransferDone);
}

TEST(HTTPTransfer, AStalledServerEndsTheTransferAfterTheTimeOut)
{
    HttpTestServer server;
    server.add_reply(Reply::stalled());
    HTTPTransfer transfer;
    transfer.SetStallTimeout(300);
    transfer.SendRawRequest(server.url(), kRequest);
    EXPECT_EQ(WaitForResult(transfer), Kiln::TransferSocketError);
    EXPECT_FALSE(transfer.IsBusy());
}

TEST(HTTPTransfer, AbortEndsAStalledTransferAndResetMakesItIdle)
{
    HttpTestServer server;
    server.add_reply(Reply::stalled());
    HTTPTransfer transfer;
    transfer.SendRawRequest(server.url(), kRequest);
    ASSERT_TRUE(WaitForRequest(server));
    EXPECT_EQ(transfer.GetResult(), Kiln::TransferInProgress);
    transfer.Abort();
    EXPECT_EQ(WaitForResult(transfer), Kiln::TransferAborted);
    EXPECT_FALSE(transfer.IsBusy());
    transfer.Reset();
    EXPECT_EQ(transfer.GetResult(), Kiln::TransferIdle);
}

TEST(HTTPTransfer, DestroyingARunningTransferStopsItsThread)
{
    HttpTestServer server;
    server.add_reply(Reply::stalled());
    auto transfer = std::make_unique<HTTPTransfer>();
    transfer->SendRawRequest(server.url(), kRequest);
    ASSERT_TRUE(WaitForRequest(server));
    ASSERT_TRUE(transfer->IsThreadRunning());
    // The server never answers and the stall time-out is far off: only the
    // destructor's abort can end the thread this soon.
    const DWORD started = GetTickCount();
    transfer.reset();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps to 0 between
    // the two reads.
    EXPECT_LT(GetTickCount() - started, static_cast<DWORD>(HTTPTransfer::DefaultStallTimeoutMs / 2));
}

TEST(HTTPTransfer, ConnectionAndNameFailuresHaveTheirResults)
{
    int closedPort = 0;
    {
        // The server takes a port and gives it up at the end of the scope, which leaves a port
        // number with no listener for the refused connection.
        HttpTestServer server;
        closedPort = server.port();
    }
    HTTPTransfer refused;
    refused.SendRawRequest("http://127.0.0.1:" + std::to_string(closedPort) + "/", kRequest);
    EXPECT_EQ(WaitForResult(refused), Kiln::TransferConnectFailed);

    HTTPTransfer unknown;
    // The invalid top-level domain is reserved and does not resolve, so a failed lookup is the
    // expected outcome on an ordinary network.
    unknown.SendRawRequest("http://no-such-host.invalid/", kRequest);
    EXPECT_EQ(WaitForResult(unknown), Kiln::TransferHostUnresolved);
}

// However the bytes of a reply are split across receives, the parser ends
// in the same state with the same body.
TEST(HTTPTransferParser, SplittingTheReplyChangesNothing)
{
    using State = Kiln::HTTPTransferParser::State;
    struct Case
    {
        std::string reply;
        State state;
        std::string content;
    };
    // Bytes past the declared length are ignored. Spaces around a chunk size are accepted, and a
    // size that is no hexadecimal number (zz) or is negative (-3) ends the body like a 0, while
    // nine digits overflow 32 bits and fail. A reply with no usable length, whether it is missing
    // or the word many, stays at More, because only the close can tell where it ends.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", State::Complete, "hello"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n"
         "5\r\n12345\r\n0\r\n\r\n",
         State::Complete, "abcdefghijklmnopqrstuvwxyz12345"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n 3 \r\nabc\r\nzz\r\n", State::Complete, "abc"},
        {"HTTP/1.1 200 OK\r\n\r\nrest of it", State::More, "rest of it"},
        {"HTTP/1.1 200 OK\r\nContent-Length:  5\r\n\r\nhelloEXTRA", State::Complete, "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nrest of it", State::More, "rest of it"},
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", State::Failed, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-3\r\nabc\r\n", State::Complete, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n123456789\r\nabc\r\n", State::Failed, ""},
    };
    for (const Case& c : cases) {
        for (size_t piece : {c.reply.size(), size_t(1), size_t(2), size_t(7)}) {
            Kiln::HTTPTransferParser parser;
            std::string content;
            // Pieces of one byte cut between each CR and its LF and inside the numbers. Feeding
            // also goes on after the parser has reached Complete or Failed, so late pieces such as
            // EXTRA must change neither the state nor the content.
            for (size_t at = 0; at < c.reply.size(); at += piece)
                parser.Feed(c.reply.data() + at, std::min(piece, c.reply.size() - at), content);
            EXPECT_EQ(parser.GetState(), c.state) << c.reply << " in pieces of " << piece;
            EXPECT_EQ(content, c.content) << c.reply << " in pieces of " << piece;
        }
    }
}

// Two transfers' results in one demo stream: each owner takes only its own,
// and one never asked for is passed over without losing the rest.
TEST(HTTPTransferDemo, ResultsAreMatchedByTransferId)
{
    demo_test::FakeDemoHost host;
    Kiln::Demo recorder(host);
    recorder.SetRecording(true);
    recorder.RecordHttpTransfer(5, Kiln::TransferInProgress, "ignored while in progress");
    recorder.RecordHttpTransfer(7, Kiln::TransferDone, "seven");
    recorder.RecordHttpTransfer(5, Kiln::TransferNotFound, "");
    host.updates = 2;
    recorder.RecordHttpTransfer(9, Kiln::TransferDone, "never asked for");
    host.updates = 3;
    recorder.RecordKeyDown('K');

    host.updates = 0;
    Kiln::Demo player(host);
    // The player reads the recorder's stream through a demo file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("http_demo_" + std::to_string(GetCurrentProcessId()))).string();
    recorder.SetFileName(file);
    recorder.WriteDemoFile();
    player.SetFileName(file);
    std::string error;
    ASSERT_TRUE(player.OpenDemoFile(error)) << error;
    std::filesystem::remove(file);
    player.SetPlaying(true);

    int result = -1;
    std::string content;
    // Only the next record counts: it belongs to 5, so 7 has to wait even though its result is
    // already in the stream.
    EXPECT_FALSE(player.ReplayHttpTransfer(7, result, content));
    ASSERT_TRUE(player.ReplayHttpTransfer(5, result, content));
    EXPECT_EQ(result, Kiln::TransferInProgress);
    EXPECT_EQ(content, "");
    EXPECT_FALSE(player.ReplayHttpTransfer(5, result, content));
    ASSERT_TRUE(player.ReplayHttpTransfer(7, result, content));
    EXPECT_EQ(result, Kiln::TransferDone);
    EXPECT_EQ(content, "seven");
    ASSERT_TRUE(player.ReplayHttpTransfer(5, result, content));
    EXPECT_EQ(result, Kiln::TransferNotFound);

    // At update 3 the result for 9, recorded at update 2, is still unclaimed ahead of the key.
    // Replaying passes over it and delivers the key, so exactly one command reaches the host.
    host.updates = 3;
    player.ReplayDemoCommands();
    ASSERT_EQ(host.replayed.size(), 1u);
    EXPECT_EQ(host.replayed[0].second.code, Kiln::DemoCode::KeyDown);
    EXPECT_EQ(host.replayed[0].second.value, 'K');
}

// An application whose demo bridge is set as its demo link, which is how a transfer in these tests
// reaches the recorder or player without being handed it.
class DemoApp : public app_test::ClockApp
{
public:
    DemoApp() { mDemoLink = mDemoBridge.get(); }
    // The cast is unchecked: it holds only while mDemoBridge points to a KilnAppDemoBridge.
    Kiln::Demo& demo() { return static_cast<Kiln::KilnAppDemoBridge&>(*mDemoBridge).GetDemo(); }
};

TEST(HTTPTransferDemo, PlaybackGivesTheRecordedResultsWithoutAServer)
{
    // The process id keeps test runs at the same time from sharing a demo file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("http_app_demo_" + std::to_string(GetCurrentProcessId()) + ".dmo"))
            .string();
    struct Outcome
    {
        int result;
        std::string content;
    };
    std::vector<Outcome> recorded;
    {
        DemoApp app;
        app.demo().SetFileName(file);
        app.demo().SetRecording(true);
        HttpTestServer server;
        server.add_reply(Reply::chunked({"first ", "answer"}));
        server.add_reply(Reply::with_length("gone", "404 Not Found"));
        // Ids restart before the transfer is made, here and in the playback below, so the same
        // calls get the same ids in both runs and the recorded results find their transfer.
        HTTPTransfer::RestartTransferIds();
        HTTPTransfer transfer;
        for (int i = 0; i < 2; ++i) {
            transfer.SendRawRequest(server.url(), kRequest);
            WaitForResult(transfer);
            recorded.push_back({transfer.GetResult(), transfer.GetContent()});
        }
        EXPECT_EQ(server.connections(), 2);
        app.demo().WriteDemoFile();
    }
    ASSERT_EQ(recorded[0].result, Kiln::TransferDone);
    EXPECT_EQ(recorded[0].content, "first answer");
    ASSERT_EQ(recorded[1].result, Kiln::TransferNotFound);

    DemoApp app;
    app.demo().SetFileName(file);
    std::string error;
    ASSERT_TRUE(app.demo().OpenDemoFile(error)) << error;
    std::filesystem::remove(file);
    app.demo().SetPlaying(true);
    HTTPTransfer::RestartTransferIds();
    HTTPTransfer transfer;
    for (int i = 0; i < 2; ++i) {
        // The port of a server that no longer exists: nothing may connect.
        transfer.SendRawRequest("http://127.0.0.1:1/", kRequest);
        EXPECT_FALSE(transfer.IsThreadRunning());
        EXPECT_EQ(WaitForResult(transfer, 2000), recorded[i].result) << i;
        EXPECT_EQ(transfer.GetContent(), recorded[i].content) << i;
    }
}

// A transfer reset while its thread still ran: the recording wrote the
// result seen while waiting for the thread, the playback has no thread to
// wait for. The input of the same update must still be due at once.
TEST(HTTPTransferDemo, AResetWhileRunningKeepsThePlaybackInStep)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("http_reset_demo_" + std::to_string(GetCurrentProcessId()) + ".dmo"))
            .string();
    {
        DemoApp app;
        app.demo().SetFileName(file);
        app.demo().SetRecording(true);
        HttpTestServer server;
        server.add_reply(Reply::stalled());
        HTTPTransfer::RestartTransferIds();
        HTTPTransfer transfer;
        app.mUpdateCount = 3;
        transfer.SendRawRequest(server.url(), kRequest);
        // The stalled reply keeps the thread waiting, so Reset has to end it and wait for it,
        // which writes a result to the demo ahead of the key.
        transfer.Reset();
        app.demo().RecordKeyDown('K');
        app.demo().WriteDemoFile();
    }

    DemoApp app;
    app.demo().SetFileName(file);
    std::string error;
    ASSERT_TRUE(app.demo().OpenDemoFile(error)) << error;
    std::filesystem::remove(file);
    app.demo().SetPlaying(true);
    HTTPTransfer::RestartTransferIds();
    HTTPTransfer transfer;
    app.mUpdateCount = 3;
    transfer.SendRawRequest("http://127.0.0.1:1/", kRequest);
    // Here Reset has no thread to end, yet it must step over the result recorded at this place;
    // left at the head of the stream, that record would stand before the key and no command would
    // be due.
    transfer.Reset();
    EXPECT_EQ(transfer.GetResult(), Kiln::TransferIdle);
    EXPECT_TRUE(app.demo().IsCommandDue());
}

// The thread ends between two UpdateStatus calls of a recording owner: the
// owner must see the end only once it is in the demo, as the playback does.
TEST(HTTPTransferDemo, TheOwnerSeesOnlyRecordedResultsWhileRecording)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("http_seen_demo_" + std::to_string(GetCurrentProcessId()) + ".dmo"))
            .string();
    std::vector<int> seen;
    {
        DemoApp app;
        app.demo().SetFileName(file);
        app.demo().SetRecording(true);
        HttpTestServer server;
        Reply reply = Reply::with_length("done");
        reply.held = true;
        server.add_reply(reply);
        HTTPTransfer::RestartTransferIds();
        HTTPTransfer transfer;
        transfer.SendRawRequest(server.url(), kRequest);
        // The reply is held, so this update surely meets the thread running.
        transfer.UpdateStatus();
        server.release();
        // Waits without calling UpdateStatus, unlike WaitForResult, because the state between the
        // thread's end and the next update is what the test looks at.
        while (transfer.IsThreadRunning())
            Sleep(10);
        // The thread has ended, but its result is not in the demo yet, so the owner still reads in
        // progress; the next update records the result and lets it show.
        seen.push_back(transfer.GetResult());
        transfer.UpdateStatus();
        seen.push_back(transfer.GetResult());
        app.demo().WriteDemoFile();
    }
    EXPECT_EQ(seen, (std::vector<int>{Kiln::TransferInProgress, Kiln::TransferDone}));

    DemoApp app;
    app.demo().SetFileName(file);
    std::string error;
    ASSERT_TRUE(app.demo().OpenDemoFile(error)) << error;
    std::filesystem::remove(file);
    app.demo().SetPlaying(true);
    HTTPTransfer::RestartTransferIds();
    HTTPTransfer transfer;
    transfer.SendRawRequest("http://127.0.0.1:1/", kRequest);
    std::vector<int> replayed;
    // Each update takes one record: the first gives the in-progress result seen while the reply
    // was held, the second the final one.
    for (int i = 0; i < 2; ++i) {
        transfer.UpdateStatus();
        replayed.push_back(transfer.GetResult());
    }
    EXPECT_EQ(replayed, seen);
    EXPECT_EQ(transfer.GetContent(), "done");
}

} // namespace
