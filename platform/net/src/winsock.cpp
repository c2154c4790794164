/*
 * Offers WinSock functions over the POSIX layer. A socket call first goes through socket_fd, which
 * demands an earlier WSAStartup and a handle in descriptor range, then unpacks its arguments,
 * calls the ps function and stores a failure's code for WSAGetLastError. The startup count is
 * shared by the whole process, while the last error and the gethostbyname answer belong to each
 * thread. Address parsing and byte swapping need no startup.
 */
#include "win/winsock.h"

#include "socket_posix.h"

#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace ps = platform::posix_socket;

// The byte-order conversions below swap unconditionally.
static_assert(std::endian::native == std::endian::little);

// Successful WSAStartup calls not yet matched by WSACleanup; socket calls are refused while it is
// 0.
std::atomic<int> startup_count{0};
thread_local int last_error = 0;

// A descriptor number as a SOCKET and back; anything beyond the int range
// (INVALID_SOCKET among them) is no socket.
bool to_fd(SOCKET s, int& fd)
{
    // The comparison comes before the cast, because a larger SOCKET could turn into some other,
    // valid-looking int.
    if (s > static_cast<SOCKET>(INT_MAX))
        return false;
    fd = static_cast<int>(s);
    return true;
}

bool started()
{
    if (startup_count.load() > 0)
        return true;
    last_error = WSANOTINITIALISED;
    return false;
}

// The descriptor of a socket argument, or false with the error set.
bool socket_fd(SOCKET s, int& fd)
{
    if (!started())
        return false;
    if (!to_fd(s, fd)) {
        last_error = WSAENOTSOCK;
        return false;
    }
    return true;
}

// The error by reference: it is read after the call beside it has set it.
int result(int value, const int& error)
{
    // Success leaves last_error untouched, so an older code stays readable until the next failure
    // or WSASetLastError. Non-negative values pass through, which lets send and recv return their
    // byte counts.
    if (value < 0)
        last_error = error;
    return value < 0 ? SOCKET_ERROR : value;
}

// Checks pointer and length before the family, and fills ip and port only on success. The bytes
// are copied out instead of cast, so the caller's buffer needs no particular alignment.
bool read_ipv4(const struct sockaddr* address, int length, uint32_t& ip, uint16_t& port)
{
    if (!address || length < static_cast<int>(sizeof(sockaddr_in))) {
        last_error = WSAEFAULT;
        return false;
    }
    sockaddr_in in;
    std::memcpy(&in, address, sizeof in);
    if (in.sin_family != AF_INET) {
        last_error = WSAEAFNOSUPPORT;
        return false;
    }
    ip = in.sin_addr.s_addr;
    port = in.sin_port;
    return true;
}

// A null address means the caller does not want it and counts as success. Otherwise *length must
// hold the buffer size on entry, and it receives the size written.
bool write_ipv4(struct sockaddr* address, int* length, uint32_t ip, uint16_t port)
{
    if (!address)
        return true;
    if (!length || *length < static_cast<int>(sizeof(sockaddr_in))) {
        last_error = WSAEFAULT;
        return false;
    }
    sockaddr_in in;
    std::memset(&in, 0, sizeof in);
    in.sin_family = AF_INET;
    in.sin_port = port;
    in.sin_addr.s_addr = ip;
    std::memcpy(address, &in, sizeof in);
    *length = sizeof in;
    return true;
}

// gethostbyname's answer, one per thread.
struct HostEntry
{
    hostent entry{};
    std::string name;
    std::vector<ULONG> addresses;
    std::vector<char*> list;
    char* no_aliases[1] = {nullptr};
};
thread_local HostEntry host_entry;

} // namespace

// Failures are returned directly and touch neither last_error nor the startup count, so only a
// call answering 0 needs a matching WSACleanup.
int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    // The major version is in the low byte: 0x0101 is 1.1 and 0x0002 is 2.0.
    const int major = versionRequested & 0xff;
    const int minor = versionRequested >> 8;
    if (!data)
        return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    data->wHighVersion = MAKEWORD(2, 2);
    if (major < 1 || (major == 1 && minor < 1)) {
        data->wVersion = MAKEWORD(1, 1);
        return WSAEINVAL;
    }
    // Requests above 2.2 are lowered to it, others are granted as asked: 3.0 gets 2.2, 1.1 stays
    // 1.1.
    data->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : versionRequested;
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 0;
    data->iMaxUdpDg = 0;
    ++startup_count;
    return 0;
}

