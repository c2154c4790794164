// The WinSock stand-in: start-up counting, Windows error codes, a
// non-blocking connect waited for with WSAPoll, and names and addresses.

#include "win/winsock.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Holds one WinSock start-up for the length of a test. The destructor gives it back if it was
// granted, so the start-up count is level again for the next test.
struct Started
{
    // The member initialisers run before this body although they stand below it, so data is zeroed
    // first and ok is overwritten last.
    Started() { ok = WSAStartup(0x0101, &data) == 0; }
    ~Started()
    {
        if (ok)
            WSACleanup();
    }
    WSADATA data{};
    bool ok = false;
};

// Opens a loopback listener on a port the system picks, and hands its full address back through
// the parameter for a client to connect to.
SOCKET Listen(sockaddr_in& address)
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Clearing the address leaves port 0, which asks bind for a free port; getsockname then fills
    // in the real one.
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 4), 0);
    EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    return listener;
}

// Needs a start-up count of zero. The refused version 0.1 must not raise it, which is why the
// cleanup after it fails as well.
TEST(WinSock, NothingWorksBeforeStartup)
{
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSADATA data;
    EXPECT_EQ(WSAStartup(0x0001, &data), WSAEINVAL);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST(WinSock, NonBlockingConnectSendAndReceive)
{
    Started started;
    ASSERT_TRUE(started.ok);
    EXPECT_EQ(started.data.wVersion, 0x0101);
    sockaddr_in address;
    const SOCKET listener = Listen(address);
    ASSERT_NE(address.sin_port, 0);

    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    unsigned long on = 1;
    ASSERT_EQ(ioctlsocket(client, FIONBIO, &on), 0);
    const int connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A loopback connect may finish at once, so both outcomes are accepted; an unfinished one must
    // report WSAEWOULDBLOCK.
    if (connected != 0) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    WSAPOLLFD entry{};
    entry.fd = client;
    entry.events = POLLWRNORM;
    // The socket turns writable when the connect is done. The listener's backlog completes it, so
    // accept can come afterwards.
    ASSERT_EQ(WSAPoll(&entry, 1, 5000), 1);
    EXPECT_TRUE(entry.revents & POLLWRNORM);

    const SOCKET server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    char buffer[16] = {};
    // Nothing there yet: a non-blocking receive would block.
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_EQ(send(server, "ping", 4, 0), 4);
    entry.events = POLLRDNORM;
    ASSERT_EQ(WSAPoll(&entry, 1, 5000), 1);
    ASSERT_EQ(recv(client, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");

    // The peer has gone: a receive reads the end, a send fails without a signal.
    closesocket(server);
    // The entry still asks for POLLRDNORM: a closed peer counts as readable, and the receive then
    // gives 0 bytes.
    ASSERT_EQ(WSAPoll(&entry, 1, 5000), 1);
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), 0);
    int result = 0;
    // The first sends can still succeed, until the peer's refusal has come back. The loop allows
    // 50 tries 5 ms apart, about a quarter of a second.
    for (int i = 0; i < 50 && result != SOCKET_ERROR; ++i) {
        result = send(client, "x", 1, 0);
        Sleep(5);
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    closesocket(client);
    closesocket(listener);
}

TEST(WinSock, RefusedConnectionIsAnErrorOnTheSocket)
{
    Started started;
    sockaddr_in address;
    const SOCKET listener = Listen(address);
    // Closing the listener leaves an address with a port that nobody listens on.
    closesocket(listener);
    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    unsigned long on = 1;
    ioctlsocket(client, FIONBIO, &on);
    // The refusal may come at once from connect, or later as POLLERR on the pending socket; both
    // ways are checked.
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        WSAGetLastError() == WSAEWOULDBLOCK) {
        WSAPOLLFD entry{};
        entry.fd = client;
        entry.events = POLLWRNORM;
        ASSERT_EQ(WSAPoll(&entry, 1, 5000), 1);
        EXPECT_TRUE(entry.revents & POLLERR);
    } else {
        EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    }
    closesocket(client);
}

TEST(WinSock, AddressesAndNames)
{
    Started started;
    EXPECT_EQ(inet_addr("127.0.0.1"), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(inet_addr("localhost"), INADDR_NONE);
    EXPECT_EQ(inet_addr("1.2.3"), INADDR_NONE);
    // Host order is little-endian, so the two bytes change places.
    EXPECT_EQ(htons(0x1234), 0x3412);
    EXPECT_EQ(ntohl(htonl(0x01020304u)), 0x01020304u);

    hostent* host = gethostbyname("localhost");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->h_addr_list[0], nullptr);
    EXPECT_EQ(host->h_length, 4);
    ULONG first = 0;
    // h_addr points to bytes in network order. After ntohl the top byte is the first part of the
    // address, so any 127.x.x.x passes.
    std::memcpy(&first, host->h_addr, sizeof first);
    EXPECT_EQ(ntohl(first) >> 24, 127u);
    // The .invalid domain is reserved and never resolves.
    EXPECT_EQ(gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

} // namespace
