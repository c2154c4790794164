// The game resource walkers over a temporary tree of mixed-case names, on
// the disk and packed into an archive: kinds, names and paths, skipped
// files, animation folders, folder lists with their placeholder music, and
// the language folder's extra resources.

#include "game/gui/resources/ResourcesWalker.h"
#include "game/gui/resources/ResourcesWalkerUseLang.h"

#include "kiln/base/PakInterface.h"
#include "pak/PakWriter.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <locale>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ResourcesWalker;
using orvel::kiln_game::ResourcesWalkerUseLang;
using Row = std::tuple<int, std::string, std::string, bool>;

// Flattens the entries into tuples and sorts them, so two walks compare equal whatever order they
// found things in. Repeated entries stay repeated, so a resource listed twice still makes a
// comparison fail.
std::vector<Row> sorted_rows(const std::vector<ResourcesWalker::Entry>& entries)
{
    std::vector<Row> rows;
    for (const ResourcesWalker::Entry& e : entries)
        rows.emplace_back(e.kind, e.name, e.path, e.delay_load);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A path with forward slashes and lower-case letters, to compare names.
std::string lower_name_of(std::string name)
{
    // The separators are unified as well as the letters, so a prefix written with forward slashes
    // also matches names holding backslashes.
    std::replace(name.begin(), name.end(), '\\', '/');
    return orvel::kiln_game::lower_name(name);
}

// Builds the sample tree in a temporary folder and makes that the working folder, since the tests
// name their files relative to it.
class ResourcesWalkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the change of folder below, because TearDown returns here.
        previous = fs::current_path();
        // The process id keeps test processes running at the same time out of each other's trees.
        // A leftover folder of the same name is removed first.
        folder = fs::temp_directory_path() / ("game_walker_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        // Several files are here to be left out: texture_1.png, Thumbs.db, logo_.png beside
        // Logo.jpg, the arial pictures beside Arial.txt, and in Hero everything except Hero.a3d.
        // The skip_me folder goes only when the walk is given its prefix.
        const char* files[] = {
            "Data/GUI/Button.PNG",        "Data/GUI/Button.WAV", "Data/GUI/texture_1.png",
            "Data/GUI/texture_a.png",     "Data/GUI/Thumbs.db",  "Data/GUI/menu_Music.ogg",
            "Data/GUI/click.ogg",         "Data/GUI/Logo.jpg",   "Data/GUI/logo_.png",
            "Data/GUI/Arial.txt",         "Data/GUI/arial.png",  "Data/GUI/_arial.png",
            "Data/GUI/arial_.png",        "Data/GUI/readme.doc", "Data/Hero/Hero.a3d",
            "Data/Hero/hero.png",         "Data/Hero/Sub/x.png", "Data/skip_me/a.png",
            "Data/Lists/theme_music.mp3",
        };
        for (const char* name : files) {
            fs::create_directories(fs::path(name).parent_path());
            test_files::write_file(name, "x");
        }
        // The list gives resources by attribute: the attribute is the name, the value the path.
        // Theme asks for an .ogg where only theme_music.mp3 exists, and Other names music that is
        // not there at all, so both need a path other than the one written.
        test_files::write_file("Data/Lists/common.xml", R"(<root>
<objects Bg="Data/Lists/Back.PNG" Tune="data/lists/x.a3d"/>
<delay_load_objects Big="data/lists/big.jpg"/>
<sounds Step="Data/Lists/Step.WAV" Theme="data/lists/theme_music.ogg" Other="data/lists/new_music"/>
<delay_load_sounds Late="data/lists/late.ogg"/>
</root>)");
    }
    void TearDown() override
    {
        // The working folder is left before it is deleted.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // The rows hold kind, name, path and the delay flag, and serve the disk, packed and split
    // walks alike. Pictures lose their extension in the path. A sound found as a file keeps it, as
    // in data/gui/button.wav, while the listed Step.WAV becomes data/lists/step. Only the two
    // delay_load lists set the flag.
    static std::vector<Row> expected()
    {
        return sorted_rows({
            {1, "gui/button", "data/gui/button", false},
            {4, "gui/button", "data/gui/button.wav", false},
            {1, "gui/texture_a", "data/gui/texture_a", false},
            {5, "gui/menu_music", "data/gui/menu_music.ogg", false},
            {4, "gui/click", "data/gui/click.ogg", false},
            {1, "gui/logo", "data/gui/logo", false},
            {3, "gui/arial", "data/gui/arial.txt", false},
            {0, "gui/readme", "data/gui/readme.doc", false},
            {2, "hero/hero", "data/hero/hero.a3d", false},
            {5, "lists/theme_music", "data/lists/theme_music.mp3", false},
            {1, "lists/bg", "data/lists/back", false},
            {2, "lists/tune", "data/lists/x.a3d", false},
            {1, "lists/big", "data/lists/big", true},
            {4, "lists/step", "data/lists/step", false},
            {5, "lists/theme", "data/lists/theme_music.mp3", false},
            {5, "lists/other", "data/lists/new_music.wav", false},
            {4, "lists/late", "data/lists/late", true},
        });
    }

    fs::path previous;
    fs::path folder;
};

// A case facet that also folds digits to letters, to tell the global
// locale's facet from the plain C folding.
class DigitsFoldCase : public std::ctype<char>
{
protected:
    char do_tolower(char c) const override
    {
        // Digits map onto letters by their value, so '2' becomes 'a' + 2, which is 'c'. Other
        // characters go to the standard facet.
        return c >= '0' && c <= '9' ? char('a' + (c - '0')) : std::ctype<char>::do_tolower(c);
    }
    // The facet folds ranges through a separate virtual function. Without this override a caller
    // folding a whole string at once would miss the digit rule.
    const char* do_tolower(char* begin, const char* end) const override
    {
        for (; begin != end; ++begin)
            *begin = do_tolower(*begin);
        return end;
    }
};

TEST(LowerName, FoldsEveryCharacterAsTheGlobalLocaleDoes)
{
    std::string all;
    // Covers the values 1 to 255, so characters beyond ASCII are compared too.
    for (int c = 1; c < 256; ++c)
        all += char(c);
    // The first round runs under the global locale as it stands, the second under one with the
    // digit facet. A result kept from the first round would fail the second.
    for (const bool odd : {false, true}) {
        // Setting the global locale returns the old one, which is kept for the end of the round.
        // The locale owns the new facet and deletes it.
        const std::locale previous =
            odd ? std::locale::global(std::locale(std::locale::classic(), new DigitsFoldCase))
                : std::locale();
        std::string expected = all;
        for (char& c : expected)
            c = std::tolower(c, std::locale());
        EXPECT_EQ(orvel::kiln_game::lower_name(all), expected);
        EXPECT_EQ(orvel::kiln_game::lower_name("Gui/Logo_2"), odd ? "gui/logo_c" : "gui/logo_2");
        EXPECT_EQ(orvel::kiln_game::lower_name(""), "");
        if (odd)
            std::locale::global(previous);
    }
}

TEST(ResourceKinds, ByExtensionAndName)
{
    using orvel::kiln_game::resource_kind_of;
    // An .ogg or .mp3 is kind 4 unless its name marks it as music, as menu_music.ogg does. The
    // match is on lower-case letters, so a.PNG gives 0, and a dot in a folder's name, as in
    // dir.png/file, does not count as an extension.
    const std::pair<const char*, int> cases[] = {
        {"a.webp", 1}, {"a.ilnk", 1}, {"a.png", 1},     {"a.jpg", 1},        {"a.gif", 1},
        {"a.a3d", 2},  {"a.txt", 3},  {"a.wav", 4},     {"click.ogg", 4},    {"menu_music.ogg", 5},
        {"a.mp3", 4},  {"a.PNG", 0},  {"a.png.old", 0}, {"dir.png/file", 0}, {"noext", 0},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(resource_kind_of(name), kind) << name;
    // Only the last extension is cut, and an empty folder puts no slash in front of the name.
    EXPECT_EQ(orvel::kiln_game::resource_name_of("", "a.b.png"), "a.b");
    EXPECT_EQ(orvel::kiln_game::resource_path_of("r", "f", "a.png", false), "r/f/a");
}

TEST_F(ResourcesWalkerTest, WalksTheDiskWithMixedCaseNames)
{
    ResourcesWalker walker("Data");
    // The skip list is split at semicolons. Its blank parts must match nothing, since a blank
    // prefix would otherwise fit each folder and empty the result.
    walker.walk("", "skip_; ;", "*");
    EXPECT_EQ(sorted_rows(walker.entries), expected());
    // The missing music's silent placeholder is not written beside the
    // program (the sound cache in the player's folder takes it).
    EXPECT_FALSE(fs::exists("Data/Lists/new_music.wav"));

    // A walk of one folder names its resources below the root.
    walker.walk("GUI", "", "*.png");
    // The same walker is used again, so these rows also show that a walk replaces the entries of
    // the one before.
    std::vector<Row> rows = sorted_rows(walker.entries);
    // logo_.png has its base variant, the arial pictures their descriptor.
    EXPECT_EQ(rows, sorted_rows({{1, "gui/button", "data/gui/button", false},
                                 {1, "gui/texture_a", "data/gui/texture_a", false}}));
}

TEST_F(ResourcesWalkerTest, WalksTheSameTreePackedIntoAnArchive)
{
    // The tree is collected while it is still on disk, because the folder is removed before the
    // walk.
    std::vector<paktool::PakWriterEntry> entries = paktool::collect_folder(folder.string());
    paktool::write_pak_file((folder / "main.pak.tmp").string(), paktool::build_pak(entries));
    // With the loose files gone, whatever the walk lists can only come from the archive.
    fs::remove_all("Data");
    fs::rename(folder / "main.pak.tmp", folder / "main.pak");
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive((folder / "main.pak").string()));
    ResourcesWalker walker("Data");
    walker.walk("", "skip_", "*");
    EXPECT_EQ(sorted_rows(walker.entries), expected());
    EXPECT_FALSE(fs::exists("Data")); // nothing was written beside the program
}

// Folders that are not on disk are walked in the archives alone, folders
// that are (in any letter case) on disk as well: a tree whose folders are
// split between an archive and the disk lists what it lists all on disk.
// (A folder in both is walked twice, as the search reports it twice.)
TEST_F(ResourcesWalkerTest, WalksATreeSplitBetweenAnArchiveAndLooseFolders)
{
    // Collected once from the complete tree. Each round below deletes the tree and deals these
    // same entries out anew.
    const std::vector<paktool::PakWriterEntry> entries = paktool::collect_folder(folder.string());
    struct Split
    {
        const char* name;
        const char* loose_folder; // below "Data", kept on disk and left out of the archive
        const char* spelt_on_disk;
    };
    const Split splits[] = {
        {"everything packed", nullptr, nullptr},
        {"an animation folder loose, spelt otherwise", "Hero", "DATA/hero"},
        {"a folder with its list loose", "Lists", "data/LISTS"},
        {"the pictures and fonts loose", "GUI", "Data/gui"},
    };
    const std::vector<Row> whole = expected();
    for (const Split& split : splits) {
        SCOPED_TRACE(split.name);
        // For "Hero" this gives "data/hero/". The closing slash keeps a folder whose name merely
        // starts the same from matching.
        const std::string loose_prefix =
            split.loose_folder ? lower_name_of(std::string("Data/") + split.loose_folder + "/") : "";
        std::vector<paktool::PakWriterEntry> packed;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> loose;
        for (const paktool::PakWriterEntry& entry : entries) {
            const std::string name = lower_name_of(entry.name);
            // An empty prefix would match each name, so the round that packs everything must be
            // caught first; its spelt_on_disk is null and could not be joined to a string.
            if (!loose_prefix.empty() && name.compare(0, loose_prefix.size(), loose_prefix) == 0) {
                std::string on_disk = entry.name;
                std::replace(on_disk.begin(), on_disk.end(), '\\', '/');
                // One less than the prefix length keeps the slash: from "Data/Hero/Sub/x.png"
                // position 9 leaves "/Sub/x.png", which becomes "DATA/hero/Sub/x.png".
                loose.emplace_back(split.spelt_on_disk + on_disk.substr(loose_prefix.size() - 1), entry.data);
            } else {
                packed.push_back(entry);
            }
        }
        paktool::write_pak_file((folder / "main.pak").string(), paktool::build_pak(packed));
        // The original folder goes before the loose files are written, so they exist only under
        // the round's own spelling.
        fs::remove_all("Data");
        for (const auto& [name, bytes] : loose) {
            fs::create_directories(fs::path(name).parent_path());
            test_files::write_file(name, std::string(bytes.begin(), bytes.end()));
        }
        {
            // The inner scope destroys the archive interface before the next round writes main.pak
            // again.
            paklib::PakInterface pak;
            ASSERT_TRUE(pak.MountArchive((folder / "main.pak").string()));
            ResourcesWalker walker("Data");
            walker.walk("", "skip_", "*");
            EXPECT_EQ(sorted_rows(walker.entries), whole);
        }
        // The loose folder may lie under any of three spellings of the top folder, and a leftover
        // would be listed in the next round.
        for (const char* top : {"Data", "DATA", "data"})
            fs::remove_all(top);
    }
}

TEST_F(ResourcesWalkerTest, NothingForAMissingFolderOrABrokenList)
{
    // The list is cut off in the middle of an attribute. It adds nothing, but the music file
    // beside it is still found.
    test_files::write_file("Data/Lists/common.xml", "<root><objects a=");
    ResourcesWalker walker("data");
    walker.walk("lists", "", "*");
    EXPECT_EQ(sorted_rows(walker.entries),
              sorted_rows({{5, "lists/theme_music", "data/lists/theme_music.mp3", false}}));
    walker.walk("nothing/here", "", "*");
    // The earlier result must be gone too, not just left unchanged by the failed walk.
    EXPECT_TRUE(walker.entries.empty());
}

TEST_F(ResourcesWalkerTest, ListNamesCannotWritePlaceholdersOutsideTheDataFolder)
{
    test_files::write_file("Data/Lists/common.xml",
                           R"(<root><sounds a="../../escape_music" b="/tmp/abs_music_)" +
                               std::to_string(::getpid()) + R"("/></root>)");
    ResourcesWalker walker("data");
    walker.walk("lists", "", "*");
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape_music.wav"));
    EXPECT_FALSE(fs::exists("/tmp/abs_music_" + std::to_string(::getpid()) + ".wav"));
}

