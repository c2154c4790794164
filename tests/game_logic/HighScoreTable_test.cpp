// The high-score table: ranking, the stored form and its damaged forms, the
// default rivals of a fresh install, the head pictures by place, the
// display list merged with the profiles' last games, and a save that never
// loses the previous table.

#include "GameTestObjects.h"

#include "game/core/User.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "windows.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using orvel::kiln_game::sun_vale::GameSession;
using orvel::kiln_game::sun_vale::HighScoreRecord;
using orvel::kiln_game::sun_vale::HighScoreTable;
namespace fs = std::filesystem;

namespace {

// A head_width of 0 leaves the head empty. A positive width creates a picture that wide and 2
// high, so the width tells which row's picture was read back after a save.
HighScoreRecord hs_record(const std::wstring& name, std::uint32_t points, std::uint32_t days, int head_width = 0)
{
    HighScoreRecord record;
    record.name = name;
    record.points = points;
    record.days = days;
    if (head_width > 0) {
        auto image = boost::make_shared<Kiln::MemoryImage>();
        image->Create(head_width, 2);
        record.head = image;
    }
    return record;
}

// A table whose fresh install has three fixed rivals.
class HsDefaultsTable : public HighScoreTable
{
public:
    // Counts the fallbacks to the default rivals, so a test can tell rows read from a file (0)
    // from made-up ones (1).
    int defaults_made = 0;

protected:
    void make_default_records(std::vector<HighScoreRecord>& records,
                              const boost::shared_ptr<orvel::kiln_game::GameResources>&) override
    {
        ++defaults_made;
        // The points descend in steps of 100, so a score of 250 lands between d1 and d2, at index
        // 1.
        records = {hs_record(L"d1", 300, 10), hs_record(L"d2", 200, 10), hs_record(L"d3", 100, 10)};
    }
};

// Runs body on a stream that has already written its header and returns the bytes. The inner block
// ends the stream before the buffer is copied out, so nothing is still held back in it.
std::string hs_body(const std::function<void(orvel::io::OStream&)>& body)
{
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.write_header();
        body(out);
    }
    return buf.str();
}

// Writes one row in stored order. Days come before points here, the reverse of hs_record's
// arguments, and the mode is dropped for version 0 whatever the caller passes.
void hs_block(orvel::io::OStream& out, std::int32_t version, const std::wstring& name, std::uint32_t days,
              std::uint32_t points, std::int32_t mode)
{
    out.write_raw32(version);
    out.write_wstring(name);
    out.write_raw32(days);
    out.write_raw32(points);
    if (version >= 1)
        out.write_raw32(mode);
}

std::string hs_read(const fs::path& path)
{
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an
    // empty string rather than an error, so a caller comparing two reads must first check that one
    // is not empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HighScoreTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep concurrent tests out of each other's folders; a
        // leftover folder of the same name is cleared before use.
        folder = fs::temp_directory_path() / ("high_scores_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Only the path is set here. A test that loads without calling write_table first therefore
        // meets a missing file.
        file = (folder / "highscores.hs").string();
    }
    void TearDown() override { fs::remove_all(folder); }
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // a following load opens it.
    void write_table(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }

    fs::path folder;
    std::string file;
};

} // namespace

TEST(HighScoreInsert, RanksByPointsThenFewerDaysAndKeepsTheLength)
{
    struct Case
    {
        const char* what;
        std::uint32_t points;
        std::uint32_t days;
        std::int32_t place;
    };
    // Against the rows built below, 10000 points tie with r19, whose 50 days beat 60 but lose to
    // 40. 18500 points in 50 days tie with r3 in both values (20000 - 500 * 3), and a full tie
    // goes behind the older row, to index 4.
    const Case cases[] = {
        {"equal points, more days than the worst", 10000, 60, -1},
        {"equal points, fewer days than the worst", 10000, 40, 19},
        {"equal to place 3: after it", 18500, 50, 4},
        {"best of all", 99999, 1, 0},
        {"below everything", 1, 1, -1},
    };
    for (const Case& c : cases) {
        HsDefaultsTable table;
        std::vector<HighScoreRecord> rows;
        for (int i = 0; i < 20; ++i)
            rows.push_back(hs_record(L"r" + std::to_wstring(i), i == 19 ? 10000 : 20000 - 500 * i, 50));
        // stored() gives only a const view. Writing through it fills the table without a file, and
        // is legal because the table itself is not const.
        const_cast<std::vector<HighScoreRecord>&>(table.stored()) = rows;
        EXPECT_EQ(table.insert(hs_record(L"new", c.points, c.days)), c.place) << c.what;
        // The length is 20 either way: an accepted record pushes out the last row, a refused one
        // (-1) leaves r19 in its place.
        ASSERT_EQ(table.stored().size(), 20u) << c.what;
        if (c.place >= 0) {
            EXPECT_EQ(table.stored()[c.place].name, L"new") << c.what;
            EXPECT_TRUE(table.changed()) << c.what;
        } else {
            EXPECT_EQ(table.stored().back().name, L"r19") << c.what;
        }
    }
    // With no rows there is no place to take, so even a valid record is refused. This is why a
    // table has to be filled with rivals before it can record scores.
    HighScoreTable empty;
    EXPECT_EQ(empty.insert(hs_record(L"x", 5, 5)), -1);
}

