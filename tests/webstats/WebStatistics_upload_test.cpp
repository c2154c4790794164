/*
 * Runs the service against a scripted local HTTP server and checks what it posts and what it
 * keeps. start(), a tick past the flush interval, start_upload() and finish() each trigger an
 * upload, and wait_upload() lets a test look at the result once it is done. Events leave the queue
 * and the saved state only after a successful reply; refusals, timeouts and a closed port keep
 * them for the next attempt. The helpers at the top take a form body apart again, so tests can
 * compare the events themselves instead of the escaped text.
 */
#include "WebStatsFixture.h"
#include "tests/HttpTestServer.h"

#include <cstdlib>
#include <vector>

namespace webstats_test {
namespace {

using http_test::HttpTestServer;
using http_test::Reply;
using http_test::Request;
using Events = std::vector<std::string>;

// The body in chunks of at most 7 bytes, so that a short reply still comes
// in several chunks.
std::vector<std::string> in_chunks(const std::string& body)
{
    std::vector<std::string> chunks;
    // A 17-byte body gives pieces of 7, 7 and 3 bytes; an empty one gives no pieces.
    for (size_t at = 0; at < body.size(); at += 7)
        chunks.push_back(body.substr(at, 7));
    return chunks;
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the percent sign, so a cut-off escape at the end is copied as
        // it stands; "a%26b" becomes "a&b".
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Field
{
    std::string name;
    std::string value;
};

// A form body split at its separators; escaped values hold no "&" or "=".
std::vector<Field> fields_of(const std::string& body)
{
    std::vector<Field> fields;
    size_t at = 0;
    // The bound includes body.size(), so a trailing "&" still yields an empty field. After the
    // last field, at is body.size() + 1 and the loop ends.
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos)
            end = body.size();
        const std::string part = body.substr(at, end - at);
        const size_t equals = part.find('=');
        fields.push_back(
            {part.substr(0, equals), equals == std::string::npos ? "" : part.substr(equals + 1)});
        at = end + 1;
    }
    return fields;
}

// The events a request carried, checking their numbering from 0.
Events posted_events(const std::string& body)
{
    Events events;
    for (const Field& f : fields_of(body)) {
        if (f.name.rfind("post", 0) != 0)
            continue;
        // The next number expected is the count so far, so a gap, a repeat or a wrong order fails
        // here.
        EXPECT_EQ(f.name, "post" + std::to_string(events.size()));
        events.push_back(unescape(f.value));
    }
    return events;
}

TEST_F(WebStatsTest, RequestCarriesTheFormAndTheQueueThenEmptiesIt)
{
    HttpTestServer server;
    auto ws = make(server.url());
    ws->start(state_file);
    ws->wait_upload();
    EXPECT_TRUE(ws->queued_events().empty());
    EXPECT_TRUE(saved().queue.empty());

    const std::vector<Request> requests = server.parsed_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.rfind("POST /ws/ws.php HTTP/1.1\r\n", 0), 0u) << requests[0].head;
    EXPECT_EQ(requests[0].header("User-Agent"), "WebStatistics 1");
    // The form comes first, then the events. Values are escaped, so the version's dots turn into
    // %2e and the "=" and "&" inside an event into %3d and %26.
    EXPECT_EQ(requests[0].body,
              "user=" + ws->user_id() +
                  "&publisher=kestrel41&title=AshHollow&language=en&version=1%2e0%2e0%2e1(2158)"
                  "&post0=session%3d1%26game%3d0%26stime%3d0%26gtime%3d0%26value%3d%23start"
                  "&post1=" +
                  WebStatistics::escape(event(1, 0, 0, 0, hardware)));

    ws->post_event("bye & see=you");
    // finish() adds "#exit" and sends it with what is still queued; the numbering starts from 0
    // again in the new request.
    ws->finish();
    const std::vector<Request> after = server.parsed_requests();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(posted_events(after[1].body),
              (Events{event(1, 0, 0, 0, "bye & see=you"), event(1, 0, 0, 0, "#exit")}));
    EXPECT_TRUE(saved().queue.empty());
}

TEST_F(WebStatsTest, SettingsCannotAddFormFields)
{
    HttpTestServer server;
    auto ws = make(server.url());
    // Unescaped, this value would end the publisher field early and add a second "user" field.
    ws->set_publisher("evil&user=someone");
    ws->set_title("A=B");
    ws->start(state_file);
    ws->wait_upload();
    const std::vector<Request> requests = server.parsed_requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<Field> fields = fields_of(requests[0].body);
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(fields[0].name, "user");
    EXPECT_EQ(fields[0].value, ws->user_id());
    EXPECT_EQ(fields[1].name, "publisher");
    EXPECT_EQ(unescape(fields[1].value), "evil&user=someone");
    EXPECT_EQ(fields[2].name, "title");
    EXPECT_EQ(unescape(fields[2].value), "A=B");
    EXPECT_EQ(fields[3].name, "language");
    EXPECT_EQ(fields[4].name, "version");
}

