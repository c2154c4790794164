#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the statistics tests: a thread
// with a listening socket on an ephemeral port that records every request
// whole (request line, headers, body) and answers each from a script.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webstats_test {

struct Reply
{
    enum Kind
    {
        content_length, // the body with a Content-Length header
        chunked,        // the body in chunks of at most 7 bytes
        stall           // reads the request and never answers
    };
    Kind kind = content_length;
    int status = 200;
    std::string body = "OK";
};

struct Request
{
    std::string head; // request line and headers, up to the blank line
    std::string body;
};

class TestHttpServer
{
public:
    TestHttpServer();
    // Stops the thread (a stalled answer included) and closes the sockets.
    ~TestHttpServer();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string address() const;

    // Answers the next requests in this order; once the script is used up,
    // every request gets 200 "OK".
    void script(std::vector<Reply> replies);
    std::vector<Request> requests() const;

private:
    void run();
    void serve(int connection);
    bool read_request(int connection, Request& request);
    Reply next_reply();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::deque<Reply> script_;
    std::vector<Request> requests_;
    std::thread thread_;
};

// The header's value (case-insensitive name), empty when absent.
std::string header_value(const std::string& head, const std::string& name);

} // namespace webstats_test