TEST_F(HighScoreTableTest, StoredFormsRead)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> names;
        // Runs parallel to names: entry i of both describes row i after the load.
        std::vector<std::int32_t> modes;
    };
    const Case cases[] = {
        {"count -2 then 3", hs_body([](orvel::io::OStream& o) {
             // The negative number is not the row count here; the count that applies is the 3
             // after it.
             o.write_raw32(std::int32_t{-2});
             o.write_raw32(std::int32_t{3});
             hs_block(o, 1, L"a", 1, 30, 1);
             hs_block(o, 1, L"b", 2, 20, 0);
             hs_block(o, 1, L"c", 3, 10, 1);
         }),
         {L"a", L"b", L"c"},
         {1, 0, 1}},
        {"a version-0 block has no mode", hs_body([](orvel::io::OStream& o) {
             o.write_raw32(std::int32_t{2});
             // The block carries no mode, so the row must come back with mode 0 and the next block
             // must still be read from the right position.
             hs_block(o, 0, L"old", 1, 30, 0);
             hs_block(o, 1, L"new", 2, 20, 1);
         }),
         {L"old", L"new"},
         {0, 1}},
        {"cut after the second of three", hs_body([](orvel::io::OStream& o) {
             // Three rows are announced but two follow. The table keeps the announced length: the
             // third row stays blank, with an empty name and mode 0.
             o.write_raw32(std::int32_t{3});
             hs_block(o, 1, L"a", 1, 30, 1);
             hs_block(o, 1, L"b", 2, 20, 1);
         }),
         {L"a", L"b", L""},
         {1, 1, 0}},
    };
    for (const Case& c : cases) {
        write_table(c.bytes);
        HsDefaultsTable table;
        table.load_file(file, {});
        ASSERT_EQ(table.stored().size(), c.names.size()) << c.what;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(table.stored()[i].name, c.names[i]) << c.what;
            EXPECT_EQ(table.stored()[i].game_mode, c.modes[i]) << c.what;
        }
        // All three forms, even the cut one, count as loaded: no defaults are made, nothing is
        // marked for writing and no copy is set aside.
        EXPECT_EQ(table.defaults_made, 0) << c.what;
        EXPECT_FALSE(table.changed()) << c.what;
        EXPECT_FALSE(fs::exists(file + ".bad")) << c.what;
    }
}

// A count that cannot be right keeps the file aside before anything is
// written, and starts from the defaults; a missing file starts from the
// defaults too, so that a fresh install records scores.
TEST_F(HighScoreTableTest, DamagedOrMissingFilesGiveTheDefaultsAndKeepTheDamagedFile)
{
    // Just the header and a count of -1, with no rows after it.
    const std::string damaged = hs_body([](orvel::io::OStream& o) { o.write_raw32(std::int32_t{-1}); });
    write_table(damaged);
    {
        // No save is called in this block, yet the defaults must be in the file once the table is
        // gone, since the next table reads them from there. The damaged bytes must already be set
        // aside while this one still lives.
        HsDefaultsTable table;
        table.load_file(file, {});
        EXPECT_EQ(table.defaults_made, 1);
        ASSERT_EQ(table.stored().size(), 3u);
        EXPECT_TRUE(table.changed());
        EXPECT_EQ(hs_read(file + ".bad"), damaged);
    }
    HsDefaultsTable reread;
    reread.load_file(file, {});
    EXPECT_EQ(reread.defaults_made, 0) << "the defaults were written";
    ASSERT_EQ(reread.stored().size(), 3u);
    EXPECT_EQ(reread.stored()[0].name, L"d1");

    fs::remove(file);
    HsDefaultsTable fresh;
    fresh.load_file(file, {});
    EXPECT_EQ(fresh.defaults_made, 1);
    EXPECT_EQ(fresh.insert(hs_record(L"me", 250, 5)), 1) << "a fresh install records a score";
}

