/*
 * Builds pack archives in a scratch folder, mounts them and checks what the interface then finds,
 * reads and lists. Well-formed archives come from the tool's writer through WriteArchive; damaged
 * ones are put together byte by byte with Header and Record and scrambled by WriteRaw. Mounting
 * comes first, then look-ups under normalised names, where archive entries are preferred for
 * reading and the disk serves the rest. Tests that use relative names switch the process-wide
 * current folder to the scratch folder and back. The free file functions reach only the registered
 * interface, so the tests that use them check the registration first.
 */
#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "orvel/LogCapture.h"
#include "pak/PakWriter.h"
#include "windows.h"
#include "win/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Gives each test its own folder, named after the test, and removes it afterwards. A test that
// makes this folder the current one must switch back before it ends, since TearDown deletes it.
class PakInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("pak_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes leftovers of an interrupted run, which would otherwise turn up in the disk
        // searches.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string WriteArchive(const std::string& name, const std::vector<paktool::PakWriterEntry>& entries)
    {
        std::string path = (dir_ / name).string();
        paktool::write_pak_file(path, paktool::build_pak(entries));
        return path;
    }

    // Plain bytes, scrambled with the default key.
    std::string WriteRaw(const std::string& name, std::vector<uint8_t> plain)
    {
        // The vector is a copy, so the caller's plain bytes stay readable and can still be used
        // for size checks.
        for (uint8_t& b : plain)
            b ^= paklib::default_scramble_key;
        std::string path = (dir_ / name).string();
        // The temporary stream closes with the statement, so the file is complete before a caller
        // mounts it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
        return path;
    }

    // Opens for reading, collects until Read returns 0, and closes. An absent name gives
    // "<missing>", which keeps it apart from an empty entry, which gives "".
    std::string ReadAll(paklib::PakInterface& pak, const char* name)
    {
        paklib::PakOpenFile* file = pak.Open(name, "rb");
        if (!file)
            return "<missing>";
        std::string out;
        // A small odd size makes most entries here take several reads: 12 bytes arrive as 7, 5 and
        // then 0. With an element size of 1 the returned count is the number of bytes.
        char chunk[7];
        int n;
        while ((n = pak.Read(chunk, 1, sizeof chunk, file)) > 0)
            out.append(chunk, static_cast<size_t>(n));
        pak.Close(file);
        return out;
    }

    fs::path dir_;
};

// Writes the low byte first whatever the host's byte order: 0x01D00000 becomes 00 00 D0 01.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The eight bytes before the directory. The defaults are valid, so a test can spoil one field and
// leave the other right.
std::vector<uint8_t> Header(uint32_t magic = paklib::pak_magic, uint32_t version = 0)
{
    std::vector<uint8_t> out;
    Put32(out, magic);
    Put32(out, version);
    return out;
}

// Appends one directory record: a zero flag byte, the name length in one byte, the name, the size
// and two time words. A flag byte of 0x80 in place of a record ends the directory, and the data
// follows it. The name must stay within 255 characters; a negative size keeps its bit pattern, so
// -5 is stored as 0xFFFFFFFB.
void Record(std::vector<uint8_t>& out, const std::string& name, int32_t size)
{
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    Put32(out, static_cast<uint32_t>(size));
    Put32(out, 0x11111111);
    Put32(out, 0x01D00000);
}

