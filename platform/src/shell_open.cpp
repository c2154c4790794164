#include "win/shell_open.h"
#include "win/text.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex hook_lock;
platform::ShellOpenHook open_hook;

// A result the caller reads as success (above 32).
HINSTANCE shell_result(intptr_t code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

bool is_open_verb(const std::string* verb)
{
    return !verb || verb->empty() || ::strcasecmp(verb->c_str(), "open") == 0;
}

// The opener's full path from PATH, found before forking so that the child
// only calls async-signal-safe functions.
std::string find_opener()
{
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/xdg-open";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Starts the opener detached: a child forks the grandchild that runs it and
// exits at once, so nothing is left to reap and nobody waits for the
// browser. A close-on-exec pipe tells whether the program could be started.
intptr_t launch(const std::string& address)
{
    const std::string opener = find_opener();
    if (opener.empty())
        return SE_ERR_FNF;
    std::vector<char> program(opener.begin(), opener.end());
    program.push_back('\0');
    std::vector<char> argument(address.begin(), address.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return SE_ERR_OOM;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return SE_ERR_OOM;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            // The browser inherits none of the game's files or sockets.
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execv(argv[0], argv);
            const int error = errno;
            ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return SE_ERR_OOM;
    if (got == ssize_t(sizeof error))
        return error == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
    return 42;
}

HINSTANCE shell_open(const std::string* verb, const std::string& address)
{
    if (!is_open_verb(verb))
        return shell_result(SE_ERR_NOASSOC);
    if (!platform::shell_may_open(address))
        return shell_result(SE_ERR_ACCESSDENIED);
    platform::ShellOpenHook hook;
    {
        std::lock_guard<std::mutex> hold(hook_lock);
        hook = open_hook;
    }
    if (hook)
        return shell_result(hook(address) ? 42 : SE_ERR_FNF);
    return shell_result(launch(address));
}

} // namespace

namespace platform {

ShellOpenHook set_shell_open_hook(ShellOpenHook hook)
{
    std::lock_guard<std::mutex> hold(hook_lock);
    std::swap(open_hook, hook);
    return hook;
}

bool shell_may_open(const std::string& address)
{
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return ::strncasecmp(address.c_str(), "http://", 7) == 0 || ::strncasecmp(address.c_str(), "https://", 8) == 0;
}

} // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    if (!file)
        return shell_result(SE_ERR_FNF);
    const std::string wanted = verb ? std::string(verb) : std::string();
    return shell_open(verb ? &wanted : nullptr, platform::ansi_to_utf8(file));
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    if (!file)
        return shell_result(SE_ERR_FNF);
    const std::string wanted = verb ? platform::wide_to_utf8(verb) : std::string();
    return shell_open(verb ? &wanted : nullptr, platform::wide_to_utf8(file));
}
