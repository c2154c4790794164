/*
 * Checks the command line that GetCommandLineA and GetCommandLineW report, before and after
 * arguments are registered. The comparison runs inside a forked child and only its exit status
 * comes back, so a failure shows the expected line but not the one received.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Runs `check` in a child process, so that the line registered there does
// not leak into other tests; true when the child's checks all passed.
template <class Check> bool command_line_in_child(Check check)
{
    const pid_t child = ::fork();
    // _exit ends the child without running exit handlers or flushing output buffers copied from
    // the parent, so the test program's own shutdown does not happen twice.
    if (child == 0)
        ::_exit(check() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(CommandLine, UnregisteredLineIsTheProgramPathAlone)
{
    EXPECT_TRUE(command_line_in_child([] {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        return std::string(GetCommandLineA()) == path;
    }));
}

TEST(CommandLine, RegisteredArgumentsAreJoinedAndQuotedWhereNeeded)
{
    struct Case
    {
        std::vector<const char*> argv;
        std::string line;
    };
    // An argument is quoted as a whole when it holds a space or is empty; without quotes an empty
    // one would vanish from the line.
    const Case cases[] = {
        {{"/opt/game/sunvale"}, "/opt/game/sunvale"},
        {{"/opt/my game/sunvale", "-play"}, "\"/opt/my game/sunvale\" -play"},
        {{"sunvale", "-record", "-demofile=/tmp/a b.dmo"}, "sunvale -record \"-demofile=/tmp/a b.dmo\""},
        {{"sunvale", "", "-play"}, "sunvale \"\" -play"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(command_line_in_child([&] {
            platform::set_command_line(int(c.argv.size()), c.argv.data());
            const std::wstring wide(c.line.begin(), c.line.end());
            return std::string(GetCommandLineA()) == c.line && std::wstring(GetCommandLineW()) == wide;
        })) << c.line;
    }
}

} // namespace
