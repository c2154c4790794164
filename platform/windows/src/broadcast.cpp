// Registered messages posted to HWND_BROADCAST also reach the windows of the
// program's other processes, as on Windows, where a second start tells the
// running instance to come to the front. Each process that owns a window
// listens on a datagram socket named after its process id in the runtime
// folder; a broadcast sends the message's registered name (the number is
// derived from it alike in every process) and both parameters to every
// socket there. Only registered messages (0xC000 and above) travel so: the
// others may carry pointers.

#include "runtime_folder.h"
#include "window_state.h"

#include "win/clipboard.h"
#include "win/messages.h"
#include "win/text.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {
namespace {

const char magic[4] = {'O', 'R', 'V', 'B'};
const size_t most_name_bytes = 512;

std::atomic<int> listener{-1};
std::string listener_path;
std::once_flag listen_once;

// Every peek would look at the socket, a system call, and a running game
// peeks hundreds of times a second for a message that comes once in a
// program's life (a second start asking for the front): a look is due only
// after a wait saw the socket readable or when the last one is a while ago.
constexpr std::chrono::milliseconds look_interval(20);
std::atomic<bool> seen_readable{true};
std::atomic<std::int64_t> last_look_ms{0};

std::int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool socket_address(const std::string& path, sockaddr_un& address)
{
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void remove_listener()
{
    if (!listener_path.empty())
        ::unlink(listener_path.c_str());
}

void start_listening()
{
    std::string folder = runtime_folder("broadcast");
    if (folder.empty())
        return;
    std::string path = folder + "/" + std::to_string(::getpid());
    sockaddr_un address;
    if (!socket_address(path, address))
        return;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    ::unlink(path.c_str()); // left by an earlier process of the same id
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    listener_path = path;
    listener = fd;
    std::atexit(remove_listener);
}

void put64(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t get64(const char* in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

} // namespace

void listen_for_broadcasts()
{
    std::call_once(listen_once, start_listening);
}

void broadcast_to_other_processes(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message < 0xC000)
        return;
    wchar_t name[256];
    int length = GetClipboardFormatNameW(message, name, 256);
    if (length <= 0)
        return;
    std::string datagram(magic, 4);
    put64(datagram, static_cast<uint64_t>(wparam));
    put64(datagram, static_cast<uint64_t>(lparam));
    datagram += wide_to_utf8(std::wstring(name, static_cast<size_t>(length)));
    std::string folder = runtime_folder("broadcast");
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return;
    std::string own = std::to_string(::getpid());
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    while (dirent* entry = ::readdir(dir)) {
        std::string file = entry->d_name;
        if (file.empty() || file.find_first_not_of("0123456789") != std::string::npos || file == own)
            continue;
        std::string path = folder + "/" + file;
        sockaddr_un address;
        if (fd < 0 || !socket_address(path, address))
            continue;
        if (::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
                     reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 &&
            errno == ECONNREFUSED)
            ::unlink(path.c_str()); // nobody listens there any more
    }
    if (fd >= 0)
        ::close(fd);
    ::closedir(dir);
}

int broadcast_listener()
{
    return listener.load();
}

void note_broadcast_readable()
{
    seen_readable = true;
}

void receive_broadcasts()
{
    int fd = listener.load();
    if (fd < 0)
        return;
    const std::int64_t now = steady_ms();
    if (!seen_readable.exchange(false) && now - last_look_ms.load() < look_interval.count())
        return;
    last_look_ms = now;
    char buffer[20 + most_name_bytes];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0)
            return;
        if (n <= 20 || std::memcmp(buffer, magic, 4) != 0)
            continue;
        WPARAM wparam = static_cast<WPARAM>(get64(buffer + 4));
        LPARAM lparam = static_cast<LPARAM>(get64(buffer + 12));
        std::wstring name = utf8_to_wide(std::string(buffer + 20, static_cast<size_t>(n - 20)));
        // Only names this process registered itself concern its windows;
        // others are dropped unregistered, so no sender can fill the table.
        UINT message = registered_number(name);
        if (message >= 0xC000)
            post_to_every_window(message, wparam, lparam);
    }
}

} // namespace platform
