/*
 * Starts other programs, either detached or waited for with a time limit, and builds the desktop's
 * open and show-in-folder actions on top of that. start_program and run_program check the
 * arguments, then give the call to an installed hook if there is one, else fork and exec. In the
 * real launches a close-on-exec pipe carries the errno of a failed exec back to the parent. The
 * hook is the only state shared between calls, and a mutex guards it.
 */
#include "win/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex program_hook_lock;
platform::ProgramHook program_hook;

// Returns a copy, so the hook runs with the lock released and may itself call set_program_hook.
platform::ProgramHook installed_hook()
{
    std::lock_guard<std::mutex> hold(program_hook_lock);
    return program_hook;
}

// The program's full path, found before forking so that the child only calls
// async-signal-safe functions; empty when PATH has no such program.
std::string find_program(const std::string& name)
{
    // A name with a slash is not looked up or tested here; if it cannot be run, exec reports the
    // error.
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        // Steps over the colon. After the last folder start becomes size + 1, which ends the loop;
        // an empty PATH entry is skipped rather than read as the current folder.
        start = end + 1;
    }
    return {};
}

// The argument vector execv takes, pointing into `storage`.
std::vector<char*> argument_vector(const std::vector<std::string>& arguments,
                                   std::vector<std::string>& storage)
{
    // The pointers lead into these strings, so storage must outlive the vector and stay unchanged
    // until exec. It is filled completely before the first pointer is taken.
    storage = arguments;
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// In the child: a session of its own, no inherited files, /dev/null for the
// standard streams; then the program. Reports errno on `report` when exec
// fails. Async-signal-safe calls only.
[[noreturn]] void exec_child(const char* program, char* const* argv, int report)
{
    ::setsid();
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    const int null = ::open("/dev/null", O_RDWR);
    // If /dev/null cannot be opened, the program keeps the standard streams it inherited.
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    ::execv(program, argv);
    // Saved at once, before another call can change errno. The report pipe is still open here
    // because close_range only marked it to close on exec.
    const int error = errno;
    if (report >= 0) {
        ssize_t ignored = ::write(report, &error, sizeof error);
        (void)ignored;
    }
    ::_exit(127);
}

void wait_for(pid_t child, int& status)
{
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// errno sent through the close-on-exec pipe by a child whose exec failed; 0
// when the pipe closed without a word (the exec succeeded).
int exec_error(int report)
{
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    // A successful exec closes the write end, so read returns 0 bytes and the result is 0.
    return got == ssize_t(sizeof error) ? error : 0;
}

// A child forks the grandchild that runs the program and exits at once, so
// nothing is left to reap and nobody waits for the program.
int launch_detached(const std::vector<std::string>& arguments)
{
    // Returns 0 once the program has been executed, else an errno value. A failed pipe or fork is
    // reported as ENOMEM whatever its own errno was.
    const std::string program = find_program(arguments[0]);
    if (program.empty())
        return ENOENT;
    std::vector<std::string> storage;
    const std::vector<char*> argv = argument_vector(arguments, storage);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return ENOMEM;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return ENOMEM;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            exec_child(program.c_str(), argv.data(), report[1]);
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    // The child exits right after its own fork, so this wait is short, and reaping it leaves no
    // zombie.
    int status = 0;
    wait_for(child, status);
    // The grandchild holds the last write end, so this read ends at its exec or with its errno.
    // The parent's own write end has to be closed before this, or the read would never see the end
    // of the pipe.
    const int error = exec_error(report[0]);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ENOMEM;
    return error;
}

void sleep_ms(long milliseconds)
{
    // 1500 ms becomes 1 s and 500000000 ns. An interrupted nanosleep stores the time left in
    // pause, so the next round sleeps only the remainder.
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Returns the program's exit status, or -1 when it could not start, ran out of time or was ended
// by a signal.
int launch_and_wait(const std::vector<std::string>& arguments, int timeout_ms)
{
    const std::string program = find_program(arguments[0]);
    if (program.empty())
        return -1;
    std::vector<std::string> storage;
    const std::vector<char*> argv = argument_vector(arguments, storage);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (child == 0)
        exec_child(program.c_str(), argv.data(), report[1]);
    ::close(report[1]);
    // Blocks only until the exec has succeeded or failed; the time limit starts counting after it.
    const int error = exec_error(report[0]);
    ::close(report[0]);
    int status = 0;
    long waited = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        // waited adds up the requested sleeps, not clock time: 6000 ms allows 600 sleeps of 10 ms.
        // With a limit of 0, a program still running at the first poll is killed. The wait after
        // SIGKILL reaps it.
        if (waited >= timeout_ms) {
            ::kill(child, SIGKILL);
            wait_for(child, status);
            return -1;
        }
        sleep_ms(10);
        waited += 10;
    }
    // A failed exec ends the child with 127, so error is tested first; a program that itself exits
    // with 127 still has that status returned.
    if (error != 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

namespace platform {

// Returns 0 or an errno value; 0 says the program started, not that it did its work. The false
// given to the hook marks a call that does not wait.
int start_program(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return EINVAL;
    if (const ProgramHook hook = installed_hook())
        return hook(arguments, false);
    return launch_detached(arguments);
}

// A hook's result is returned as it is, and the hook is not told the time limit.
int run_program(const std::vector<std::string>& arguments, int timeout_ms)
{
    if (arguments.empty() || arguments[0].empty())
        return -1;
    if (const ProgramHook hook = installed_hook())
        return hook(arguments, true);
    return launch_and_wait(arguments, timeout_ms);
}

ProgramHook set_program_hook(ProgramHook hook)
{
    std::lock_guard<std::mutex> hold(program_hook_lock);
    // After the swap the parameter holds the previous hook, which the caller can keep and put back
    // later.
    std::swap(program_hook, hook);
    return hook;
}

bool open_with_desktop(const std::string& path)
{
    return start_program({"xdg-open", path}) == 0;
}

std::string file_uri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

bool show_in_folder(const std::string& folder, const std::vector<std::string>& files)
{
    if (!files.empty()) {
        // dbus-send separates array items by commas, which file_uri encodes.
        std::string items = "array:string:";
        for (size_t i = 0; i < files.size(); ++i)
            items += (i ? "," : "") + file_uri(files[i]);
        // dbus-send gives up on a reply after 5000 ms, before the 6000 ms limit would kill it. Any
        // result but 0 falls through to opening the folder without selecting files.
        const int status =
            run_program({"dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                         "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1.ShowItems", items, "string:"},
                        6000);
        if (status == 0)
            return true;
    }
    return open_with_desktop(folder);
}

} // namespace platform
