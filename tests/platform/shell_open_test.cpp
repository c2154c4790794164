// The shell's "open" verb: only web addresses are accepted, the hook stands
// in for the opener, and the real opener gets the address as one argument.

#include "windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// ShellExecute gives its status in the form of an instance handle; read as a number, above 32
// means success and 32 or less is an error code.
INT_PTR code_of(HINSTANCE result)
{
    return reinterpret_cast<INT_PTR>(result);
}

// The hook is a lambda holding this fixture's address, so TearDown must put the previous one back
// before the fixture is destroyed. It notes each address it is handed and replies with the current
// answer.
struct ShellOpen : ::testing::Test
{
    void SetUp() override
    {
        previous = platform::set_shell_open_hook([this](const std::string& address) {
            opened.push_back(address);
            return answer;
        });
    }
    void TearDown() override { platform::set_shell_open_hook(previous); }

    platform::ShellOpenHook previous;
    std::vector<std::string> opened;
    // Read at the moment of each call, so a test can turn it to false midway and make the next
    // open fail.
    bool answer = true;
};

TEST_F(ShellOpen, OnlyWebAddressesReachTheOpener)
{
    struct Case
    {
        const char* verb;
        const char* address;
        INT_PTR failure; // 0: accepted
    };
    // The rows pin these rules: the scheme matches in either case, a null verb counts as "open",
    // and spaces or shell signs are no reason to refuse. Text before the scheme, a line break or a
    // bare "http:" is refused. A verb other than "open" gives its own error even with a good
    // address.
    const Case cases[] = {
        {"open", "http://example.test/", 0},
        {nullptr, "HTTPS://example.test/a b;c&d", 0},
        {"OPEN", "https://example.test/?q=$(id)", 0},
        {"open", "file:///etc/passwd", SE_ERR_ACCESSDENIED},
        {"open", "/usr/bin/xterm", SE_ERR_ACCESSDENIED},
        {"open", "javascript:alert(1)", SE_ERR_ACCESSDENIED},
        {"open", "ftp://example.test/", SE_ERR_ACCESSDENIED},
        {"open", "-e http://example.test/", SE_ERR_ACCESSDENIED},
        {"open", "http://example.test/\nrm", SE_ERR_ACCESSDENIED},
        {"open", "http:", SE_ERR_ACCESSDENIED},
        {"open", "", SE_ERR_ACCESSDENIED},
        {"print", "http://example.test/", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The list is shared by all rows; an address left from an accepted row would fail the next
        // refused one.
        opened.clear();
        const INT_PTR result = code_of(ShellExecuteA(nullptr, c.verb, c.address, nullptr, nullptr, SW_SHOWNORMAL));
        if (c.failure == 0) {
            EXPECT_GT(result, 32);
            // One entry, equal byte for byte: the upper-case scheme, the space and the semicolon
            // of the second row must arrive unchanged.
            EXPECT_EQ(opened, std::vector<std::string>{c.address});
        } else {
            EXPECT_EQ(result, c.failure);
            EXPECT_TRUE(opened.empty());
        }
    }
    // A null address counts as a missing file, while the empty one in the table is denied.
    EXPECT_EQ(code_of(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
}

TEST_F(ShellOpen, WideAddressesArriveAsUtf8AndAFailedOpenIsReported)
{
    EXPECT_GT(code_of(ShellExecuteW(nullptr, L"open", L"https://example.test/\u0436", nullptr, nullptr, 1)), 32);
    // U+0436 becomes the two bytes D0 B6.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/\xd0\xb6"});
    EXPECT_EQ(code_of(ShellExecuteW(nullptr, L"open", L"file:///tmp", nullptr, nullptr, 1)), SE_ERR_ACCESSDENIED);
    answer = false;
    EXPECT_LE(code_of(ShellExecuteW(nullptr, nullptr, L"http://example.test/", nullptr, nullptr, 1)), 32);
}

// The real launch, with a stand-in opener on PATH that writes down its
// arguments: no browser opens, and the address must arrive unsplit and
// uninterpreted.
TEST(ShellOpenLaunch, TheOpenerGetsTheAddressAsOneArgument)
{
    const auto folder = std::filesystem::temp_directory_path() / ("shell_open_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto opener = folder / "xdg-open";
    const auto record = folder / "got";
    {
        std::ofstream script(opener);
        // Writes the argument count, then each argument, with a bar after each: a single argument
        // "u" gives "1|u|". The text goes to a .part file that is then renamed, so the wait below
        // never finds a half-written record.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << record.string() << ".part\"\nmv \""
               << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer from getenv. The old value also stays
    // behind the folder on the new PATH, where the script finds mv.
    const std::string saved = old ? old : "";
    ::setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);

    const std::string address = "https://example.test/a b;touch x&`id`$(id)";
    const INT_PTR result = code_of(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1));
    EXPECT_GT(result, 32);
    // The opener runs on its own; wait for its record, with an upper bound.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "1|" + address + "|");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));

    // Without an opener anywhere on PATH the shell reports the missing file.
    ::setenv("PATH", folder.string().c_str(), 1);
    // PATH now names this folder alone, so removing the script leaves no opener to find.
    std::filesystem::remove(opener);
    EXPECT_EQ(code_of(ShellExecuteA(nullptr, "open", "http://example.test/", nullptr, nullptr, 1)), SE_ERR_FNF);
    ::setenv("PATH", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