TEST_F(PakInterfaceTest, FolderWrittenByTheToolReadsBackByteIdentical)
{
    fs::create_directories(dir_ / "content" / "xml" / "deep");
    std::string binary;
    // The step 31 is odd, so the pattern runs through all 256 byte values before it repeats. This
    // covers zeros, line ends and the key value itself.
    for (int i = 0; i < 5000; ++i)
        binary.push_back(static_cast<char>(i * 31 + 7));
    std::ofstream(dir_ / "content" / "xml" / "deep" / "blob.bin", std::ios::binary) << binary;
    // Block reads must keep the carriage return that the character reads leave out.
    std::ofstream(dir_ / "content" / "a.txt", std::ios::binary) << "line1\r\nline2\n";
    // Opening and closing the stream is enough to create the file, which gives an entry of size
    // zero.
    std::ofstream(dir_ / "content" / "empty.dat", std::ios::binary);

    paklib::PakInterface pak;
    std::string archive = (dir_ / "data.pak").string();
    paktool::write_pak_file(archive,
                            paktool::build_pak(paktool::collect_folder((dir_ / "content").string())));
    ASSERT_TRUE(pak.MountArchive(archive));
    EXPECT_EQ(ReadAll(pak, "xml/deep/blob.bin"), binary);
    EXPECT_EQ(ReadAll(pak, "A.TXT"), "line1\r\nline2\n");
    EXPECT_EQ(ReadAll(pak, "empty.dat"), "");
    EXPECT_TRUE(pak.ExistsInArchive("xml\\deep\\BLOB.bin"));
    // A folder has no entry of its own, only the files below it do.
    EXPECT_FALSE(pak.ExistsInArchive("xml/deep"));

    // The archive scrambled with another key is not an archive for this reader.
    paklib::PakInterface other(0x11);
    EXPECT_FALSE(other.MountArchive(archive));
}

TEST_F(PakInterfaceTest, WriterRejectsWhatTheFormatCannotHold)
{
    // The name length is stored in one byte, so 255 characters are the most a name can have.
    EXPECT_THROW(paktool::build_pak({{std::string(256, 'n'), {}, 0}}), paktool::PakWriteError);
    EXPECT_THROW(paktool::build_pak({{"", {}, 0}}), paktool::PakWriteError);
    // Stored names separate folders with backslashes; the writer refuses a forward slash and does
    // not convert it.
    EXPECT_THROW(paktool::build_pak({{"a/b", {}, 0}}), paktool::PakWriteError);
    EXPECT_THROW(paktool::collect_folder((dir_ / "missing").string()), paktool::PakWriteError);

    // A Cyrillic file name is stored in the game's code page (windows-1251).
    fs::create_directories(dir_ / "named");
    // The two bytes are the UTF-8 form of one Cyrillic letter, which is the single byte 0xE4 in
    // windows-1251.
    std::ofstream(dir_ / "named" / "\xd0\xb4.txt") << "d";
    std::vector<paktool::PakWriterEntry> entries = paktool::collect_folder((dir_ / "named").string());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "\xe4.txt");
}

TEST_F(PakInterfaceTest, NormalizePathTable)
{
    // Names become upper case with single backslashes, and a folder followed by .. drops out. A
    // single dot stays as it is. A .. at the very start stays too, while both of them in
    // "a/../../b" disappear.
    const std::pair<const char*, const char*> cases[] = {
        {"images/../Images//bg.png", "IMAGES\\BG.PNG"},
        {"IMAGES/BG.PNG", "IMAGES\\BG.PNG"},
        {"ab/../c.xml", "C.XML"},
        {"/ab/../c", "\\C"},
        {"../x", "..\\X"},
        {"a/./b", "A\\.\\B"},
        {"a/../../b", "B"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(paklib::PakInterface::NormalizePath(in), out) << in;
    // Normalised names are cut at 255 characters, the longest an entry name can be.
    EXPECT_EQ(paklib::PakInterface::NormalizePath(std::string(400, 'a').c_str()).size(), 255u);
}

TEST_F(PakInterfaceTest, AbsoluteNameInsideTheCurrentFolderFindsTheEntry)
{
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(WriteArchive("a.pak", {{"xml\\a.xml", Bytes("<a/>"), 0}})));
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    // No xml folder exists on the disk here, so the text can only come from the archive, after the
    // current folder has been taken off the front of the name.
    std::string absolute = dir_.string() + "/xml/a.xml";
    EXPECT_EQ(ReadAll(pak, absolute.c_str()), "<a/>");
    fs::current_path(old);
}

TEST_F(PakInterfaceTest, LaterArchivesOverrideEarlierOnes)
{
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(
        WriteArchive("base.pak", {{"xml\\a.xml", Bytes("base"), 0}, {"xml\\b.xml", Bytes("b"), 0}})));
    // The name differs in letter case only, so it takes the place of the base archive's entry. The
    // other base entry stays reachable.
    ASSERT_TRUE(pak.MountArchive(WriteArchive("lang.pak", {{"XML\\A.xml", Bytes("language"), 0}})));
    EXPECT_EQ(ReadAll(pak, "xml/a.xml"), "language");
    EXPECT_EQ(ReadAll(pak, "xml/b.xml"), "b");
    // The archive's own entry reads its data area.
    EXPECT_EQ(ReadAll(pak, "LANG.PAK"), "language");
}