// The table's names are the program's narrow ones; in a home named beyond
// the code page they are spelt otherwise on disk. Each head picture is
// still written under its own name (the temporary one was left behind, and
// the head lost, when it was renamed by the narrow name), and a place left
// without a head still loses its older picture.
TEST_F(HighScoreTableTest, HeadsAreKeptInAHomeNamedBeyondTheCodePage)
{
    // The path holds the name as it is on disk. The loads below use the narrow spelling instead,
    // while the checks use this path, so a file written under the wrong spelling is noticed.
    const fs::path home = folder / "\u5c71\u7530 Zo\u00eb";
    fs::create_directories(home);
    // The program's name for the file, as the platform spells a name the
    // file system gave.
    const std::string narrow = platform::utf8_to_ansi_path((home / "highscores.hs").string());
    // If the narrow name lacked this byte, it might equal the name on disk, and the test would
    // pass without trying the conversion.
    ASSERT_NE(narrow.find('\x98'), std::string::npos) << "the letters are spelt beyond the code page";
    {
        HsDefaultsTable table;
        table.load_file(narrow, {});
        // Rows count from 0 but picture files from 1, so the head 3 wide belongs in head_1.png and
        // the one 4 wide in head_2.png.
        const_cast<std::vector<HighScoreRecord>&>(table.stored()) = {hs_record(L"a", 30, 1, 3),
                                                                       hs_record(L"b", 20, 1, 4)};
        table.save();
    }
    EXPECT_TRUE(fs::exists(home / "highscores.hs"));
    EXPECT_TRUE(fs::exists(home / "head_1.png"));
    EXPECT_TRUE(fs::exists(home / "head_2.png"));
    EXPECT_FALSE(fs::exists(home / "head_1.png.tmp")) << "the picture was left under its temporary name";
    {
        HsDefaultsTable table;
        table.load_file(narrow, {});
        ASSERT_EQ(table.stored().size(), 2u);
        ASSERT_TRUE(table.stored()[0].head) << "the head is read back";
        EXPECT_EQ(table.stored()[0].head->GetWidth(), 3);
        // The table has two rows, so this insert moves a to the second place and drops b. On the
        // next save a's head belongs in head_2.png, and nothing belongs in head_1.png.
        EXPECT_EQ(table.insert(hs_record(L"top", 99, 1)), 0) << "no head";
        table.save();
    }
    EXPECT_FALSE(fs::exists(home / "head_1.png")) << "the new best has no picture: the older one goes";
    EXPECT_TRUE(fs::exists(home / "head_2.png"));
}

TEST_F(HighScoreTableTest, HeadsFollowThePlaceAndAMissingHeadLeavesNoOlderPicture)
{
    {
        HsDefaultsTable table;
        table.load_file(file, {});
        // Each width is the place plus 2 (3, 4, 5), so a picture can be traced to its row after
        // the places shift.
        const_cast<std::vector<HighScoreRecord>&>(table.stored()) = {hs_record(L"a", 30, 1, 3),
                                                                       hs_record(L"b", 20, 1, 4),
                                                                       hs_record(L"c", 10, 1, 5)};
        table.save();
    }
    ASSERT_TRUE(fs::exists(folder / "head_3.png"));
    {
        HsDefaultsTable table;
        table.load_file(file, {});
        ASSERT_EQ(table.stored().size(), 3u);
        ASSERT_TRUE(table.stored()[1].head);
        EXPECT_EQ(table.stored()[1].head->GetWidth(), 4);
        EXPECT_EQ(table.insert(hs_record(L"top", 99, 1)), 0) << "no head";
        table.save();
    }
    EXPECT_FALSE(fs::exists(folder / "head_1.png")) << "the new best has no picture: the older one goes";
    // After the insert, a (width 3) stands at place 2 and b (width 4) at place 3, hence a width of
    // place + 1. Pictures left unmoved would be 4 and 5 wide.
    for (int place : {2, 3}) {
        auto picture = ImageLib::ReadPngFile((folder / ("head_" + std::to_string(place) + ".png")).string());
        ASSERT_TRUE(picture) << place;
        EXPECT_EQ(picture->mWidth, place + 1) << "renumbered one place down";
    }

    // A head that cannot be read leaves its row without one; the others stay.
    std::ofstream(folder / "head_2.png", std::ios::binary) << "not a picture";
    // The broken picture belongs to a, now the second row. The top row never had a head, and b in
    // the third row must keep its own. The table file itself is intact, so no defaults are made.
    HsDefaultsTable table;
    table.load_file(file, {});
    ASSERT_EQ(table.stored().size(), 3u);
    EXPECT_EQ(table.stored()[0].name, L"top");
    EXPECT_FALSE(table.stored()[1].head);
    ASSERT_TRUE(table.stored()[2].head);
    EXPECT_EQ(table.defaults_made, 0);
}

