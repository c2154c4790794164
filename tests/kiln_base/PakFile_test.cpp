/*
 * Runs the free file functions along both of their paths: straight to the disk when no pack
 * interface is registered, and through the registered interface otherwise. The disk cases work in
 * a TempDir and check results byte by byte. The forwarding case uses a FakePak, which writes down
 * each call and returns fixed answers, so both the arguments going in and the results coming out
 * can be compared. Interfaces register on construction and leave on destruction, so the lifetime
 * of the fakes decides which path is taken.
 */
#include "kiln/base/PakFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Owns a scratch folder for one test and deletes it with its contents on destruction. The test
// name is part of the folder name, so the tests here do not share one.
class TempDir
{
public:
    TempDir()
    {
        path_ = fs::temp_directory_path() /
                ("pakfile_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps line ends and control bytes as given. The temporary stream is closed
        // at the end of the statement, so the file is complete when its path is returned. A folder
        // within the name must exist already.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return (path_ / name).string();
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Records what reached it; serves a fixed text for every name.
class FakePak : public paklib::PakInterfaceBase
{
public:
    std::vector<std::string> calls;
    // Open hands out the address of this member, so a test can tell that the handle came through
    // unchanged. Close must therefore not delete it.
    paklib::PakOpenFile record;

    paklib::PakOpenFile* Open(const char* name, const char* mode) override
    {
        calls.push_back(std::string("open ") + name + " " + mode);
        return &record;
    }
    int Close(paklib::PakOpenFile*) override { return log("close", 0); }
    int Seek(paklib::PakOpenFile*, int32_t offset, int origin) override
    {
        return log("seek " + std::to_string(offset) + " " + std::to_string(origin), 0);
    }
    int32_t Tell(paklib::PakOpenFile*) override { return log("tell", 7); }
    int Read(void*, int size, int count, paklib::PakOpenFile*) override
    {
        return log("read " + std::to_string(size) + " " + std::to_string(count), 2);
    }
    int ReadChar(paklib::PakOpenFile*) override { return log("getc", 'x'); }
    uint16_t ReadWideChar(paklib::PakOpenFile*) override
    {
        return static_cast<uint16_t>(log("getwc", 0xFFFF));
    }
    int UnreadChar(int c, paklib::PakOpenFile*) override { return log("ungetc", c); }
    char* ReadLine(char*, int, paklib::PakOpenFile*) override { return nullptr; }
    bool AtEnd(paklib::PakOpenFile*) override { return log("eof", 1) != 0; }
    bool Exists(const char* name) override { return log(std::string("exists ") + name, 1) != 0; }
    bool ExistsInArchive(const char*) override { return false; }
    bool ExistsInArchiveIgnoringExtension(const std::string&) override { return false; }
    HANDLE FindFirst(const char* pattern, WIN32_FIND_DATAA*) override
    {
        // Pushed directly because log returns an int and this result is a handle. The number 42
        // only has to be recognisable when it comes back.
        calls.push_back(std::string("find_first ") + pattern);
        return reinterpret_cast<HANDLE>(static_cast<intptr_t>(42));
    }
    bool FindNext(HANDLE, WIN32_FIND_DATAA*) override { return log("find_next", 0) != 0; }
    bool FindEnd(HANDLE) override { return log("find_end", 1) != 0; }

private:
    // Notes the call and passes the given result on, so that an override can record and answer in
    // one expression.
    int log(const std::string& call, int result)
    {
        calls.push_back(call);
        return result;
    }
};

TEST(PakFile, DiskFileWithoutInterface)
{
    // The rest of the test holds only without an interface, since the calls would otherwise go
    // there and not to the disk.
    ASSERT_EQ(Kiln::find_pak_interface(), nullptr);
    TempDir dir;
    std::string path = dir.write("a.bin", std::string("AB\x01\x02z", 5));

    EXPECT_EQ(Kiln::pak_file_open((dir.path() / "missing.bin").string().c_str(), "rb"), nullptr);

    Kiln::PakFileHandle* file = Kiln::pak_file_open(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->entry, nullptr);
    EXPECT_EQ(file->position, 0);
    EXPECT_NE(file->stream, nullptr);

    EXPECT_EQ(Kiln::pak_file_getc(file), 'A');
    // Puts the A back, so the two-byte read that follows starts at the beginning again.
    EXPECT_EQ(Kiln::pak_file_ungetc('A', file), 'A');
    char two[2] = {};
    EXPECT_EQ(Kiln::pak_file_read(two, 2, 1, file), 1);
    EXPECT_EQ(std::string(two, 2), "AB");
    // The bytes 01 02 are joined low byte first.
    EXPECT_EQ(Kiln::pak_file_getwc(file), 0x0201);
    EXPECT_EQ(Kiln::pak_file_tell(file), 4);
    // One byte left: a 16-bit read runs out and says so with 0xFFFF, not -1.
    EXPECT_EQ(Kiln::pak_file_getwc(file), 0xFFFF);
    EXPECT_EQ(Kiln::pak_file_getc(file), -1);
    EXPECT_NE(Kiln::pak_file_eof(file), 0);

    // Two from the end of five bytes is position 3. Two bytes remain there, too few for the one
    // element of four asked for next.
    EXPECT_EQ(Kiln::pak_file_seek(file, -2, SEEK_END), 0);
    EXPECT_EQ(Kiln::pak_file_read(two, 4, 1, file), 0) << "a partial element is not counted";
    EXPECT_EQ(Kiln::pak_file_read(two, 0, 1, file), 0);
    EXPECT_EQ(Kiln::pak_file_close(file), 0);
}

TEST(PakFile, DiskExistsAndSeparators)
{
    TempDir dir;
    fs::create_directories(dir.path() / "sub");
    dir.write("sub/f.xml", "<a/>");
    // The front part has the platform's separators and the tail has backslashes, so one name may
    // mix both kinds.
    std::string backslashed = dir.path().string() + "\\sub\\f.xml";

    EXPECT_TRUE(Kiln::pak_file_exists((dir.path() / "sub").string().c_str())) << "a folder counts";
    EXPECT_TRUE(Kiln::pak_file_exists(backslashed.c_str()));
    EXPECT_FALSE(Kiln::pak_file_exists((dir.path() / "nothing").string().c_str()));

    Kiln::PakFileHandle* file = Kiln::pak_file_open(backslashed.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Kiln::pak_file_getc(file), '<');
    Kiln::pak_file_close(file);

    WIN32_FIND_DATAA data{};
    std::string pattern = dir.path().string() + "\\sub\\*.xml";
    HANDLE find = Kiln::pak_find_first(pattern.c_str(), &data);
    // Stops the test on failure, because the calls below need a valid handle.
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "f.xml");
    // Only f.xml matches, and FindFirst has already reported it.
    EXPECT_FALSE(Kiln::pak_find_next(find, &data));
    EXPECT_TRUE(Kiln::pak_find_close(find));
    pattern = dir.path().string() + "/sub/*.png";
    EXPECT_EQ(Kiln::pak_find_first(pattern.c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST(PakFile, ForwardsToTheRegisteredInterface)
{
    {
        // The inner block ends both lifetimes before the last check. The first fake built takes
        // the registration; the second is turned away, both on construction and when it asks again
        // below.
        FakePak pak;
        FakePak second;
        EXPECT_EQ(Kiln::find_pak_interface(), &pak) << "the first interface stays registered";
        EXPECT_FALSE(Kiln::register_pak_interface(&second));

        Kiln::PakFileHandle* file = Kiln::pak_file_open("xml\\a.xml", "rb");
        // The interface's own record is the handle, with no wrapper around it.
        EXPECT_EQ(file, &pak.record);
        char buffer[8];
        EXPECT_EQ(Kiln::pak_file_read(buffer, 4, 3, file), 2);
        EXPECT_EQ(Kiln::pak_file_getc(file), 'x');
        EXPECT_EQ(Kiln::pak_file_getwc(file), 0xFFFF);
        EXPECT_EQ(Kiln::pak_file_ungetc('q', file), 'q');
        EXPECT_EQ(Kiln::pak_file_seek(file, -4, 2), 0);
        EXPECT_EQ(Kiln::pak_file_tell(file), 7);
        EXPECT_EQ(Kiln::pak_file_eof(file), 1);
        EXPECT_EQ(Kiln::pak_file_close(file), 0);
        EXPECT_TRUE(Kiln::pak_file_exists("nowhere"));
        // The null find data is passed through untouched, which works because the fake does not
        // look at it.
        HANDLE find = Kiln::pak_find_first("data\\*", nullptr);
        EXPECT_EQ(find, reinterpret_cast<HANDLE>(static_cast<intptr_t>(42)));
        EXPECT_FALSE(Kiln::pak_find_next(find, nullptr));
        EXPECT_TRUE(Kiln::pak_find_close(find));

        const std::vector<std::string> expected = {
            "open xml\\a.xml rb", "read 4 3",  "getc",    "getwc", "ungetc",
            "seek -4 2",          "tell",      "eof",     "close", "exists nowhere",
            "find_first data\\*", "find_next", "find_end"};
        // Comparing the whole list also fixes the order and shows that each function reached the
        // interface exactly once.
        EXPECT_EQ(pak.calls, expected);
        EXPECT_TRUE(second.calls.empty());
    }
    EXPECT_EQ(Kiln::find_pak_interface(), nullptr) << "a destroyed interface is never reached";
}

} // namespace
