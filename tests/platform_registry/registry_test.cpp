/*
 * Runs the registry calls against a store file in a temporary directory, and checks both what the
 * calls return and what is left on disk. The fixture points the process-wide store at a fresh path
 * before a test and away from it afterwards, so a test starts with an empty registry. Two helpers
 * write and read a DWORD through the ordinary create, open, query and close calls. Setting the
 * same path again makes the store read its file anew, which is how the tests play a program
 * restart. The disk side is checked through a second store object, the ".damaged" copy, inode
 * numbers and a directory listing.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time in separate
        // directories.
        root = fs::temp_directory_path() / ("orvel_registry_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(root);
        // The "store" directory is not made here; the first write has to create it.
        file = (root / "store" / "registry.dat").string();
        platform::set_registry_file(file);
    }
    void TearDown() override
    {
        // The store is pointed elsewhere before its directory goes. The error_code overload below
        // keeps a failed removal from throwing.
        platform::set_registry_file(file + ".unused");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Returns the value, 0xDEAD if the key or value could not be read, or 0xBAD if it is not a
    // DWORD. The error code goes out through result when the caller passes one.
    static DWORD read_dword(const char* key, const char* name, LONG* result = nullptr)
    {
        HKEY k = nullptr;
        DWORD value = 0xDEAD, type = 0, size = sizeof value;
        LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k);
        if (r == ERROR_SUCCESS) {
            r = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
            RegCloseKey(k);
            if (r == ERROR_SUCCESS && type != REG_DWORD)
                value = 0xBAD;
        }
        if (result)
            *result = r;
        return value;
    }
    // ASSERT_EQ needs a function returning void, and a failure leaves this helper alone: the
    // calling test goes on.
    static void write_dword(const char* key, const char* name, DWORD value)
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, const_cast<LPSTR>("Key"),
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }

    fs::path root;
    std::string file;
};

TEST_F(Registry, ValuesSurviveARestart)
{
    write_dword("SOFTWARE\\Kestrel41\\Game", "MusicVolume", 45);
    write_dword("SOFTWARE\\Kestrel41\\Game", "InProgress", 1);
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrel41\\Game\\Test3D", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const char error[] = "device lost";
    // 11 is the length of "device lost" without its terminating zero, so the string is stored
    // unterminated.
    ASSERT_EQ(RegSetValueExA(k, "RuntimeError", 0, REG_SZ, reinterpret_cast<const BYTE*>(error), 11),
              ERROR_SUCCESS);
    RegCloseKey(k);
    // Sets the unnamed value of a key that does not exist yet, so the call must create the path.
    // The size of 0 does not shorten the string: it is read back whole below.
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Kestrel41\\CommonParam\\AppPos\\3x4", REG_SZ,
                           "120; 80", 0),
              ERROR_SUCCESS);

    platform::set_registry_file(file); // a new store object reads the file afresh
    EXPECT_EQ(read_dword("SOFTWARE\\Kestrel41\\Game", "MusicVolume"), 45u);
    // The path also ends in a backslash here, which must not make it a different key.
    EXPECT_EQ(read_dword("software\\kestrel41\\game\\", "inprogress"), 1u); // names ignore case
    char text[64];
    DWORD type = 0, size = sizeof text;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrel41\\Game\\Test3D", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    ASSERT_EQ(RegQueryValueExA(k, "RuntimeError", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(text, "device lost"); // terminated although stored without its zero
    LONG length = sizeof text;
    ASSERT_EQ(
        RegQueryValueA(HKEY_CURRENT_USER, "Software\\Kestrel41\\CommonParam\\AppPos\\3x4", text, &length),
        ERROR_SUCCESS);
    EXPECT_STREQ(text, "120; 80");

    // A separate store object reads the file without the registry calls. On disk the root's name
    // is part of the path, and 45 is kept as four little-endian bytes.
    platform::RegistryStore direct(file);
    const platform::RegistryStore::Value* volume =
        direct.find("HKEY_CURRENT_USER\\Software\\Kestrel41\\Game", "musicvolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->data, (std::vector<uint8_t>{45, 0, 0, 0}));
    EXPECT_FALSE(fs::exists(file + ".damaged"));
}

TEST_F(Registry, MissingKeysValuesAndSmallBuffers)
{
    LONG r = 0;
    read_dword("SOFTWARE\\Nobody", "X", &r);
    EXPECT_EQ(r, ERROR_FILE_NOT_FOUND);
    write_dword("SOFTWARE\\Somebody", "X", 7);
    read_dword("SOFTWARE\\Somebody", "Y", &r);
    EXPECT_EQ(r, ERROR_FILE_NOT_FOUND);

    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Somebody", 0, KEY_READ, &k), ERROR_SUCCESS);
    // Two bytes are too few for a DWORD: the query fails but sets size to the 4 bytes needed. A
    // null buffer asks for the size alone and succeeds.
    BYTE small[2];
    DWORD size = sizeof small, type = 0;
    EXPECT_EQ(RegQueryValueExA(k, "X", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "X", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegDeleteValueA(k, "X"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "X"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
    // The variable still holds the old handle value, which must be known as closed both here and
    // in the write that follows.
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(k, "X", 0, REG_DWORD, small, 2), ERROR_INVALID_HANDLE);
    // Other roots are trees of their own.
    read_dword("SOFTWARE\\Somebody", "X", &r);
    HKEY machine = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Somebody", 0, KEY_READ, &machine),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, ADamagedStoreIsLoggedKeptAsideAndIgnored)
{
    write_dword("SOFTWARE\\Kestrel41\\Game", "SfxVolume", 85);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The edits below touch bytes 8 and 9, the middle byte and the last 7, so the file must be
    // longer than that.
    ASSERT_GT(good.size(), 20u);

    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<char> flipped = good, truncated(good.begin(), good.end() - 7), huge_count = good;
    // Changes a single bit in the middle of the file.
    flipped[good.size() / 2] ^= 0x20;
    huge_count[8] = '\xFF'; // key count far beyond the file
    huge_count[9] = '\xFF';
    Case cases[] = {
        {"flipped byte", flipped},
        {"truncated", truncated},
        {"huge count", huge_count},
        {"not a store", std::vector<char>{'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy set aside by the previous case, so that the check below speaks for this
        // one.
        fs::remove(file + ".damaged");
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the store opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(c.bytes.data(), static_cast<long>(c.bytes.size()));
        std::vector<std::string> lines;
        // The hook holds a reference to lines, so the previous hook is put back before lines goes
        // out of scope. It covers both the path change and the first read, whichever of them loads
        // the file.
        platform::LogHook previous =
            platform::set_log_hook([&](const std::string& line) { lines.push_back(line); });
        platform::set_registry_file(file);
        LONG r = 0;
        read_dword("SOFTWARE\\Kestrel41\\Game", "SfxVolume", &r);
        platform::set_log_hook(previous);
        EXPECT_EQ(r, ERROR_FILE_NOT_FOUND);
        // One line for one damaged file: the read must not report it a second time.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("damaged"), std::string::npos);
        EXPECT_NE(lines[0].find(file), std::string::npos);
        EXPECT_TRUE(fs::exists(file + ".damaged"));
        // Writing goes on into a new, sound file.
        write_dword("SOFTWARE\\Kestrel41\\Game", "SfxVolume", 50);
        // Reads from disk again, so that 50 has to come from the new file and not from memory.
        platform::set_registry_file(file);
        EXPECT_EQ(read_dword("SOFTWARE\\Kestrel41\\Game", "SfxVolume"), 50u);
    }
}

// A save that changes nothing leaves the file as it is (the same file, not
// a new one renamed over it); any change, also of the same length, is saved.
TEST_F(Registry, AnUnchangedStoreIsNotWrittenAgain)
{
    write_dword("SOFTWARE\\A", "N", 7);
    // The word struct is needed because a function is also called stat.
    struct stat before
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    write_dword("SOFTWARE\\A", "N", 7);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    write_dword("SOFTWARE\\A", "N", 8);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The new file was written while the old one still existed, so the two cannot have the same
    // inode number.
    EXPECT_NE(after.st_ino, before.st_ino);
    platform::set_registry_file(file); // read afresh
    EXPECT_EQ(read_dword("SOFTWARE\\A", "N"), 8u);
}

TEST_F(Registry, NoTemporaryFileIsLeftBehind)
{
    // The value differs on each turn, so all five writes really save.
    for (DWORD i = 0; i < 5; ++i)
        write_dword("SOFTWARE\\A", "N", i);
    size_t files = 0;
    for (auto& entry : fs::directory_iterator(root / "store")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "registry.dat");
    }
    // The count also catches an empty directory, which the loop above would pass without a check.
    EXPECT_EQ(files, 1u);
}

} // namespace