// A start's reads from the archives: their directories, then each entry
// opened for reading, at every open; a damaged archive gives nothing.
TEST_F(PakInterfaceTest, BytesTakenCountDirectoriesAndOpenedEntries)
{
    paklib::PakInterface pak;
    EXPECT_EQ(pak.BytesTaken(), 0u);
    const std::string path =
        WriteArchive("base.pak", {{"xml\\a.xml", Bytes("twelve bytes"), 0}, {"b.png", Bytes("xyz"), 0}});
    ASSERT_TRUE(pak.MountArchive(path));
    // Header (8), a record per entry (flags, name length, name, size and
    // two time words: 14 + the name) and the end mark.
    const uint64_t directory = 8 + (14 + 9) + (14 + 5) + 1;
    // With names of 9 and 5 characters this is 8 + 23 + 19 + 1 = 51 bytes.
    EXPECT_EQ(pak.BytesTaken(), directory);
    EXPECT_EQ(ReadAll(pak, "xml/a.xml"), "twelve bytes");
    EXPECT_EQ(pak.BytesTaken(), directory + 12);
    EXPECT_EQ(ReadAll(pak, "xml/a.xml"), "twelve bytes");
    EXPECT_EQ(ReadAll(pak, "missing.png"), "<missing>");
    // The second opening of the same entry counts its 12 bytes again, and the name that was not
    // found adds nothing.
    EXPECT_EQ(pak.BytesTaken(), directory + 24);
    EXPECT_FALSE(pak.MountArchive(WriteRaw("damaged.pak", Header(0x12345678))));
    EXPECT_EQ(pak.BytesTaken(), directory + 24);
}

TEST_F(PakInterfaceTest, NotAnArchiveIsNotMounted)
{
    // Must exist before the archives are mounted, because it collects the log lines written while
    // it lives.
    orvel::LogCapture refused("paklib.PakInterface");
    paklib::PakInterface pak;
    EXPECT_FALSE(pak.MountArchive((dir_ / "missing.pak").string()));

    std::vector<uint8_t> bad_magic = Header(0xBAC04AC1);
    Record(bad_magic, "x.xml", 1);
    // The end mark and one data byte complete the archive, so the magic number alone is the reason
    // for refusal. The version case below is built the same way.
    bad_magic.push_back(0x80);
    bad_magic.push_back('x');
    EXPECT_FALSE(pak.MountArchive(WriteRaw("magic.pak", bad_magic)));

    std::vector<uint8_t> version = Header(paklib::pak_magic, 1);
    Record(version, "y.xml", 1);
    version.push_back(0x80);
    version.push_back('y');
    EXPECT_FALSE(pak.MountArchive(WriteRaw("version.pak", version)));
    // Two bytes cannot hold the eight-byte header.
    EXPECT_FALSE(pak.MountArchive(WriteRaw("short.pak", {0xC0, 0x4A})));

    EXPECT_FALSE(pak.ExistsInArchive("x.xml"));
    EXPECT_FALSE(pak.ExistsInArchive("y.xml"));
    // Refused on the header, each keeps its own entry over the whole file.
    EXPECT_FALSE(pak.ExistsInArchive("missing.pak"));
    // The size is that of the whole file with its header and directory. After a successful mount
    // the same entry would cover the data area only.
    EXPECT_EQ(ReadAll(pak, "MAGIC.PAK").size(), bad_magic.size());
    EXPECT_EQ(ReadAll(pak, "version.pak").size(), version.size());
    EXPECT_EQ(ReadAll(pak, "short.pak").size(), 2u);
    const std::string log = refused.text();
    EXPECT_NE(log.find("magic.pak\" not mounted: not a pack archive (wrong magic number)"),
              std::string::npos);
    EXPECT_NE(log.find("version.pak\" not mounted: unknown version 1"), std::string::npos);
    EXPECT_NE(log.find("short.pak\" not mounted: shorter than its header"), std::string::npos);
}