TEST_F(ResourcesWalkerTest, LanguageFolderAddsItsOwnResources)
{
    // Button.PNG also exists in the base folder, while the other two exist only for the language.
    for (const char* name : {"Lang_DE/GUI/Button.PNG", "Lang_DE/GUI/Only.png", "Lang_DE/GUI/extra.wav"}) {
        fs::create_directories(fs::path(name).parent_path());
        test_files::write_file(name, "x");
    }
    ResourcesWalkerUseLang walker("data/gui", "data", "lang_de");
    walker.walk("", "", "*");
    std::vector<Row> rows = sorted_rows(walker.entries);
    // The path stays below data/gui although the file lies in Lang_DE, so users of the resource
    // need not know which folder it came from.
    EXPECT_NE(std::find(rows.begin(), rows.end(), Row{1, "only", "data/gui/only", false}), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), Row{4, "extra", "data/gui/extra.wav", false}), rows.end());
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [](const Row& r) { return std::get<1>(r) == "button"; }),
        2); // the picture and the sound of the base folder, no third

    // With the language folder equal to the base folder, the extra pass must not list anything a
    // second time.
    ResourcesWalkerUseLang same("data/gui", "data", "data");
    same.walk("", "", "*");
    ResourcesWalker plain("data/gui");
    plain.walk("", "", "*");
    EXPECT_EQ(sorted_rows(same.entries), sorted_rows(plain.entries));
    // The prefix has to end at a separator, so "database" is not taken for "data". The separator
    // itself is kept as written.
    EXPECT_EQ(orvel::kiln_game::replace_folder_prefix("database/x", "data", "de"), "database/x");
    EXPECT_EQ(orvel::kiln_game::replace_folder_prefix("data\\x", "data", "de"), "de\\x");
}

} // namespace
