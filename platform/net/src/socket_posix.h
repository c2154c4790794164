#pragma once
// The POSIX side of the WinSock stand-in (win/winsock.h). The two cannot
// share a unit: WinSock's names (socket, connect, hostent ...) are the C
// library's own with other types. Every call answers -1 on failure with
// `error` set to a WinSock error code; addresses and ports are in network
// byte order.

#include <cstdint>
#include <vector>

namespace platform::posix_socket {

int open_tcp(int& error);
int close(int fd, int& error);
int set_non_blocking(int fd, bool on, int& error);
int connect_ipv4(int fd, uint32_t address, uint16_t port, int& error);
int bind_ipv4(int fd, uint32_t address, uint16_t port, int& error);
int listen(int fd, int backlog, int& error);
// The peer's address and port through the pointers when they are not null.
int accept_ipv4(int fd, uint32_t* address, uint16_t* port, int& error);
int local_ipv4(int fd, uint32_t& address, uint16_t& port, int& error);
int send(int fd, const char* data, int length, int& error);
int recv(int fd, char* data, int length, int& error);

struct PollEntry
{
    int fd = -1;
    bool read = false;
    bool write = false;
    // Results.
    bool readable = false;
    bool writable = false;
    bool failed = false;
    bool hung_up = false;
    bool invalid = false;
};
int poll(std::vector<PollEntry>& entries, int timeout, int& error);

// Dotted address, else false.
bool parse_ipv4(const char* text, uint32_t& address);
// The IPv4 addresses of a name (at most 16), empty when unknown.
std::vector<uint32_t> resolve_ipv4(const char* name);

} // namespace platform::posix_socket
