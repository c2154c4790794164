/*
 * Runs socket calls on plain descriptors and turns the errno of a failed one into the WinSock
 * number its caller expects. Most functions make the system call and pass a negative answer to
 * fail(), which writes the code through the caller's reference; negative lengths are refused
 * before any call is made. Nothing is kept between calls, so descriptors belong to the caller from
 * open_tcp or accept_ipv4 until close. The two name functions differ: parse_ipv4 and resolve_ipv4
 * report failure by false or an empty list, without an error code.
 */
#include "socket_posix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::posix_socket {

namespace {

// Several errno values share one WinSock code, so the mapping cannot be reversed. Anything not
// listed becomes 10022, the same code as EINVAL.
int wsa_error(int code)
{
    switch (code) {
    // Where both names have one value, a second case label for it would not compile, hence the
    // guard.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    // A non-blocking connect under way is EINPROGRESS in POSIX but WSAEWOULDBLOCK in WinSock, so
    // it joins the would-block group.
    case EINPROGRESS:
        return 10035; // WSAEWOULDBLOCK
    case EINTR:
        return 10004;
    case EBADF:
        return 10038; // WSAENOTSOCK
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EMSGSIZE:
        return 10040;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 10022;
    }
}

// Reads errno, so it must run straight after the failed call, before anything else can change it.
int fail(int& error)
{
    error = wsa_error(errno);
    return -1;
}

// Address and port are stored as given, already in network order; swapping them here would undo
// the caller's conversion. The memset also clears the structure's padding.
sockaddr_in make_address(uint32_t address, uint16_t port)
{
    sockaddr_in in;
    std::memset(&in, 0, sizeof in);
    in.sin_family = AF_INET;
    in.sin_port = port;
    in.sin_addr.s_addr = address;
    return in;
}

} // namespace

int open_tcp(int& error)
{
    // SOCK_CLOEXEC keeps the descriptor from leaking into a program started with exec.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd < 0 ? fail(error) : fd;
}

int close(int fd, int& error)
{
    return ::close(fd) < 0 ? fail(error) : 0;
}

int set_non_blocking(int fd, bool on, int& error)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return fail(error);
    // Only O_NONBLOCK changes; the other status flags were read first because F_SETFL replaces the
    // whole set.
    const int wanted = on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return ::fcntl(fd, F_SETFL, wanted) < 0 ? fail(error) : 0;
}

int connect_ipv4(int fd, uint32_t address, uint16_t port, int& error)
{
    const sockaddr_in in = make_address(address, port);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) < 0 ? fail(error) : 0;
}

int bind_ipv4(int fd, uint32_t address, uint16_t port, int& error)
{
    const sockaddr_in in = make_address(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) < 0 ? fail(error) : 0;
}

int listen(int fd, int backlog, int& error)
{
    return ::listen(fd, backlog) < 0 ? fail(error) : 0;
}

int accept_ipv4(int fd, uint32_t* address, uint16_t* port, int& error)
{
    sockaddr_in in;
    socklen_t length = sizeof in;
    std::memset(&in, 0, sizeof in);
    const int client = ::accept4(fd, reinterpret_cast<sockaddr*>(&in), &length, SOCK_CLOEXEC);
    if (client < 0)
        return fail(error);
    if (address)
        *address = in.sin_addr.s_addr;
    if (port)
        *port = in.sin_port;
    return client;
}

int local_ipv4(int fd, uint32_t& address, uint16_t& port, int& error)
{
    sockaddr_in in;
    socklen_t length = sizeof in;
    std::memset(&in, 0, sizeof in);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length) < 0)
        return fail(error);
    address = in.sin_addr.s_addr;
    port = in.sin_port;
    return 0;
}

int send(int fd, const char* data, int length, int& error)
{
    // Cast to size_t, a negative length would become a huge count, so it is refused before the
    // call.
    if (length < 0) {
        error = 10022;
        return -1;
    }
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and by
    // default end the process. With it the call fails with EPIPE, which becomes 10054. The count
    // sent may be less than length.
    const ssize_t sent = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    return sent < 0 ? fail(error) : static_cast<int>(sent);
}

int recv(int fd, char* data, int length, int& error)
{
    if (length < 0) {
        error = 10022;
        return -1;
    }
    // Zero is passed on as it is: on a stream it means the peer has finished sending, or that
    // length was 0.
    const ssize_t got = ::recv(fd, data, static_cast<size_t>(length), 0);
    return got < 0 ? fail(error) : static_cast<int>(got);
}

int poll(std::vector<PollEntry>& entries, int timeout, int& error)
{
    std::vector<pollfd> fds(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        fds[i].fd = entries[i].fd;
        // POLLERR, POLLHUP and POLLNVAL are not requested, since poll reports them regardless.
        fds[i].events = static_cast<short>((entries[i].read ? POLLIN : 0) | (entries[i].write ? POLLOUT : 0));
        fds[i].revents = 0;
    }
    // A signal only restarts the wait. Each restart uses the full timeout again, so interrupted
    // waits can last longer than asked.
    int ready;
    do
        ready = ::poll(fds.data(), fds.size(), timeout);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return fail(error);
    for (size_t i = 0; i < entries.size(); ++i) {
        const short got = fds[i].revents;
        entries[i].readable = (got & POLLIN) != 0;
        entries[i].writable = (got & POLLOUT) != 0;
        entries[i].failed = (got & POLLERR) != 0;
        entries[i].hung_up = (got & POLLHUP) != 0;
        entries[i].invalid = (got & POLLNVAL) != 0;
    }
    // The number of entries with some event, 0 when the time ran out.
    return ready;
}

bool parse_ipv4(const char* text, uint32_t& address)
{
    in_addr in;
    if (!text || ::inet_pton(AF_INET, text, &in) != 1)
        return false;
    address = in.s_addr;
    return true;
}

std::vector<uint32_t> resolve_ipv4(const char* name)
{
    std::vector<uint32_t> found;
    if (!name || !*name)
        return found;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Naming one socket type avoids getting the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0)
        return found;
    for (addrinfo* entry = list; entry && found.size() < 16; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr)
            found.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    }
    ::freeaddrinfo(list);
    return found;
}

} // namespace platform::posix_socket
