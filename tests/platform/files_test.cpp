#include "windows.h"

#include "platform/src/folder_listing.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("orvel_platform_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(root / "ro.txt", fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return root.string() + "/" + name; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }

    fs::path root;
};

TEST_F(Files, WriteReadSeekAndSize)
{
    std::string name = path("data.bin");
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[16] = {};
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "world");
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(n, 0u);

    // A seek before the start fails and leaves the position alone.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u);

    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    EXPECT_TRUE(SetEndOfFile(h));
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 5u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));

    // Reopening an existing file for CREATE_ALWAYS reports that it existed.
    h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
}

TEST_F(Files, OpenFailuresCarryWindowsCodes)
{
    struct Case
    {
        std::string name;
        DWORD access;
        DWORD creation;
        DWORD error;
    } cases[] = {
        {path("missing.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {path("nofolder/x.txt"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {root.string(), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {path(""), GENERIC_READ, 99, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        HANDLE h = CreateFileA(c.name.c_str(), c.access, 0, nullptr, c.creation, 0, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    write("once.txt", "x");
    EXPECT_EQ(CreateFileA(path("once.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST_F(Files, BackslashesAndCaseInsensitiveLookup)
{
    fs::create_directories(root / "Data" / "Sub");
    write("Data/Sub/Level.XML", "<x/>");
    std::string spelt = root.string() + "\\data\\SUB\\level.xml";
    EXPECT_EQ(platform::native_path(spelt.c_str()), path("Data/Sub/Level.XML"));
    EXPECT_EQ(GetFileAttributesA(spelt.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    // A missing tail keeps its spelling, so new files are created as named.
    EXPECT_EQ(platform::native_path((root.string() + "\\DATA\\new\\File.txt").c_str()),
              path("Data/new/File.txt"));
    // Cyrillic names in the ANSI code page, folded as well.
    write("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt", "hi"); // "Привет.txt" in UTF-8
    std::string ansi = root.string() + "/\xEF\xD0\xC8\xC2\xC5\xD2.TXT";  // "пРИВЕТ.TXT" in 1251
    HANDLE h = CreateFileA(ansi.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

// A path whose folder exists as spelt looks only its last component up; one
// whose folder differs in case walks every component. Both tell whether the
// result exists, which CreateFileA and MoveFileExA answer from.
TEST_F(Files, ResolvedPathsTellWhetherTheyExist)
{
    fs::create_directories(root / "Data" / "Sub");
    write("Data/Sub/Level.XML", "<x/>");
    write("Data/plain.txt", "p");
    struct Case
    {
        const char* name;
        const char* resolved;
        bool found;
    };
    const Case cases[] = {
        {"Data/plain.txt", "Data/plain.txt", true},          // as spelt
        {"Data/Sub/level.xml", "Data/Sub/Level.XML", true},  // folder as spelt, name folded
        {"Data/Sub/missing.xml", "Data/Sub/missing.xml", false},
        {"data/sub/LEVEL.xml", "Data/Sub/Level.XML", true},  // folders folded too
        {"DATA/Plain.TXT", "Data/plain.txt", true},
        {"data/SUB/missing.xml", "Data/Sub/missing.xml", false},
        {"data/none/level.xml", "Data/none/level.xml", false}, // a folder that matches nothing
        {"Data/Sub/../PLAIN.txt", "Data/Sub/../plain.txt", true},
        {"Data/Sub/", "Data/Sub/", true},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(platform::native_path(path(c.name).c_str(), found), path(c.resolved)) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(platform::native_path(path(c.name).c_str()), path(c.resolved)) << c.name;
    }

    // An existing file under another spelling is reported as existing.
    HANDLE h = CreateFileA(path("Data/Sub/LEVEL.xml").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(h);
    h = CreateFileA(path("Data/Sub/fresh.xml").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(root / "Data" / "Sub" / "fresh.xml"));

    // A rename onto an existing file of another spelling needs the replace flag.
    EXPECT_FALSE(MoveFileExA(path("Data/Sub/fresh.xml").c_str(), path("data/PLAIN.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(path("data/sub/FRESH.xml").c_str(), path("data/PLAIN.txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(fs::exists(root / "Data" / "Sub" / "fresh.xml"));
    EXPECT_TRUE(fs::exists(root / "Data" / "plain.txt"));
    EXPECT_FALSE(MoveFileExA(path("Data/Sub/fresh.xml").c_str(), path("Data/other.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A name missing as spelt is looked for among the folder's entries by its
// folded form: A-Z as a-z (and the Cyrillic capitals as small), the same
// length, nothing else equated; of several matches the smallest name wins.
TEST_F(Files, MissingNamesMatchFolderEntriesByFoldedForm)
{
    for (const char* name : {"Alpha.txt", "ALPHA.TXT", "alpha.txt.bak", "alph.txt", "Beta", "beta_", "x{y", "k@",
                             "\xD0\x9F\xD1\x80\xD0\xB8.txt" /* "При.txt" */, "Za\xD0\x9F" /* "ZaП" */})
        write(name, "x");
    struct Case
    {
        const char* name;
        const char* resolved;
        bool found;
    };
    const Case cases[] = {
        {"alpha.TXT", "ALPHA.TXT", true}, // two match: the smaller name
        {"ALPH.TXT", "alph.txt", true},
        {"BETA", "Beta", true},
        {"bet", "bet", false}, // a shorter name is no match
        {"BETA_X", "BETA_X", false},
        {"ALPHA.TXT.BAK", "alpha.txt.bak", true},
        {"X[Y", "X[Y", false}, // "[" and "{" differ by the case bit but are no letters
        {"K`", "K`", false},
        {"\xEF\xD0\xC8.TXT", "\xD0\x9F\xD1\x80\xD0\xB8.txt", true}, // "пРИ.TXT" in 1251
        {"ZA\xEF", "Za\xD0\x9F", true},                                 // "ZAп" in 1251
        {"za", "za", false},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(platform::native_path(path(c.name).c_str(), found), path(c.resolved)) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// Names in plain ASCII are taken as UTF-8 as they are, names with letters
// of the code page are converted first: either way a name resolves, and is
// found or not, as its UTF-8 form does.
TEST_F(Files, AnsiNamesResolveAsTheirUtf8Forms)
{
    fs::create_directories(root / "Data");
    write("Data/Level.XML", "<x/>");
    write("Data/\xD0\x9F\xD1\x80\xD0\xB8.txt", "hi"); // "При.txt" in UTF-8
    const std::string names[] = {
        "data/level.xml",        "Data/Level.XML", "data\\new.txt",   "Data/\xCF\xF0\xE8.txt",
        "DATA/\xEF\xD0\xC8.TXT", "\xC0/\xFF.txt",  "data/x\x80y.txt", "Data/Level.XML\xE8",
    };
    for (const std::string& name : names) {
        const std::string full = root.string() + "/" + name;
        bool found = false;
        const std::string resolved = platform::native_path(full.c_str(), found);
        EXPECT_EQ(resolved, platform::native_path_utf8(platform::ansi_to_utf8(full))) << name;
        EXPECT_EQ(platform::native_path(full.c_str()), resolved) << name;
        EXPECT_EQ(found, fs::exists(fs::path(resolved))) << name;
    }
    EXPECT_EQ(platform::native_path(nullptr), "");
    EXPECT_EQ(platform::native_path(""), "");
}

// Kept folder listings answer as reading the folder afresh does, while the
// folders change between lookups: names made, removed and renamed, a case
// variant that appears later (and, being smaller, wins), folders that appear.
// Once with listings kept only after their folder has settled (so a fresh
// test folder is read each time), once with every listing kept and each
// changed folder's time set apart, so that the kept listings are used
// whenever a folder is unchanged.
TEST_F(Files, KeptFolderListingsAnswerAsAFreshRead)
{
    struct Step
    {
        const char* make; // a file, or a folder when it ends in "/"
        const char* remove;
        const char* rename_from;
        const char* rename_to;
    };
    const Step steps[] = {
        {"data/sub/file.txt", nullptr, nullptr, nullptr},
        {"data/sub/later.txt", nullptr, nullptr, nullptr},
        {"data/sub/LATER.txt", nullptr, nullptr, nullptr}, // a smaller variant appears
        {nullptr, "data/sub/LATER.txt", nullptr, nullptr},
        {nullptr, nullptr, "data/sub/later.txt", "data/sub/Later.txt"},
        {"Data/", nullptr, nullptr, nullptr}, // a smaller variant of a folder on the way
        {"none/", nullptr, nullptr, nullptr},
        {"empty/X", nullptr, nullptr, nullptr},
        {nullptr, nullptr, "empty/X", "empty/x"},
        {"data/\xD0\x9F\xD1\x80.txt", nullptr, nullptr, nullptr}, // "Пр.txt"
        {nullptr, "data/sub/file.txt", nullptr, nullptr},
        {nullptr, "Data", nullptr, nullptr},
    };
    const char* queries[] = {
        "data/sub/file.txt",
        "DATA/SUB/FILE.TXT",
        "data/sub/Later.TXT",
        "data/sub/LATER.txt",
        "data/none/x.txt",
        "none/x.txt",
        "NONE",
        "NONE/",
        "data/./sub/../SUB/FILE.txt",
        "data/sub/.",
        "DATA/sub/..",
        "data//SUB//file.TXT",
        "plain.txt/x",
        "PLAIN.TXT/x",
        "empty/x",
        "EMPTY/X/y",
        "data/\xD0\xBF\xD0\xA0.TXT" /* "пР.TXT" */,
        "data/\xFF.txt",
        "data/sub/",
        ".",
    };
    struct Cwd
    {
        std::string before = fs::current_path().string();
        ~Cwd() { fs::current_path(before); }
    } cwd;
    fs::current_path(root);

    for (bool keep_all : {false, true}) {
        SCOPED_TRACE(keep_all ? "every listing kept" : "settled listings kept");
        fs::remove_all(root);
        fs::create_directories(root / "data" / "sub");
        fs::create_directories(root / "empty");
        fs::current_path(root);
        write("plain.txt", "p");
        platform::forget_folder_listings();
        platform::keep_unsettled_folder_listings(keep_all);
        int step_number = 0;
        for (const Step& step : steps) {
            ++step_number;
            if (step.make) {
                const std::string name = step.make;
                if (name.back() == '/')
                    fs::create_directories(root / name);
                else
                    write(name, "x");
            }
            if (step.remove)
                fs::remove_all(root / step.remove);
            if (step.rename_from)
                fs::rename(root / step.rename_from, root / step.rename_to);
            if (keep_all) {
                // A time apart for every folder, as a change stamps one.
                const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365) +
                                   std::chrono::seconds(step_number);
                fs::last_write_time(root, stamp);
                for (const auto& entry : fs::recursive_directory_iterator(root))
                    if (entry.is_directory())
                        fs::last_write_time(entry.path(), stamp);
            }
            for (const char* query : queries) {
                for (const std::string& name : {path(query), std::string(query)}) {
                    // Twice: the second lookup meets the listings the first kept.
                    for (int round = 0; round < 2; ++round) {
                        bool kept_found = false;
                        bool read_found = false;
                        const std::string kept =
                            platform::resolve_path(name, kept_found, platform::FolderLookup::kept);
                        const std::string read =
                            platform::resolve_path(name, read_found, platform::FolderLookup::read);
                        EXPECT_EQ(kept, read) << "step " << step_number << ": " << name;
                        EXPECT_EQ(kept_found, read_found) << "step " << step_number << ": " << name;
                    }
                }
            }
        }
    }
    platform::keep_unsettled_folder_listings(false);
    platform::forget_folder_listings();
}

// A kept listing is read again only when its folder's stamp changed; a
// missing folder asked about for many files costs no read at all.
TEST_F(Files, KeptFolderListingsAreReadAgainOnlyAfterAChange)
{
    fs::create_directories(root / "data");
    write("data/Level.xml", "x");
    platform::forget_folder_listings();
    platform::keep_unsettled_folder_listings(true);
    const uint64_t start = platform::folder_listing_reads();
    for (const char* name : {"data/level.xml", "data/LEVEL.XML", "data/other.xml", "DATA/level.xml"})
        platform::native_path(path(name).c_str());
    EXPECT_EQ(platform::folder_listing_reads() - start, 2u) << "the root and data, once each";
    fs::last_write_time(root / "data", fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(platform::native_path(path("data/LEVEL.xml").c_str()), path("data/Level.xml"));
    EXPECT_EQ(platform::folder_listing_reads() - start, 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(platform::native_path(path("none/sub/x.png").c_str()), path("none/sub/x.png"));
    EXPECT_EQ(platform::folder_listing_reads() - start, 3u);
    platform::keep_unsettled_folder_listings(false);
    platform::forget_folder_listings();
}

// More folders than are kept: the kept ones are dropped, answers stay right.
TEST_F(Files, ManyFoldersResolveBeyondWhatIsKept)
{
    platform::keep_unsettled_folder_listings(true);
    for (int i = 0; i < 600; ++i) {
        fs::create_directories(root / ("d" + std::to_string(i)));
        write("d" + std::to_string(i) + "/File.txt", "x");
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; i += 7) {
            const std::string d = "d" + std::to_string(i);
            EXPECT_EQ(platform::native_path(path(d + "/FILE.TXT").c_str()), path(d + "/File.txt"));
        }
    platform::keep_unsettled_folder_listings(false);
    platform::forget_folder_listings();
}

// A name the kept listings show missing gets the error a stat of it gives
// (a missing folder on its way, or only the name missing), without that stat.
TEST_F(Files, MissingNamesGetTheSameErrorsFromKeptListings)
{
    fs::create_directories(root / "Data" / "Sub");
    write("Data/Sub/Level.xml", "x");
    write("plain.txt", "p");
    const char* names[] = {
        "none.txt",          "none/x.txt",      "none/sub/x.txt",  "NONE\\x.txt",     "none/",
        "data/none.txt",     "Data/Sub/no.xml", "data/sub/no.xml", "data/no/x.xml",   "DATA/SUB/LEVEL.XML",
        "plain.txt/x",       "Plain.TXT/x/y",   "data/sub/",       "data/Sub/level.xml/",
    };
    struct Cwd
    {
        std::string before = fs::current_path().string();
        ~Cwd() { fs::current_path(before); }
    } cwd;
    fs::current_path(root);
    for (const char* name : names) {
        for (const std::string& full : {path(name), std::string(name)}) {
            // Plainly: nothing kept, every answer from the disk.
            platform::keep_unsettled_folder_listings(false);
            platform::forget_folder_listings();
            SetLastError(0);
            const DWORD plain = GetFileAttributesA(full.c_str());
            const DWORD plain_error = GetLastError();
            WIN32_FILE_ATTRIBUTE_DATA data;
            SetLastError(0);
            const BOOL plain_ex = GetFileAttributesExA(full.c_str(), GetFileExInfoStandard, &data);
            const DWORD plain_ex_error = GetLastError();
            // From listings kept by a first round.
            platform::keep_unsettled_folder_listings(true);
            for (int round = 0; round < 2; ++round) {
                SetLastError(0);
                EXPECT_EQ(GetFileAttributesA(full.c_str()), plain) << full;
                EXPECT_EQ(GetLastError(), plain_error) << full;
                SetLastError(0);
                EXPECT_EQ(GetFileAttributesExA(full.c_str(), GetFileExInfoStandard, &data), plain_ex) << full;
                EXPECT_EQ(GetLastError(), plain_ex_error) << full;
            }
        }
    }
    platform::keep_unsettled_folder_listings(false);
    platform::forget_folder_listings();
}

// Resource loader threads look names up at once: they share the kept
// listings, which are read, replaced and dropped under them.
TEST_F(Files, ThreadsShareKeptFolderListings)
{
    platform::keep_unsettled_folder_listings(true);
    for (int i = 0; i < 40; ++i) {
        fs::create_directories(root / ("d" + std::to_string(i)));
        write("d" + std::to_string(i) + "/Name.txt", "x");
    }
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                const std::string d = "d" + std::to_string((round * 7 + t) % 40);
                if (platform::native_path(path(d + "/NAME.TXT").c_str()) != path(d + "/Name.txt"))
                    ++wrong[t];
                if (t == 0 && round % 10 == 0)
                    platform::forget_folder_listings();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    platform::keep_unsettled_folder_listings(false);
    platform::forget_folder_listings();
}

TEST_F(Files, AttributesDeleteMoveAndFolders)
{
    EXPECT_EQ(GetFileAttributesA(root.string().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA(path("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    write("ro.txt", "r");
    EXPECT_TRUE(SetFileAttributesA(path("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(path("ro.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteFileA(path("ro.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(SetFileAttributesA(path("ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA(path("ro.txt").c_str()));
    EXPECT_FALSE(DeleteFileA(path("ro.txt").c_str()));

    write("a.txt", "a");
    write("b.txt", "b");
    EXPECT_FALSE(MoveFileA(path("a.txt").c_str(), path("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(path("a.txt").c_str(), path("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    std::string text;
    std::ifstream(path("b.txt")) >> text;
    EXPECT_EQ(text, "a");

    // A hard link keeps the contents it named when the first name is
    // replaced by a rename.
    EXPECT_TRUE(CreateHardLinkA(path("b.bak").c_str(), path("b.txt").c_str(), nullptr));
    EXPECT_FALSE(CreateHardLinkA(path("b.bak").c_str(), path("b.txt").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateHardLinkA(path("c.bak").c_str(), path("none").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    write("new.txt", "n");
    EXPECT_TRUE(MoveFileExA(path("new.txt").c_str(), path("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    std::ifstream(path("b.bak")) >> text;
    EXPECT_EQ(text, "a");
    std::ifstream(path("b.txt")) >> text;
    EXPECT_EQ(text, "n");
    EXPECT_TRUE(DeleteFileA(path("b.bak").c_str()));

    EXPECT_TRUE(CreateDirectoryA(path("d").c_str(), nullptr));
    EXPECT_FALSE(CreateHardLinkA(path("d.link").c_str(), path("d").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(path("d").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    write("d/f", "f");
    EXPECT_FALSE(RemoveDirectoryA(path("d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFileA(path("D\\F").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(path("d").c_str()));

    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(path("b.txt").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 1u);
    // After 2001 in file-time units.
    EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01C00000u);
}

// A file open without write sharing, for reading or for writing (a running
// program's log), can be neither opened for writing again, renamed nor
// deleted until its handle is closed, as on Windows; a writer that shares
// writing holds nothing.
TEST_F(Files, AFileHeldWithoutWriteSharingCannotBeWrittenMovedOrDeleted)
{
    struct Case
    {
        const char* what;
        DWORD access;
        DWORD share;
        bool holds;
    };
    const Case cases[] = {
        {"a writer sharing reading only", GENERIC_WRITE, FILE_SHARE_READ, true},
        {"a writer sharing nothing", GENERIC_WRITE, 0, true},
        {"a reader sharing reading only", GENERIC_READ, FILE_SHARE_READ, true},
        {"a writer sharing writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("held.log", "running");
        HANDLE held = CreateFileA(path("held.log").c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        HANDLE second = CreateFileA(path("held.log").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(second == INVALID_HANDLE_VALUE, c.holds);
        if (second != INVALID_HANDLE_VALUE)
            CloseHandle(second);
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (c.holds) {
            EXPECT_FALSE(MoveFileA(path("held.log").c_str(), path("held.prev.log").c_str()));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            EXPECT_FALSE(DeleteFileA(path("held.log").c_str()));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            EXPECT_EQ(fs::file_size(path("held.log")), 7u) << "nothing truncated";
        }
        EXPECT_TRUE(CloseHandle(held));
        EXPECT_TRUE(MoveFileA(path("held.log").c_str(), path("held.prev.log").c_str()));
        EXPECT_TRUE(DeleteFileA(path("held.prev.log").c_str()));
    }
}

TEST_F(Files, FindFirstFileMatchesWildcardsInOrder)
{
    for (const char* name : {"b.png", "A.PNG", "c.txt", "noext"})
        write(name, "x");
    fs::create_directories(root / "folder");
    auto list = [&](const std::string& pattern) {
        std::string names;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA(path(pattern).c_str(), &d);
        if (h == INVALID_HANDLE_VALUE)
            return std::string("<none>");
        do {
            names += d.cFileName;
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                names += "/";
            names += " ";
        } while (FindNextFileA(h, &d));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    EXPECT_EQ(list("*.png"), "A.PNG b.png ");
    EXPECT_EQ(list("*.*"), "./ ../ A.PNG b.png c.txt folder/ noext ");
    EXPECT_EQ(list("noext.*"), "noext ");
    EXPECT_EQ(list("?.TXT"), "c.txt ");
    EXPECT_EQ(list("*.bmp"), "<none>");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    WIN32_FIND_DATAA d;
    EXPECT_EQ(FindFirstFileA(path("nowhere/*.*").c_str(), &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(Module, ExecutableAndFolders)
{
    char name[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, name, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_NE(std::string(name, n).find("test_platform"), std::string::npos);
    char small[4];
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), small, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(name, 3));

    char temp[MAX_PATH];
    DWORD t = GetTempPathA(MAX_PATH, temp);
    ASSERT_GT(t, 0u);
    EXPECT_EQ(temp[t - 1], '/');

    std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    fs::path xdg = fs::temp_directory_path() / ("orvel_xdg_" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    char folder[MAX_PATH];
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE));
    EXPECT_EQ(std::string(folder), xdg.string());
    EXPECT_TRUE(fs::is_directory(xdg));
    fs::remove_all(xdg);
    if (saved.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

} // namespace

namespace {

// Sets an environment variable for one scope (unset when `value` is null)
// and puts the old one back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        had_ = std::getenv(name) != nullptr;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// A folder named in letters the code page lacks: the narrow path the
// platform gives for it, from each call that gives paths, names that same
// folder in every call that takes one.
TEST_F(Files, FoldersNamedBeyondTheCodePageKeepTheirNames)
{
    const std::string home = root.string() + "/Jos\xC3\xA9 \xC3\x91" "and\xC3\xBA \xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0 "
                                             "\xE5\xB1\xB1\xE7\x94\xB0";
    fs::create_directories(home);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv user_home("HOME", home.c_str());
    char folder[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA | CSIDL_FLAG_CREATE, FALSE));
    EXPECT_TRUE(fs::is_directory(home + "/.local/share"));
    const std::string file = std::string(folder) + "\\game.sav";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(home + "/.local/share/game.sav"));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root), fs::directory_iterator()),
              std::vector<fs::path>{fs::path(home)})
        << "nothing beside the home";

    // Found names, the wide form and its short form name the same folder.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((root.string() + "/J*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    const DWORD attributes = GetFileAttributesA((root.string() + "/" + found.cFileName + "/.local").c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << found.cFileName;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    wchar_t wide[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, wide, CSIDL_APPDATA, FALSE));
    wchar_t short_form[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(wide, short_form, MAX_PATH);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
    char narrow[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, short_form, -1, narrow, MAX_PATH, nullptr, nullptr);
    EXPECT_STREQ(narrow, folder);
    EXPECT_EQ(GetShortPathNameW(wide, short_form, 4), n + 1) << "the size it needs";
}

// Without HOME (a service's account, a start with an empty environment)
// the home is the account's in the password database.
TEST(Module, WithoutHomeTheAccountsHomeIsTaken)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->pw_dir, nullptr);
    const std::string expected = std::string(entry->pw_dir);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    char folder[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(platform::ansi_to_utf8(folder), expected);
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, FALSE) || !fs::exists(expected + "/.local/share"));
    if (fs::exists(expected + "/.local/share"))
        EXPECT_EQ(platform::ansi_to_utf8(folder), expected + "/.local/share");
}

} // namespace
