#pragma once
// The WinSock calls the framework's HTTP transfer makes, over POSIX TCP
// sockets. IPv4 only. A SOCKET is the descriptor number; failures answer
// INVALID_SOCKET or SOCKET_ERROR and leave the WinSock error code of the
// calling thread for WSAGetLastError (a pending connect and a send or
// receive that would block give WSAEWOULDBLOCK, as on Windows).
//
// Waiting on a socket is WSAPoll, not select: the C library's own fd_set,
// select and FD_* macros are visible in every C++ unit here, so a
// Windows-shaped select could not live beside them.

#include "win/types.h"

typedef UINT_PTR SOCKET;

#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define SOCK_STREAM 1
#define IPPROTO_TCP 6
#define INADDR_NONE 0xffffffffu
#define INADDR_ANY 0u
#define INADDR_LOOPBACK 0x7f000001u
// ioctlsocket: a non-zero argument switches the socket to non-blocking mode.
#define FIONBIO 0x8004667e
#define SOMAXCONN 0x7fffffff

#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001


typedef struct WSAData
{
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
} WSADATA, *LPWSADATA;

// Addresses and ports are in network byte order, as on Windows.
struct in_addr
{
    ULONG s_addr;
};

struct sockaddr
{
    USHORT sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    SHORT sin_family;
    USHORT sin_port;
    struct in_addr sin_addr;
    char sin_zero[8];
};

struct hostent
{
    char* h_name;
    char** h_aliases;
    SHORT h_addrtype;
    SHORT h_length;
    char** h_addr_list;
};
#define h_addr h_addr_list[0]

typedef struct WSAPOLLFD_
{
    SOCKET fd;
    SHORT events;
    SHORT revents;
} WSAPOLLFD, *LPWSAPOLLFD;

#define POLLRDNORM 0x0100
#define POLLWRNORM 0x0010
#define POLLIN POLLRDNORM
#define POLLOUT POLLWRNORM
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004

// Counted per process: sockets work between a successful WSAStartup and its
// matching WSACleanup. Any version from 1.1 up is accepted.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);
// FIONBIO only.
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
int connect(SOCKET s, const struct sockaddr* address, int length);
int bind(SOCKET s, const struct sockaddr* address, int length);
int listen(SOCKET s, int backlog);
// The peer's address may be null.
SOCKET accept(SOCKET s, struct sockaddr* address, int* length);
int getsockname(SOCKET s, struct sockaddr* address, int* length);
// Never raises SIGPIPE: a peer that has gone answers SOCKET_ERROR.
int send(SOCKET s, const char* data, int length, int flags);
// 0 when the peer closed the connection.
int recv(SOCKET s, char* data, int length, int flags);
// Waits up to timeout milliseconds (negative: without limit) for the events
// asked for; answers the number of entries with events, 0 on time-out, or
// SOCKET_ERROR. POLLERR, POLLHUP and POLLNVAL are reported whether asked or not.
int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeout);

// A dotted IPv4 address, else INADDR_NONE.
ULONG inet_addr(const char* text);
// The first IPv4 addresses of the name; the result lives in storage of the
// calling thread until its next call. Null when the name is unknown.
struct hostent* gethostbyname(const char* name);

USHORT htons(USHORT value);
USHORT ntohs(USHORT value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);
