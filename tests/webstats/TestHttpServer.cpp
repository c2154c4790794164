/*
 * Serves scripted HTTP replies to a client under test from one background thread. The constructor
 * binds a loopback socket before starting the thread, so the port is known and connections can
 * queue up as soon as it returns. The thread polls for a connection, reads a request, records it,
 * takes the next scripted reply and repeats until the client closes or the server stops. The
 * script and the recorded requests are shared with the test's thread under lock_, while stop_ is
 * an atomic that the waiting loops check about every 10 ms.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace webstats_test {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool send_all(int connection, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // send may take only part of the data, so done tracks the progress. MSG_NOSIGNAL turns a
        // client that has gone into an error return; without it SIGPIPE would end the test
        // program.
        const ssize_t n = ::send(connection, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

std::string header_value(const std::string& head, const std::string& name)
{
    const std::string low = lower(head);
    // The leading line break ties the match to the start of a header line, so "Length" does not
    // match inside "Content-Length" and the request line is not taken for a header.
    const std::string key = "\r\n" + lower(name) + ":";
    size_t at = low.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    // The head is stored without its closing blank line, so the last header has no line break
    // after it and runs to the end.
    size_t end = head.find("\r\n", at);
    std::string value = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

TestHttpServer::TestHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back into address after the
    // bind.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer()
{
    stop_ = true;
    // The thread must have ended before listener_ is closed, since run() still polls and accepts
    // on it.
    thread_.join();
    ::close(listener_);
}

std::string TestHttpServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void TestHttpServer::script(std::vector<Reply> replies)
{
    std::lock_guard guard(lock_);
    script_.assign(replies.begin(), replies.end());
}

std::vector<Request> TestHttpServer::requests() const
{
    std::lock_guard guard(lock_);
    return requests_;
}

Reply TestHttpServer::next_reply()
{
    std::lock_guard guard(lock_);
    if (script_.empty())
        return Reply{};
    Reply reply = script_.front();
    script_.pop_front();
    return reply;
}

void TestHttpServer::run()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        serve(connection);
        ::close(connection);
    }
}

void TestHttpServer::serve(int connection)
{
    // One client at a time; the connection is kept alive between requests.
    for (;;) {
        Request request;
        if (!read_request(connection, request))
            return;
        {
            std::lock_guard guard(lock_);
            requests_.push_back(request);
        }
        const Reply reply = next_reply();
        if (reply.kind == Reply::stall) {
            // Holds the connection without a word until the client gives up.
            char byte = 0;
            while (!stop_) {
                pollfd p{connection, POLLIN, 0};
                // Bytes that still arrive are read and dropped one by one; a result of 0 or less
                // means the client closed or failed.
                if (::poll(&p, 1, 10) > 0 && ::recv(connection, &byte, 1, 0) <= 0)
                    return;
            }
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
        if (reply.kind == Reply::chunked) {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // Sizes are in hex: a 10-byte body goes out as "7", seven bytes, "3", three bytes. The
            // zero-size chunk below ends the body, and an empty body is that chunk alone.
            for (size_t at = 0; at < reply.body.size(); at += 7) {
                const std::string piece = reply.body.substr(at, 7);
                char size[16];
                std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
                out += size + piece + "\r\n";
            }
            out += "0\r\n\r\n";
        } else {
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
        }
        if (!send_all(connection, out))
            return;
    }
}

bool TestHttpServer::read_request(int connection, Request& request)
{
    std::string data;
    char chunk[4096];
    auto fill = [&]() {
        while (!stop_) {
            pollfd p{connection, POLLIN, 0};
            const int ready = ::poll(&p, 1, 10);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
            const ssize_t n = ::recv(connection, chunk, sizeof(chunk), 0);
            if (n <= 0)
                return false;
            data.append(chunk, static_cast<size_t>(n));
            return true;
        }
        return false;
    };
    size_t end = std::string::npos;
    while ((end = data.find("\r\n\r\n")) == std::string::npos)
        if (!fill())
            return false;
    request.head = data.substr(0, end);
    data.erase(0, end + 4);
    // A client that sends this header may hold its body back until the interim reply, so the reply
    // must go out before the body is awaited.
    if (lower(header_value(request.head, "Expect")) == "100-continue" &&
        !send_all(connection, "HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    // A missing header gives an empty string, which strtoul turns into 0, so such a request has an
    // empty body.
    const size_t length = std::strtoul(header_value(request.head, "Content-Length").c_str(), nullptr, 10);
    while (data.size() < length)
        if (!fill())
            return false;
    request.body = data.substr(0, length);
    return true;
}

} // namespace webstats_test
