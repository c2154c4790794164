/*
 * Tests where PathManager places the program, user and product folders, the config file names
 * built on them, and the mapping of a resource path to its language folder. The folders are state
 * of the whole process, fixed at first use, so the environment and set_postfix must come before
 * that. The current language is global as well, and LanguageScope puts it back after each case.
 */
#include "orvel_kiln/PathManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "XmlTestFiles.h"
#include "orvel/Paths.h"
#include "orvel_kiln/CurrentLanguage.h"

namespace {

using namespace orvel::kiln;
using orvel_kiln_test::ScratchDir;

// Works out the program folder apart from PathManager, so that its answer can be checked. The + 1
// keeps the trailing slash; a path without a slash would give an empty string, since npos + 1 is
// 0.
std::string program_folder()
{
    orvel::PathBuffer module;
    orvel::module_path(module);
    std::string path = module.str();
    return path.substr(0, path.find_last_of('/') + 1);
}

class LanguageScope
{
public:
    explicit LanguageScope(const std::string& language) : saved_(current_language())
    {
        set_current_language(language);
    }
    ~LanguageScope() { set_current_language(saved_); }

private:
    std::string saved_;
};

// The folders are worked out once per process, so one test sees them all.
TEST(PathManager, FoldersFixedAtFirstUse)
{
    ScratchDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, because a change to the environment may invalidate the pointer from
    // getenv. Later, old only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.file("appdata").c_str(), 1);
    std::filesystem::create_directories(dir.file("appdata"));

    PathManager::set_postfix("Kestrel41/Product/kestrel41");
    const std::string user = dir.file("appdata") + "/";
    EXPECT_EQ(PathManager::process_path(), program_folder());
    EXPECT_EQ(PathManager::user_path(), user);
    EXPECT_EQ(PathManager::product_path(), user + "Kestrel41/Product/kestrel41/");
    // The test made appdata alone; the folders below it come from PathManager.
    EXPECT_TRUE(std::filesystem::is_directory(user + "Kestrel41/Product/kestrel41"));
    EXPECT_EQ(PathManager::user_file("ws/ws.dat"), user + "Kestrel41/Product/kestrel41/ws/ws.dat");
    EXPECT_EQ(user_config_file(), user + "Kestrel41/Product/kestrel41/config/config_user.cfg.xml");

    // Too late: the folders are fixed.
    PathManager::set_postfix("Other/");
    EXPECT_EQ(PathManager::product_path(), user + "Kestrel41/Product/kestrel41/");
    EXPECT_EQ(PathManager::user_file("a"), user + "Kestrel41/Product/kestrel41/a");

    // The program's config names keep a backslash after the folder, while the user's config file
    // above has forward slashes.
    EXPECT_EQ(application_config_file(), program_folder() + "config\\config.cfg.xml");
    EXPECT_EQ(default_user_config_file(), program_folder() + "config\\config_user.cfg.xml");
    EXPECT_EQ(build_config_file_path("x", "_y", ".z"), program_folder() + "config\\x_y.z");

    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(PathManager, ResourceLocalPath)
{
    PathManager::init();
    const std::string program = PathManager::process_path();
    struct Case
    {
        std::string language;
        std::string path;
        std::string expected;
    };
    // Results are lower case and start at the data folder: a leading "./" or the program folder is
    // cut off, and the language goes in right after "data".
    const Case cases[] = {
        {"en", "data/images/a.png", "data/en/images/a.png"},
        {"de", "DATA/Fonts/A.xml", "data/de/fonts/a.xml"},
        {"de", "./Data/x.png", "data/de/x.png"},
        {"en", program + "Data/Img/B.png", "data/en/img/b.png"},
        // No "data" at all: nothing to localise.
        {"en", "images/a.png", "images/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LanguageScope language(c.language);
        EXPECT_EQ(PathManager::resource_local_path(c.path), c.expected);
    }
}

} // namespace