int WSACleanup()
{
    // A plain decrement could push the count below zero when two threads clean up at once. A
    // failed exchange reloads count, so the loop ends either with one startup taken off or with
    // count at 0, which is the error case. Open sockets are not closed here.
    int count = startup_count.load();
    while (count > 0 && !startup_count.compare_exchange_weak(count, count - 1)) {
    }
    if (count > 0)
        return 0;
    last_error = WSANOTINITIALISED;
    return SOCKET_ERROR;
}

int WSAGetLastError()
{
    return last_error;
}

void WSASetLastError(int error)
{
    last_error = error;
}

SOCKET socket(int family, int type, int protocol)
{
    if (!started())
        return INVALID_SOCKET;
    if (family != AF_INET) {
        last_error = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    // Only TCP streams are offered; protocol 0 is accepted as the default for that type.
    if (type != SOCK_STREAM || (protocol != 0 && protocol != IPPROTO_TCP)) {
        last_error = WSAEINVAL;
        return INVALID_SOCKET;
    }
    int error = 0;
    const int fd = ps::open_tcp(error);
    if (fd < 0) {
        last_error = error;
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return SOCKET_ERROR;
    int error = 0;
    return result(ps::close(fd, error), error);
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return SOCKET_ERROR;
    // FIONBIO is the one command handled. A null argument gives WSAEFAULT even when the command is
    // unknown too.
    if (command != static_cast<long>(FIONBIO) || !argument) {
        last_error = argument ? WSAEINVAL : WSAEFAULT;
        return SOCKET_ERROR;
    }
    int error = 0;
    return result(ps::set_non_blocking(fd, *argument != 0, error), error);
}

int connect(SOCKET s, const struct sockaddr* address, int length)
{
    int fd = -1;
    uint32_t ip = 0;
    uint16_t port = 0;
    // The handle is checked first, so a bad handle together with a bad address reports the
    // handle's error.
    if (!socket_fd(s, fd) || !read_ipv4(address, length, ip, port))
        return SOCKET_ERROR;
    int error = 0;
    return result(ps::connect_ipv4(fd, ip, port, error), error);
}

int bind(SOCKET s, const struct sockaddr* address, int length)
{
    int fd = -1;
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!socket_fd(s, fd) || !read_ipv4(address, length, ip, port))
        return SOCKET_ERROR;
    int error = 0;
    return result(ps::bind_ipv4(fd, ip, port, error), error);
}

int listen(SOCKET s, int backlog)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return SOCKET_ERROR;
    int error = 0;
    // The backlog is held within 1 to 4096: 0 becomes 1 and 10000 becomes 4096.
    return result(ps::listen(fd, backlog < 1 ? 1 : backlog > 4096 ? 4096 : backlog, error), error);
}

SOCKET accept(SOCKET s, struct sockaddr* address, int* length)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return INVALID_SOCKET;
    // The buffer is checked before accepting. Afterwards the connection would already be off the
    // queue, and returning an error would lose its descriptor.
    if (address && (!length || *length < static_cast<int>(sizeof(sockaddr_in)))) {
        last_error = WSAEFAULT;
        return INVALID_SOCKET;
    }
    int error = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    const int client = ps::accept_ipv4(fd, &ip, &port, error);
    if (client < 0) {
        last_error = error;
        return INVALID_SOCKET;
    }
    // Cannot fail here, because the same conditions were tested above.
    write_ipv4(address, length, ip, port);
    return static_cast<SOCKET>(client);
}

int getsockname(SOCKET s, struct sockaddr* address, int* length)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return SOCKET_ERROR;
    // write_ipv4 takes a null address as success, so it has to be refused here.
    if (!address) {
        last_error = WSAEFAULT;
        return SOCKET_ERROR;
    }
    int error = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    if (ps::local_ipv4(fd, ip, port, error) < 0) {
        last_error = error;
        return SOCKET_ERROR;
    }
    return write_ipv4(address, length, ip, port) ? 0 : SOCKET_ERROR;
}

