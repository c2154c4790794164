/*
 * Named mutexes serve here as a single-instance guard: the first creator of a name gets
 * ERROR_SUCCESS, while a later one still gets a handle but finds ERROR_ALREADY_EXISTS. The last
 * error, not the handle, tells them apart, so it is read straight after each create. The fixture
 * points XDG_RUNTIME_DIR at a folder named after the process id, which keeps lock files away from
 * the user's own.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Instance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? old : "";
        // Keeps an unset variable apart from an empty one, as both leave `saved` empty.
        had = old != nullptr;
        root = fs::temp_directory_path() / ("orvel_instance_" + std::to_string(::getpid()));
        fs::create_directories(root);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (had)
            ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        // With an error_code, a failed removal does not throw out of the teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    std::string saved;
    bool had = false;
};

TEST_F(Instance, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    HANDLE first = CreateMutexW(nullptr, TRUE, L"ProductMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE second = CreateMutexW(nullptr, TRUE, L"ProductMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Closing the refused handle must not end the first one's hold, which the child process tests
    // next.
    CloseHandle(second);

    // Another process is refused as well.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child inherits the folder and answers by exit status, as its own expectations would not
    // reach the parent.
    if (child == 0) {
        HANDLE other = CreateMutexA(nullptr, TRUE, "ProductMutex");
        ::_exit(other && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    HANDLE unrelated = CreateMutexW(nullptr, TRUE, L"OtherProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(unrelated);

    EXPECT_TRUE(ReleaseMutex(first));
    ASSERT_TRUE(CloseHandle(first));
    HANDLE again = CreateMutexW(nullptr, TRUE, L"ProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(again);
}

TEST_F(Instance, NamesStayInsideTheLockFolder)
{
    HANDLE m = CreateMutexW(nullptr, TRUE, L"../../escape/\x0436 name");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    size_t count = 0;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // Only files under root are seen, so a lock that escaped would leave the count at 0.
            ++count;
            EXPECT_EQ(entry.path().parent_path(), root / "orvel-locks");
        }
    }
    EXPECT_EQ(count, 1u);
    CloseHandle(m);
    HANDLE unnamed = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_NE(unnamed, nullptr);
    CloseHandle(unnamed);
}

} // namespace
