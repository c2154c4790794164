/*
 * Checks the path helpers against literal expected strings and against real folders under the
 * system's temporary directory, then the result code text and the printf-style formatters. The
 * string tests need no setup, while the folder tree test builds its own tree, deletes it and
 * clears up what lies outside it. The application data folder is process-wide state set through
 * one call and read through another, so its test depends on the order of its calls.
 */
#include "kiln/base/PathUtils.h"
#include "kiln/base/StringFunctions.h"
#include "kiln/base/TextFormat.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

TEST(PathUtils, NamesAndFolders)
{
    EXPECT_EQ(Kiln::FileNameOf("images/bg.png", true), "bg");
    EXPECT_EQ(Kiln::FileNameOf("images\\bg.png"), "bg.png");
    EXPECT_EQ(Kiln::FileNameOf("bg", true), "bg");
    EXPECT_EQ(Kiln::FileNameOf("a.b/c", true), "c");
    EXPECT_EQ(Kiln::FolderOf("images/bg.png", false), "images");
    EXPECT_EQ(Kiln::FolderOf("images/bg.png", true), "images/");
    EXPECT_EQ(Kiln::FolderOf("bg", true), "");
    // Just one separator goes per call: "a/b//" keeps its first slash.
    EXPECT_EQ(Kiln::WithoutTrailingSeparator("a/b//"), "a/b/");
    EXPECT_EQ(Kiln::WithoutTrailingSeparator("a"), "a");
    EXPECT_EQ(Kiln::Trimmed(" \t a b \r\n"), "a b");
    EXPECT_EQ(Kiln::Trimmed("  "), "");
}

TEST(PathUtils, ResolvePathTable)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* expected;
    };
    // A ".." takes away one folder of the base: "../../../a" on "x/y/" uses up y and x, and the
    // third ".." stays in "../a". A leading slash keeps just the drive of the base, a path with
    // its own drive ignores the base, and the root has no parent, so ".." on "/" remains "/".
    const Case cases[] = {
        {"../b/c.png", "x/y/", "x/b/c.png"},
        {"/a.png", "c:/x", "c:/a.png"},
        {"d:/a.png", "anything", "d:/a.png"},
        {"./a.png", "x\\y", "x\\y\\a.png"},
        {"a/b.png", "x/y", "x/y/a/b.png"},
        {"../../q", "../", "../../../q"},
        {"../../../a", "x/y/", "../a"},
        {"..", "/", "/"},
        {"f.txt", "", "f.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiln::ResolvePath(c.path, c.base), c.expected) << c.path << " against " << c.base;
}

TEST(PathUtils, FullPathUsesTheCurrentFolder)
{
    std::string current = Kiln::CurrentFolder();
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(Kiln::GetFullPath("sub/x.txt"), current + "/sub/x.txt");
    EXPECT_EQ(Kiln::GetFullPath("c:/x.txt"), "c:/x.txt");
}

TEST(PathUtils, MakeAndDeleteFolderTree)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() /
                    ("kiln_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A tree left behind by an interrupted run would make the checks below pass or fail for the
    // wrong reason.
    fs::remove_all(root);
    // Both kinds of separator in one path must each start a new folder level.
    std::string deep = root.string() + "\\one\\two/three";
    Kiln::MakeFolders(deep);
    ASSERT_TRUE(fs::is_directory(root / "one" / "two" / "three"));
    std::ofstream(root / "one" / "f.txt") << "x";
    std::ofstream(root / "one" / "two" / "g.txt") << "y";

    // A link to a folder outside is removed, not followed.
    fs::path outside = fs::temp_directory_path() / "kiln_paths_outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "z";
    fs::create_directory_symlink(outside, root / "one" / "link");

    EXPECT_TRUE(Kiln::DeleteFolderTree(root.string()));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    fs::remove_all(outside);
    // The root is already gone here, and deleting a missing folder reports false.
    EXPECT_FALSE(Kiln::DeleteFolderTree(root.string()));
}

TEST(PathUtils, AppDataFolderGetsASeparator)
{
    // Holds only while nothing in the process has set the folder yet.
    EXPECT_EQ(Kiln::AppDataFolderPath(), "");
    Kiln::UseAppDataFolder("/home/x/data");
    EXPECT_EQ(Kiln::AppDataFolderPath(), "/home/x/data\\");
    Kiln::UseAppDataFolder("/home/x/data/");
    EXPECT_EQ(Kiln::AppDataFolderPath(), "/home/x/data/");
}

TEST(PathUtils, ResultCodeText)
{
    // The code has its top bit set, so it goes through int32_t to become negative; a 64-bit long
    // would otherwise hold a positive number.
    EXPECT_EQ(Kiln::ResultCodeText(static_cast<long>(static_cast<int32_t>(0x88760868u))),
              "D3DERR_DEVICELOST");
    EXPECT_EQ(Kiln::ResultCodeText(0x12345), "0x00012345");
}

TEST(TextFormat, LongResultsAreKeptWhole)
{
    std::string long500(500, 'a');
    EXPECT_EQ(Kiln::format_string("%s", long500.c_str()), long500);
    EXPECT_EQ(Kiln::format_string("%d-%s", 42, "x"), "42-x");
    std::wstring wide500(500, L'b');
    EXPECT_EQ(Kiln::format_wide_string(L"%s", wide500.c_str()), wide500);
    // In the wide format %S takes a narrow string and %c a wide character, as in the Windows
    // runtime.
    EXPECT_EQ(Kiln::format_wide_string(L"%d %S %c %%", 7, "narrow", L'w'), L"7 narrow w %");
}

} // namespace
