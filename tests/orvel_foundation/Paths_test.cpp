/*
 * Exercises the path and folder helpers, from cutting a path string apart to moving files,
 * building folder trees, searching by pattern and finding the user's data folder. Splitting works
 * on strings alone; the other tests act inside the fixture's temporary folder, mostly comparing
 * the helpers' answers with what std::filesystem sees there. Inputs often mix both kinds of slash,
 * because the helpers must take either as a separator.
 */
#include "orvel/Folders.h"
#include "orvel/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "CoreTemp.h"

namespace {

namespace fs = std::filesystem;
using core_test::write_file;

class PathHelpers : public core_test::TempFolder
{
};

TEST(SplitPath, FolderNameAndExtension)
{
    // The folder runs up to the last separator and drops it; the extension starts at the last dot
    // after that and keeps it. So "saves/slot.1.sav" gives "saves", "slot.1" and ".sav", while the
    // dot in "my.folder/file" belongs to the folder and yields no extension.
    struct Case
    {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"data\\levels/intro.xml", "data\\levels", "intro", ".xml"},
        {"readme", "", "readme", ""},
        {".hidden", "", "", ".hidden"},
        {"saves/slot.1.sav", "saves", "slot.1", ".sav"},
        {"my.folder/file", "my.folder", "file", ""},
        {"folder/", "folder", "", ""},
        {"/abs.log", "", "abs", ".log"},
    };
    for (const Case& c : cases) {
        orvel::CharRange folder, name, extension;
        std::string path = c.path;
        orvel::split_path({path.data(), path.data() + path.size()}, folder, name, extension);
        EXPECT_EQ(folder.str(), c.folder) << c.path;
        EXPECT_EQ(name.str(), c.name) << c.path;
        EXPECT_EQ(extension.str(), c.extension) << c.path;
        // An absent extension is a null range, which str() alone cannot tell from an empty one.
        if (!*c.extension) {
            EXPECT_EQ(extension.begin, nullptr) << c.path;
        }
    }
    orvel::CharRange folder, name, extension;
    std::string plain = "plain";
    orvel::split_path({plain.data(), plain.data() + plain.size()}, folder, name, extension);
    EXPECT_EQ(folder.begin, nullptr);
}

TEST_F(PathHelpers, FileChores)
{
    write_file(root / "a.txt", "a");
    EXPECT_TRUE(orvel::file_exists(path("a.txt").c_str()));
    EXPECT_TRUE(orvel::file_exists(root.string().c_str()));
    EXPECT_FALSE(orvel::file_exists(path("b.txt").c_str()));
    // Zero means the file is missing.
    EXPECT_EQ(orvel::file_write_time(path("b.txt").c_str()), 0u);
    EXPECT_GT(orvel::file_write_time(path("a.txt").c_str()), 0u);

    // Moving into folders that do not exist yet creates them.
    std::string target = path("new\\deeper/a.txt");
    EXPECT_TRUE(orvel::move_file(path("a.txt").c_str(), target.c_str()));
    // The backslash in the target acted as a separator: "new" and "deeper" are two folders, not
    // one oddly named file.
    EXPECT_TRUE(fs::exists(root / "new" / "deeper" / "a.txt"));
    EXPECT_TRUE(orvel::delete_file(target.c_str()));
    EXPECT_FALSE(orvel::delete_file(target.c_str()));

    orvel::PathBuffer module;
    EXPECT_EQ(orvel::module_path(module), module.length);
    // Ties the test to the name of its executable; renaming the binary means changing this text.
    EXPECT_NE(module.str().find("test_orvel_foundation"), std::string::npos);
    orvel::PathBuffer temp;
    size_t n = orvel::temp_path(temp);
    EXPECT_EQ(n, temp.length);
    // The closing slash lets callers append a file name directly.
    EXPECT_EQ(temp.str().back(), '/');
}

TEST_F(PathHelpers, CreateAndRemoveFolderTrees)
{
    // What follows the last separator is taken as a file name and not created, so a path meant
    // wholly as folders has to end in a slash.
    EXPECT_TRUE(orvel::create_directories(path("one/two\\three/file.txt")));
    EXPECT_TRUE(fs::is_directory(root / "one" / "two" / "three"));
    EXPECT_FALSE(fs::exists(root / "one" / "two" / "three" / "file.txt"));
    // Parts are made in order: "four" exists before ".." steps back out of it, so both "four" and
    // "five" remain.
    EXPECT_TRUE(orvel::create_directories(path("one/./four/../five/")));
    EXPECT_TRUE(fs::is_directory(root / "one" / "four"));
    EXPECT_TRUE(fs::is_directory(root / "one" / "five"));
    // Without a separator there is no folder to make, which counts as success.
    EXPECT_TRUE(orvel::create_directories("relative-name-only.txt"));
    write_file(root / "blocker", "x");
    EXPECT_FALSE(orvel::create_directories(path("blocker/sub/file")));

    write_file(root / "one" / "two" / "ro.txt", "r");
    // A read-only file must not stop the removal of the tree around it.
    fs::permissions(root / "one" / "two" / "ro.txt", fs::perms::owner_read);
    write_file(root / "one" / "top.txt", "t");
    EXPECT_TRUE(orvel::remove_directory_tree(path("one/")));
    EXPECT_FALSE(fs::exists(root / "one"));
    EXPECT_FALSE(orvel::remove_directory_tree(path("one")));
}

TEST_F(PathHelpers, FileFinderYieldsWantedKindsWithFolderPrefix)
{
    fs::create_directories(root / "sub");
    write_file(root / "x.png", "");
    write_file(root / "y.PNG", "");
    write_file(root / "z.txt", "");
    // Collects into a set because a folder's entries come in no fixed order.
    auto found = [&](const std::string& pattern, int kinds) {
        std::set<std::string> names;
        orvel::FileFinder finder(pattern, kinds);
        for (const std::string& name : finder)
            names.insert(name);
        return names;
    };
    std::string prefix = root.string() + "/";
    // Matching ignores case, yet each name comes back in its own spelling.
    EXPECT_EQ(found(prefix + "*.png", orvel::FileFinder::files),
              (std::set<std::string>{prefix + "x.png", prefix + "y.PNG"}));
    // "." and ".." are reported as folders too, so a caller that descends must skip them.
    EXPECT_EQ(found(prefix + "*", orvel::FileFinder::folders),
              (std::set<std::string>{prefix + ".", prefix + "..", prefix + "sub"}));
    EXPECT_EQ(found(prefix + "z.*", orvel::FileFinder::files), (std::set<std::string>{prefix + "z.txt"}));
    EXPECT_TRUE(found(prefix + "*.bmp", 3).empty());
    orvel::FileFinder none(prefix + "z.*", orvel::FileFinder::folders);
    EXPECT_TRUE(none.begin() == none.end());
}

TEST_F(PathHelpers, ApplicationDataFolderIsTheUserDataFolder)
{
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv gave; afterwards the pointer only
    // tells an unset variable from an empty one.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    orvel::PathBuffer app_data;
    orvel::application_data_path(app_data);
    EXPECT_EQ(app_data.str(), root.string());
    // A missing folder is made, so that every run keeps the player's files
    // in the same place.
    ::setenv("XDG_DATA_HOME", path("missing").c_str(), 1);
    orvel::application_data_path(app_data);
    EXPECT_EQ(app_data.str(), fs::path(path("missing")).string());
    EXPECT_TRUE(fs::is_directory(path("missing")));
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