TEST_F(PakInterfaceTest, EmptyDirectoryMountsWithDataAtNine)
{
    paklib::PakInterface pak;
    std::vector<uint8_t> plain = Header();
    // The end mark directly after the header is byte 8, so the data area starts at byte 9 and
    // holds just the z.
    plain.push_back(0x80);
    plain.push_back('z');
    ASSERT_TRUE(pak.MountArchive(WriteRaw("empty.pak", plain)));
    EXPECT_EQ(ReadAll(pak, "empty.pak"), "z");

    // A directory that ends with the file (no terminator) is complete too.
    std::vector<uint8_t> unterminated = Header();
    // Size zero matters here: the file ends with the record, so there is no room for data.
    Record(unterminated, "u.txt", 0);
    EXPECT_TRUE(pak.MountArchive(WriteRaw("unterminated.pak", unterminated)));
    EXPECT_TRUE(pak.ExistsInArchive("u.txt"));
}

TEST_F(PakInterfaceTest, DamagedArchivesAreRefusedWithALogLineAndAddNothing)
{
    // One damaged archive: its file name, its unscrambled bytes and a piece of the log line that
    // must name the damage.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> plain;
        const char* message_part;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> cut = Header();
        Record(cut, "first.xml", 0);
        Record(cut, "second.xml", 0);
        // Takes six of the eight time bytes from the last record. Its name is still whole, so the
        // message can quote it.
        cut.resize(cut.size() - 6);
        cases.push_back({"cut.pak", cut, "\"second.xml\") is cut off"});
    }
    {
        std::vector<uint8_t> cut_name = Header();
        cut_name.push_back(0);
        // Announces a name of 200 bytes where one follows. No name can be quoted, so the message
        // gives the record's number.
        cut_name.push_back(200);
        cut_name.push_back('q');
        cases.push_back({"cutname.pak", cut_name, "directory record 1 is cut off"});
    }
    {
        std::vector<uint8_t> past = Header();
        Record(past, "ok.xml", 2);
        Record(past, "big.xml", 1000);
        past.push_back(0x80);
        // Ten data bytes are enough for the 2 of ok.xml but not for the 1000 of big.xml. The good
        // entry in front must be dropped as well.
        past.insert(past.end(), 10, 'd');
        cases.push_back({"past.pak", past, "entry \"big.xml\" lies past the end"});
    }
    {
        std::vector<uint8_t> negative = Header();
        Record(negative, "neg.xml", -5);
        negative.push_back(0x80);
        cases.push_back({"negative.pak", negative, "entry \"neg.xml\" has a negative size"});
    }
    {
        std::vector<uint8_t> huge = Header();
        // Three sizes of 0x7FFFFFFF add up to 6442450941. In 32 bits the sum would wrap to
        // 2147483645, so the range check needs wider numbers.
        for (int i = 0; i < 3; ++i)
            Record(huge, "h" + std::to_string(i), 0x7FFFFFFF);
        huge.push_back(0x80);
        cases.push_back({"huge.pak", huge, "lies past the end"});
    }
    for (const Case& c : cases) {
        // A new interface for each case, so that entries of one archive cannot answer for another.
        paklib::PakInterface pak;
        std::string path = WriteRaw(c.name, c.plain);
        orvel::LogCapture refused("paklib.PakInterface");
        EXPECT_FALSE(pak.MountArchive(path)) << c.name;
        const std::string line = refused.text();
        EXPECT_NE(line.find("pack archive \"" + path + "\" not mounted"), std::string::npos) << line;
        EXPECT_NE(line.find(c.message_part), std::string::npos) << line;
        // Holds names from several cases, among them first.xml and ok.xml, whose records are
        // sound. A refused archive must not leave even those behind.
        for (const char* entry : {"first.xml", "ok.xml", "big.xml", "neg.xml", "h0", "second.xml"})
            EXPECT_FALSE(pak.ExistsInArchive(entry)) << c.name << " " << entry;
        // The archive's own entry was made before the directory was read.
        EXPECT_EQ(ReadAll(pak, c.name).size(), c.plain.size()) << c.name;
    }
}