TEST_F(HighScoreTableTest, AFailedSaveLeavesThePreviousTableLoadable)
{
    {
        // Loading the missing file is enough to create it with the three defaults, which become
        // the previous table for the rest of the test.
        HsDefaultsTable table;
        table.load_file(file, {});
    }
    const std::string before = hs_read(file);
    ASSERT_FALSE(before.empty());
    // A directory now holds the name of the save's temporary file, so that file cannot be opened
    // for writing.
    fs::create_directories(file + ".tmp"); // the write cannot start
    {
        HsDefaultsTable table;
        table.load_file(file, {});
        // 1000 points beat d1's 300, so the table in memory really differs from the file and the
        // save has something to lose.
        table.insert(hs_record(L"lost", 1000, 1));
        table.save();
    }
    EXPECT_EQ(hs_read(file), before);
    HsDefaultsTable back;
    back.load_file(file, {});
    EXPECT_EQ(back.stored().size(), 3u);
    EXPECT_EQ(back.stored()[0].name, L"d1");
}

// Two profiles whose last games rank first and third: their heroes take
// places 1 and 3, the two last stored rows fall off, and only the logged-in
// player's hero is current.
TEST(HighScoreDisplay, MergesTheProfilesLastGames)
{
    // The hooks are installed before the session exists and removed after the inner block has
    // destroyed it. The folder, too, is deleted only once the session is gone.
    game_test::install_game_hooks();
    const fs::path root = fs::temp_directory_path() / ("high_scores_display_" + std::to_string(::getpid()));
    fs::remove_all(root);
    {
        GameSession session(root.string());
        // Writes a last-game file where the session looks for the user's own. Only the hero's name
        // and the points differ between the two profiles.
        const auto write_info = [&](const boost::shared_ptr<orvel::kiln_game::logic::User>& user,
                                    std::uint32_t points) {
            const std::string bytes = hs_body([&](orvel::io::OStream& o) {
                o.write_raw32(std::int32_t{2});
                o.write_bool(true);
                o.write_wstring(user->name() + L"_hero");
                o.write_string("nature");
                o.write_raw32(std::int32_t{5});
                o.write_raw32(points);
                o.write_raw32(std::int32_t{0});
                o.write_string("");
                o.write_string("hero");
                o.write_raw32(std::int32_t{0});
                o.write_string("none");
                o.write_raw32(std::int32_t{0});
            });
            const std::string path = session.last_game_info_path(*user);
            // The file stream does not create folders, so without this step the write would
            // silently produce nothing.
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        };
        auto ann = session.users().add_user(L"ann");
        auto bob = session.users().add_user(L"bob");
        session.users().save_user(ann);
        session.users().save_user(bob);
        write_info(ann, 100000);
        write_info(bob, 9600);
        // Both profiles have a last game, but only the one set here may have its row marked
        // current.
        session.set_user(bob);

        HighScoreTable table;
        std::vector<HighScoreRecord> rows;
        // The rows run from 10000 (r0) down to 500 (r19) in steps of 500. Ann's 100000 goes first
        // and bob's 9600 falls between r0 and r1 (9500), at index 2. Every row from r1 on moves
        // down by two, so r17 ends at index 19 and r18 and r19 drop out.
        for (int i = 0; i < 20; ++i)
            rows.push_back(hs_record(L"r" + std::to_wstring(i), 10000 - 500 * i, 50));
        const_cast<std::vector<HighScoreRecord>&>(table.stored()) = rows;
        table.build_display_list(session);
        const std::vector<HighScoreRecord>& display = table.display();
        ASSERT_EQ(display.size(), 20u);
        EXPECT_EQ(display[0].name, L"ann_hero");
        EXPECT_FALSE(display[0].current);
        EXPECT_EQ(display[1].name, L"r0");
        EXPECT_EQ(display[2].name, L"bob_hero");
        EXPECT_TRUE(display[2].current);
        EXPECT_EQ(display[19].name, L"r17");
        for (std::size_t i = 0; i < display.size(); ++i) {
            if (i != 2) {
                EXPECT_FALSE(display[i].current) << i;
            }
        }
    }
    fs::remove_all(root);
    game_test::remove_game_hooks();
}
