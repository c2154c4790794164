#include "windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test and per way of making the file (nameless, and
// named as on a file system without nameless files), removed afterwards.
class ReplacementFile : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        platform::allow_nameless_files(GetParam());
        root = fs::temp_directory_path() / ("orvel_replacement_" + std::to_string(::getpid()) + "_" +
                                            (GetParam() ? "nameless" : "named"));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        platform::allow_nameless_files(true);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return root.string() + "/" + name; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(root))
            found.insert(entry.path().filename().string());
        return found;
    }
    static void put(HANDLE file, const std::string& text)
    {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
        ASSERT_EQ(written, text.size());
        ASSERT_TRUE(FlushFileBuffers(file));
    }

    fs::path root;
};

// The old file stays whole until the commit, which puts the new one in its
// place (found under another spelling too) and leaves no other name behind.
TEST_P(ReplacementFile, ReplacesTheTargetOnlyWhenCommitted)
{
    write("save.bin", "old");
    HANDLE file = platform::create_replacement_file(path("SAVE.BIN").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    put(file, "new bytes");
    EXPECT_EQ(read("save.bin"), "old");
    // Nameless: nothing shows in the folder before the commit.
    const std::set<std::string> while_written =
        GetParam() ? std::set<std::string>{"save.bin"} : std::set<std::string>{"save.bin", "save.bin.tmp"};
    EXPECT_EQ(names(), while_written);
    EXPECT_TRUE(platform::commit_replacement_file(file));
    EXPECT_FALSE(platform::commit_replacement_file(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(read("save.bin"), "new bytes");
    EXPECT_EQ(names(), std::set<std::string>{"save.bin"});

    // A new target, and a temporary left by a stopped save in the way.
    write("fresh.bin.tmp", "stale");
    file = platform::create_replacement_file(path("fresh.bin").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    put(file, "fresh");
    EXPECT_TRUE(platform::commit_replacement_file(file));
    CloseHandle(file);
    EXPECT_EQ(read("fresh.bin"), "fresh");
    EXPECT_EQ(names(), (std::set<std::string>{"fresh.bin", "save.bin"}));
}

// Closed uncommitted, or refused by the target, the file goes and the old
// target stays.
TEST_P(ReplacementFile, AFileNotCommittedLeavesNothingBehind)
{
    write("save.bin", "old");
    HANDLE file = platform::create_replacement_file(path("save.bin").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    put(file, "half");
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(read("save.bin"), "old");
    EXPECT_EQ(names(), std::set<std::string>{"save.bin"});

    // A folder stands in the target's place.
    fs::create_directories(root / "blocked" / "inside");
    file = platform::create_replacement_file(path("blocked").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    put(file, "x");
    EXPECT_FALSE(platform::commit_replacement_file(file));
    CloseHandle(file);
    EXPECT_TRUE(fs::is_directory(root / "blocked" / "inside"));
    EXPECT_EQ(names(), (std::set<std::string>{"blocked", "save.bin"}));

    // A folder in the temporary's place is not taken for a stopped save's
    // leftover: the save fails, by the file or by its commit, and the folder stays.
    write("kept.bin", "old");
    fs::create_directories(root / "kept.bin.tmp" / "inside");
    file = platform::create_replacement_file(path("kept.bin").c_str());
    if (file != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(GetParam());
        put(file, "new");
        EXPECT_FALSE(platform::commit_replacement_file(file));
        CloseHandle(file);
    }
    EXPECT_EQ(read("kept.bin"), "old");
    EXPECT_TRUE(fs::is_directory(root / "kept.bin.tmp" / "inside"));
    if (GetParam()) {
        // Nor is a link, which a nameless file never follows.
        write("elsewhere.bin", "elsewhere");
        fs::create_symlink(root / "elsewhere.bin", root / "linked.bin.tmp");
        file = platform::create_replacement_file(path("linked.bin").c_str());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        put(file, "new");
        EXPECT_FALSE(platform::commit_replacement_file(file));
        CloseHandle(file);
        EXPECT_TRUE(fs::is_symlink(root / "linked.bin.tmp"));
        EXPECT_EQ(read("elsewhere.bin"), "elsewhere");
        EXPECT_FALSE(fs::exists(root / "linked.bin"));
    }

    // A missing folder, and handles that are no replacement files.
    EXPECT_EQ(platform::create_replacement_file(path("none/save.bin").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(platform::create_replacement_file(""), INVALID_HANDLE_VALUE);
    HANDLE plain =
        CreateFileA(path("plain.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform::commit_replacement_file(plain));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(plain);
    EXPECT_FALSE(platform::commit_replacement_file(INVALID_HANDLE_VALUE));
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplacementFile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Nameless" : "Named";
                         });

} // namespace