TEST_F(PakInterfaceTest, SeekTellReadAndCharacterReads)
{
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(WriteArchive("s.pak", {
                                                           {"ten", Bytes("0123456789"), 0},
                                                           {"lines", Bytes("a\r\nb"), 0},
                                                           {"wide", {'A', 0, 13, 0, 'B', 0, 'C'}, 0},
                                                       })));
    paklib::PakOpenFile* f = pak.Open("ten", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pak.Seek(f, 0, 2), 0);
    EXPECT_EQ(pak.Tell(f), 10);
    EXPECT_TRUE(pak.AtEnd(f));
    // Four back from the end is position 6, so a request for 16 bytes gets the last four.
    pak.Seek(f, -4, 2);
    char buf[16] = {};
    EXPECT_EQ(pak.Read(buf, 1, 16, f), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    // A target past either end still reports success and stops at the border: 100 becomes 10, and
    // 10 - 50 below becomes 0.
    EXPECT_EQ(pak.Seek(f, 100, 0), 0);
    EXPECT_EQ(pak.Tell(f), 10);
    pak.Seek(f, -50, 1);
    EXPECT_EQ(pak.Tell(f), 0);
    // An unknown origin is no error either; the position is still 0 afterwards.
    EXPECT_EQ(pak.Seek(f, 3, 7), 0);
    EXPECT_EQ(pak.Tell(f), 0);
    // Ten bytes hold two whole elements of four. The two bytes of the partial third are copied
    // too, which is why the next line can compare all ten.
    EXPECT_EQ(pak.Read(buf, 4, 3, f), 2);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(pak.Read(buf, 4, 3, f), 0);
    EXPECT_EQ(pak.ReadChar(f), -1);
    // Push-back only moves the position: the x is returned but not stored, and the next read gives
    // the 9 from the entry.
    EXPECT_EQ(pak.UnreadChar('x', f), 'x');
    EXPECT_EQ(pak.ReadChar(f), '9');
    pak.Seek(f, 0, 0);
    // At the start there is nothing to step back over, yet the character is still returned.
    EXPECT_EQ(pak.UnreadChar('y', f), 'y');
    EXPECT_EQ(pak.Tell(f), 0);
    pak.Close(f);

    paklib::PakOpenFile* lines = pak.Open("lines", "rt");
    char line[16];
    ASSERT_NE(pak.ReadLine(line, sizeof line, lines), nullptr);
    // The carriage return is left out and the line feed is kept. The last line has no line feed
    // and comes back without one.
    EXPECT_STREQ(line, "a\n");
    ASSERT_NE(pak.ReadLine(line, sizeof line, lines), nullptr);
    EXPECT_STREQ(line, "b");
    EXPECT_EQ(pak.ReadLine(line, sizeof line, lines), nullptr);
    pak.Seek(lines, 0, 0);
    EXPECT_EQ(pak.ReadChar(lines), 'a');
    EXPECT_EQ(pak.ReadChar(lines), '\n');
    pak.Close(lines);

    // The mode is recognised in capitals too and still opens the archive's entry.
    paklib::PakOpenFile* wide = pak.Open("wide", "RB");
    EXPECT_EQ(pak.ReadWideChar(wide), 'A');
    // The unit 13 between A and B is skipped as a whole. The next read finds a single byte and
    // gives 0xFFFF.
    EXPECT_EQ(pak.ReadWideChar(wide), 'B');
    EXPECT_EQ(pak.ReadWideChar(wide), 0xFFFF);
    pak.Close(wide);
}

TEST_F(PakInterfaceTest, WritingModesAndMissingNamesGoToTheDisk)
{
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(WriteArchive("w.pak", {{"out.txt", Bytes("archived"), 0}})));
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    // A writing mode goes past the archive's entry of the same name. The null entry and the usable
    // stream mark the record as a disk file.
    paklib::PakOpenFile* out = pak.Open("out.txt", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->entry, nullptr);
    std::fputs("disk", out->stream);
    pak.Close(out);
    // Reading still prefers the archive, although a file of that name now lies in the current
    // folder.
    EXPECT_EQ(ReadAll(pak, "out.txt"), "archived");
    EXPECT_TRUE(fs::exists(dir_ / "out.txt"));
    EXPECT_EQ(pak.Open("absent.txt", "rb"), nullptr);
    EXPECT_TRUE(pak.Exists("out.txt"));
    EXPECT_TRUE(pak.Exists("w.pak"));
    EXPECT_FALSE(pak.Exists("absent.txt"));
    fs::current_path(old);
}