TEST_F(WebStatsTest, LongQueuesGoOutInBoundedBatches)
{
    // No server is set yet, so 302 events pile up: "#start", the hardware and the 300 posted here.
    auto ws = make();
    ws->start(state_file);
    for (int i = 0; i < 300; ++i)
        ws->post_event("event " + std::to_string(i) + " " + std::string(40, 'x'));
    const Events all = ws->queued_events();

    HttpTestServer server;
    ws->set_server(server.url());
    ws->start_upload();
    ws->wait_upload();
    EXPECT_TRUE(ws->queued_events().empty());

    const std::vector<Request> requests = server.parsed_requests();
    ASSERT_GE(requests.size(), 3u);
    Events sent;
    for (size_t r = 0; r < requests.size(); ++r) {
        SCOPED_TRACE(r);
        const std::string& body = requests[r].body;
        const Events events = posted_events(body);
        ASSERT_FALSE(events.empty());
        EXPECT_LE(events.size(), static_cast<size_t>(WebStatistics::batch_events));
        // Each request ends with the entry that took it past the limit.
        const size_t last_field = body.rfind("&post");
        EXPECT_LE(last_field, WebStatistics::batch_characters);
        if (r + 1 < requests.size()) {
            EXPECT_GT(body.size(), WebStatistics::batch_characters);
        }
        sent.insert(sent.end(), events.begin(), events.end());
    }
    EXPECT_EQ(sent, all);
}

TEST_F(WebStatsTest, FailedRequestsKeepTheEvents)
{
    const struct
    {
        const char* name;
        Reply reply;
    } cases[] = {
        {"server error", Reply::with_length("database down", "500 Internal Server Error")},
        {"chunked not found", Reply::chunked(in_chunks("no such page here"), 0, "404 Not Found")},
        {"unavailable", Reply::with_length("", "503 Service Unavailable")},
        {"stall", Reply::stalled()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        server.add_reply(c.reply);
        server.add_reply(Reply::chunked(in_chunks("thank you")));
        auto ws = make(server.url());
        // Keeps the stall case short; the retry below gets the longer limit back.
        ws->set_timeout_ms(300);
        ws->start(state_file);
        ws->wait_upload();
        const Events queued = ws->queued_events();
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_EQ(saved().queue, std::list<std::string>(queued.begin(), queued.end()));
        EXPECT_EQ(server.requests().size(), 1u);

        // The next flush sends them; a chunked success reply counts.
        ws->set_timeout_ms(5000);
        ws->start_upload();
        ws->wait_upload();
        EXPECT_TRUE(ws->queued_events().empty());
        ASSERT_EQ(server.requests().size(), 2u);
        // The same body again: a failed upload neither drops events nor renumbers them.
        EXPECT_EQ(server.parsed_requests()[1].body, server.parsed_requests()[0].body);
        ws->finish();
        // finish() and the destructor can still save, so both come before the folder is removed;
        // the next case then begins with no state.
        ws.reset();
        std::filesystem::remove_all(root / "ws");
    }
    // Failures are logged in one line, never with the request.
    EXPECT_NE(log.text().find("[orvel.ws] Statistics upload refused with status 503\n"),
              std::string::npos);
    EXPECT_EQ(log.text().find("post0"), std::string::npos);
}

TEST_F(WebStatsTest, StalledServerDoesNotHoldUpFinish)
{
    HttpTestServer server;
    // One stall for the upload begun by start() and one for the upload made by finish().
    server.add_reply(Reply::stalled());
    server.add_reply(Reply::stalled());
    auto ws = make(server.url());
    ws->set_timeout_ms(300);
    ws->start(state_file);
    ws->finish();
    EXPECT_EQ(saved().queue.size(), 3u); // "#start", the hardware and "#exit"
}

TEST_F(WebStatsTest, UnreachableServerKeepsTheEvents)
{
    std::string address;
    {
        // Gone at the end of the block, leaving an address where no server answers.
        HttpTestServer closed;
        address = closed.url();
    }
    auto ws = make(address);
    ws->start(state_file);
    ws->finish();
    EXPECT_EQ(saved().queue.size(), 3u);
}

TEST_F(WebStatsTest, NothingIsSentWithoutAServer)
{
    HttpTestServer server;
    auto ws = make();
    ws->start(state_file);
    // The same wait makes a service with a server flush at the next tick; here it must send
    // nothing.
    ws->hold_timers(WebStatistics::flush_interval_ms + 1, 0);
    ws->tick();
    ws->finish();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(saved().queue.size(), 3u);
}

TEST_F(WebStatsTest, TickFlushesEveryFiveMinutes)
{
    HttpTestServer server;
    auto ws = make(server.url());
    ws->start(state_file);
    ws->wait_upload();
    ASSERT_EQ(server.requests().size(), 1u);

    ws->post_event("a");
    // The interval has to be exceeded, not just reached: this tick sends nothing, while one
    // millisecond more does.
    ws->hold_timers(WebStatistics::flush_interval_ms, 0);
    ws->tick();
    ws->wait_upload();
    EXPECT_EQ(server.requests().size(), 1u);

    ws->hold_timers(WebStatistics::flush_interval_ms + 1, 0);
    ws->tick();
    ws->wait_upload();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(posted_events(server.parsed_requests()[1].body), (Events{event(1, 0, 0, 0, "a")}));

    // The flush timer started again from zero.
    ws->post_event("b");
    ws->tick();
    ws->wait_upload();
    EXPECT_EQ(server.requests().size(), 2u);
}

} // namespace
} // namespace webstats_test
