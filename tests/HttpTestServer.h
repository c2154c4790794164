#pragma once
// A real HTTP server on 127.0.0.1 for tests: a thread listening on an
// ephemeral port that takes one connection at a time, reads the request
// (headers up to the blank line, then the body its "Content-Length" gives),
// records it raw, and answers with the next scripted reply. Replies can be
// sent in several writes with a pause between them, cut short by closing the
// connection, or followed by a stall that holds the connection open without
// a byte until the client goes or the server stops. Without a scripted
// reply it answers "200 OK" with an empty body. It speaks through the
// WinSock stand-in, so a test program using it links platform_net.
//
//   http_test::HttpTestServer server;
//   server.add_reply(http_test::Reply::with_length("hello"));
//   ... send to server.url("/path") ...
//   EXPECT_EQ(server.requests().size(), 1u);
//   EXPECT_EQ(server.parsed_requests()[0].header("User-Agent"), "...");

#include "win/winsock.h"
#include "windows.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace http_test {

// A recorded request split at its blank line.
struct Request
{
    std::string head; // request line and headers, without the blank line
    std::string body; // whatever followed the blank line

    static Request parse(const std::string& raw)
    {
        Request request;
        const size_t end = raw.find("\r\n\r\n");
        request.head = raw.substr(0, end);
        if (end != std::string::npos)
            request.body = raw.substr(end + 4);
        return request;
    }
    // The value of the header with this case-insensitive name, without the
    // blanks before it; empty when absent.
    std::string header(const std::string& name) const
    {
        const std::string key = "\r\n" + lower(name) + ":";
        size_t at = lower(head).find(key);
        if (at == std::string::npos)
            return {};
        at += key.size();
        const size_t end = head.find("\r\n", at);
        std::string value = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
        value.erase(0, value.find_first_not_of(' '));
        return value;
    }

private:
    static std::string lower(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }
};

struct Reply
{
    // Written in order, with `gap_ms` between them.
    std::vector<std::string> parts;
    int gap_ms = 0;
    // Hold the connection open after the parts instead of closing it.
    bool stall = false;
    // Answer without reading the request first.
    bool skip_request = false;
    // After reading the request, send nothing until the test calls
    // `release()`: a client can then be watched while its transfer surely
    // still runs, however fast the machine.
    bool held = false;

    static Reply raw(const std::string& text)
    {
        Reply reply;
        reply.parts.push_back(text);
        return reply;
    }
    static Reply with_length(const std::string& body, const std::string& status = "200 OK")
    {
        return raw("HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                   body);
    }
    // A chunked body with these chunks and the closing empty chunk; each
    // chunk goes out in a write of its own.
    static Reply chunked(const std::vector<std::string>& chunks, int gap_ms = 0,
                         const std::string& status = "200 OK")
    {
        Reply reply;
        reply.gap_ms = gap_ms;
        reply.parts.push_back("HTTP/1.1 " + status + "\r\nTransfer-Encoding: chunked\r\n\r\n");
        for (const std::string& chunk : chunks) {
            char size[16];
            std::snprintf(size, sizeof size, "%zx", chunk.size());
            reply.parts.push_back(std::string(size) + "\r\n" + chunk + "\r\n");
        }
        reply.parts.push_back("0\r\n\r\n");
        return reply;
    }
    // Reads the request and then sends nothing at all.
    static Reply stalled()
    {
        Reply reply;
        reply.stall = true;
        return reply;
    }
};

class HttpTestServer
{
public:
    HttpTestServer()
    {
        WSADATA data;
        started_ = WSAStartup(0x0101, &data) == 0;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        int length = sizeof address;
        if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
            listen(listener_, 8) || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length))
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~HttpTestServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ != INVALID_SOCKET)
            closesocket(listener_);
        if (started_)
            WSACleanup();
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // 0 when the server could not listen.
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void add_reply(const Reply& reply)
    {
        std::lock_guard<std::mutex> lock(lock_);
        replies_.push_back(reply);
    }
    // The raw requests received so far, in order.
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(lock_);
        return requests_;
    }
    std::vector<Request> parsed_requests() const
    {
        std::vector<Request> parsed;
        for (const std::string& raw : requests())
            parsed.push_back(Request::parse(raw));
        return parsed;
    }
    int connections() const { return connections_.load(); }
    // Lets a held reply go out.
    void release() { released_ = true; }

private:
    // Waits up to 50 ms; true when the socket has something (or failed).
    static bool ready(SOCKET s, bool write)
    {
        WSAPOLLFD entry{};
        entry.fd = s;
        entry.events = write ? POLLWRNORM : POLLRDNORM;
        return WSAPoll(&entry, 1, 50) > 0;
    }

    void run()
    {
        while (!stop_) {
            if (!ready(listener_, false))
                continue;
            const SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                continue;
            ++connections_;
            Reply reply;
            {
                std::lock_guard<std::mutex> lock(lock_);
                if (replies_.empty()) {
                    reply = Reply::with_length("");
                } else {
                    reply = replies_.front();
                    replies_.pop_front();
                }
            }
            serve(client, reply);
            closesocket(client);
        }
    }

    void serve(SOCKET client, const Reply& reply)
    {
        if (!reply.skip_request) {
            std::string request;
            if (!read_request(client, request))
                return;
            std::lock_guard<std::mutex> lock(lock_);
            requests_.push_back(request);
        }
        while (reply.held && !released_ && !stop_)
            Sleep(5);
        for (size_t i = 0; i < reply.parts.size() && !stop_; ++i) {
            if (i > 0 && reply.gap_ms > 0)
                Sleep(static_cast<DWORD>(reply.gap_ms));
            if (!send_all(client, reply.parts[i]))
                return;
        }
        // Until the client closes (a read of 0 or an error) or the server stops.
        char byte;
        while (reply.stall && !stop_) {
            if (ready(client, false) && recv(client, &byte, 1, 0) < 1)
                break;
        }
    }

    bool send_all(SOCKET client, const std::string& text)
    {
        size_t done = 0;
        while (done < text.size() && !stop_) {
            if (!ready(client, true))
                continue;
            const int sent = send(client, text.data() + done, static_cast<int>(text.size() - done), 0);
            if (sent < 1)
                return false;
            done += static_cast<size_t>(sent);
        }
        return done == text.size();
    }

    bool read_request(SOCKET client, std::string& request)
    {
        size_t body_start = std::string::npos;
        size_t body_length = 0;
        char block[4096];
        while (!stop_) {
            if (body_start != std::string::npos && request.size() >= body_start + body_length)
                return true;
            if (!ready(client, false))
                continue;
            const int got = recv(client, block, sizeof block, 0);
            if (got < 1)
                return false;
            request.append(block, static_cast<size_t>(got));
            if (body_start == std::string::npos) {
                const size_t end = request.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                body_start = end + 4;
                const size_t field = request.find("Content-Length: ");
                if (field != std::string::npos && field < end)
                    body_length = std::strtoul(request.c_str() + field + 16, nullptr, 10);
            }
        }
        return false;
    }

    bool started_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> released_{false};
    mutable std::mutex lock_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace http_test