TEST_F(PakInterfaceTest, FindReportsFilesThenFoldersOnceThenTheDisk)
{
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(WriteArchive("f.pak", {
                                                           {"data\\a.xml", Bytes("1"), 0x0000000200000001ull},
                                                           {"data\\sub\\b.xml", Bytes("22"), 0},
                                                           {"data\\sub\\c.xml", Bytes("333"), 0},
                                                           {"data\\a.png.old", Bytes("4"), 0},
                                                           {"other\\z.png", Bytes("5"), 0},
                                                       })));
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "disk.xml") << "d";

    WIN32_FIND_DATAA data{};
    std::vector<std::string> names;
    HANDLE find = pak.FindFirst("data/*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Archive files come in name order, so .PNG.OLD stands before .XML although it was added
    // later.
    EXPECT_EQ(std::string(data.cFileName), "A.PNG.OLD");
    // FindFirst has already filled the data, so the body runs once before the first FindNext.
    do {
        names.push_back(std::string(data.cFileName) +
                        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
        if (names.back() == "A.XML") {
            EXPECT_EQ(data.nFileSizeLow, 1u);
            EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 2u);
        }
    } while (pak.FindNext(find, &data));
    EXPECT_TRUE(pak.FindEnd(find));
    std::vector<std::string> archived(names.begin(), names.begin() + 3);
    // SUB appears once although two files lie in it, and after the files of the folder itself.
    EXPECT_EQ(archived, (std::vector<std::string>{"A.PNG.OLD", "A.XML", "SUB/"}));
    // Searched only behind the first three names, so the disk file must come after the archive's.
    // It keeps its own letter case.
    EXPECT_NE(std::find(names.begin() + 3, names.end(), "disk.xml"), names.end());

    // The pattern finds A.PNG.OLD although the name goes on after .PNG.
    find = pak.FindFirst("data\\a*.PNG", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "A.PNG.OLD");
    EXPECT_FALSE(pak.FindNext(find, &data));
    pak.FindEnd(find);

    // Without an asterisk only the disk is asked.
    EXPECT_EQ(pak.FindFirst("other/z.png", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(pak.FindFirst("nothing/*", &data), INVALID_HANDLE_VALUE);
    fs::current_path(old);
}

TEST_F(PakInterfaceTest, ExistsIgnoringExtension)
{
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(
        WriteArchive("e.pak", {{"img\\bg.png", Bytes("x"), 0}, {"img.v2\\noext", Bytes("y"), 0}})));
    EXPECT_TRUE(pak.ExistsInArchiveIgnoringExtension("img/bg.jpg"));
    EXPECT_TRUE(pak.ExistsInArchiveIgnoringExtension("IMG/BG"));
    // The name without its extension must match in full: b is only the beginning of bg.
    EXPECT_FALSE(pak.ExistsInArchiveIgnoringExtension("img/b.png"));
    EXPECT_TRUE(pak.ExistsInArchiveIgnoringExtension("img.v2/noext"));
}

// The probe of one folder answers as the general look-up does, for names in
// the archives, on disk in another letter case, in both and in neither.
TEST_F(PakInterfaceTest, FolderProbeAgreesWithTheGeneralLookUp)
{
    auto pak = std::make_unique<paklib::PakInterface>();
    ASSERT_TRUE(pak->MountArchive(WriteArchive(
        "p.pak", {{"data\\gui\\a.png", Bytes("a"), 0}, {"packed\\b.png", Bytes("b"), 0}, {"c.png", Bytes("c"), 0}})));
    // The functions below go to the one registered interface. If another holds that place, this
    // archive would not be asked and the comparison would mean nothing.
    if (Kiln::find_pak_interface() != pak.get())
        GTEST_SKIP() << "another interface is registered";
    fs::create_directories(dir_ / "Loose" / "Deep");
    std::ofstream(dir_ / "Loose" / "Deep" / "d.PNG") << "d";
    std::ofstream(dir_ / "e.png") << "e";
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    const std::string names[] = {"data/gui/a.png", "data/gui/b.png", "DATA\\GUI\\A.PNG", "packed/b.png",
                                 "packed/../c.png", "loose/deep/d.png", "LOOSE/DEEP/D.png", "loose/deep/a.png",
                                 "loose/missing/d.png", "missing/d.png", "c.png", "e.png", "E.PNG", "f.png",
                                 dir_.string() + "/Loose/Deep/d.PNG", "/nowhere/c.png"};
    std::vector<std::pair<std::string, bool>> expected;
    // The general answers are collected first and serve as the measure; the probe is then asked
    // for the same names in the same folder state.
    for (const std::string& name : names)
        expected.emplace_back(name, Kiln::pak_file_exists(name.c_str()));
    for (const auto& [name, exists] : expected)
        EXPECT_EQ(Kiln::PakFolderProbe(name).exists(name.c_str()), exists) << name;
    // The cases hold both answers from the disk and from the archives.
    EXPECT_TRUE(expected[0].second && expected[5].second && expected[6].second && expected[11].second);
    EXPECT_FALSE(expected[1].second || expected[8].second || expected[9].second);

    // Its searches list what the general search lists, a folder on disk
    // (in another letter case, beside the archives' one) searched there too.
    fs::create_directories(dir_ / "Data" / "Gui");
    std::ofstream(dir_ / "Data" / "Gui" / "z.png") << "z";
    // Collects the names of a search that has already been started, then closes it. An invalid
    // handle gives an empty list and is not closed.
    auto listed = [](HANDLE find, WIN32_FIND_DATAA& data) {
        std::vector<std::string> names;
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(data.cFileName);
        while (Kiln::pak_find_next(find, &data));
        Kiln::pak_find_close(find);
        return names;
    };
    const char* patterns[] = {"data/gui/*",       "DATA\\GUI\\a.*", "packed/*", "loose/deep/*",
                              "LOOSE/DEEP/*.png", "missing/*",      "*.png",    "loose/*"};
    for (const char* pattern : patterns) {
        WIN32_FIND_DATAA data{};
        // The helper takes data by reference, so it sees what the search wrote there whichever
        // argument is evaluated first.
        const std::vector<std::string> general = listed(Kiln::pak_find_first(pattern, &data), data);
        const std::vector<std::string> probed =
            listed(Kiln::PakFolderProbe(pattern).find_first(pattern, &data), data);
        // The lists are compared as they come, so the order must agree as well as the names.
        EXPECT_EQ(probed, general) << pattern;
    }
    WIN32_FIND_DATAA data{};
    const std::vector<std::string> both =
        listed(Kiln::PakFolderProbe("data/gui/*").find_first("data/gui/*", &data), data);
    // Stops here on an empty list, since front below needs an element.
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both.front(), "A.PNG") << "the archive's first";
    EXPECT_NE(std::find(both.begin(), both.end(), "z.png"), both.end()) << "then the disk's";
    fs::current_path(old);
}

TEST_F(PakInterfaceTest, FileFunctionsForwardToTheRegisteredInterface)
{
    auto pak = std::make_unique<paklib::PakInterface>();
    ASSERT_TRUE(pak->MountArchive(WriteArchive("r.pak", {{"r.txt", Bytes("via pak"), 0}})));
    if (Kiln::find_pak_interface() != pak.get())
        GTEST_SKIP() << "another interface is registered";
    // No r.txt was written to the disk, so an open that succeeds must have gone through the
    // interface.
    Kiln::PakFileHandle* file = Kiln::pak_file_open("r.txt", "rb");
    ASSERT_NE(file, nullptr);
    char buf[8] = {};
    EXPECT_EQ(Kiln::pak_file_read(buf, 1, 7, file), 7);
    EXPECT_STREQ(buf, "via pak");
    Kiln::pak_file_close(file);
    // Destroying the interface ends its registration. The file was closed before, while its
    // interface still existed.
    pak.reset();
    EXPECT_EQ(Kiln::find_pak_interface(), nullptr);
}

} // namespace