int send(SOCKET s, const char* data, int length, int /*flags*/)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return SOCKET_ERROR;
    int error = 0;
    return result(ps::send(fd, data, length, error), error);
}

int recv(SOCKET s, char* data, int length, int /*flags*/)
{
    int fd = -1;
    if (!socket_fd(s, fd))
        return SOCKET_ERROR;
    int error = 0;
    return result(ps::recv(fd, data, length, error), error);
}

int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeout)
{
    if (!started())
        return SOCKET_ERROR;
    // A null array gives WSAEFAULT, a count of 0 or above 1024 WSAEINVAL. The limit also bounds
    // the allocation below.
    if (!fds || count == 0 || count > 1024) {
        last_error = fds ? WSAEINVAL : WSAEFAULT;
        return SOCKET_ERROR;
    }
    std::vector<ps::PollEntry> entries(count);
    for (ULONG i = 0; i < count; ++i) {
        // POSIX poll skips negative descriptors and reports nothing for them, so leaving -1 in
        // place would hide a bad handle.
        int fd = -1;
        // A SOCKET outside the descriptor range comes back invalid.
        entries[i].fd = to_fd(fds[i].fd, fd) ? fd : INT_MAX;
        entries[i].read = (fds[i].events & POLLRDNORM) != 0;
        entries[i].write = (fds[i].events & POLLWRNORM) != 0;
    }
    int error = 0;
    // Any negative timeout means wait without limit, which poll is told with -1.
    const int ready = ps::poll(entries, timeout < 0 ? -1 : timeout, error);
    if (ready < 0) {
        last_error = error;
        return SOCKET_ERROR;
    }
    for (ULONG i = 0; i < count; ++i) {
        const ps::PollEntry& e = entries[i];
        // The flags are translated one by one, since the WinSock and POSIX bits need not have the
        // same values. The whole field is overwritten, so results of an earlier poll do not
        // linger.
        fds[i].revents = static_cast<SHORT>((e.readable ? POLLRDNORM : 0) | (e.writable ? POLLWRNORM : 0) |
                                            (e.failed ? POLLERR : 0) | (e.hung_up ? POLLHUP : 0) |
                                            (e.invalid ? POLLNVAL : 0));
    }
    return ready;
}

ULONG inet_addr(const char* text)
{
    uint32_t address = 0;
    return ps::parse_ipv4(text, address) ? address : INADDR_NONE;
}

struct hostent* gethostbyname(const char* name)
{
    if (!started())
        return nullptr;
    // The answer points into this thread's entry and holds until its next gethostbyname call. Even
    // a failed lookup replaces the addresses, so callers must copy what they want to keep.
    HostEntry& h = host_entry;
    h.addresses = ps::resolve_ipv4(name);
    if (h.addresses.empty()) {
        last_error = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    h.name = name;
    h.list.clear();
    // The list points at the elements of h.addresses, so that vector must not change once the
    // pointers are taken. The null after the last one marks the end.
    for (ULONG& address : h.addresses)
        h.list.push_back(reinterpret_cast<char*>(&address));
    h.list.push_back(nullptr);
    h.entry.h_name = h.name.data();
    h.entry.h_aliases = h.no_aliases;
    h.entry.h_addrtype = AF_INET;
    h.entry.h_length = sizeof(ULONG);
    h.entry.h_addr_list = h.list.data();
    return &h.entry;
}

// The value is widened to int before shifting, and the cast drops what moves above 16 bits: 0x1234
// gives 0x3412.
USHORT htons(USHORT value)
{
    return static_cast<USHORT>((value >> 8) | (value << 8));
}

USHORT ntohs(USHORT value)
{
    return htons(value);
}

ULONG htonl(ULONG value)
{
    // Each term moves one byte to its mirrored place: 0x11223344 gives 0x44332211. Swapping twice
    // restores the value, so ntohl can use the same code.
    return (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
}

ULONG ntohl(ULONG value)
{
    return htonl(value);
}
