/*
 * Checks how a game session saves and loads a game with its summary, reports failures, defers
 * requests to its update and owns the high score table. The fixture gives a test its own folder, a
 * session rooted there, one player and a notice that records what the player would be told. Most
 * tests save a small game, damage or replace files by hand, then load again and compare values,
 * raw bytes or the journal. The hooks and the journal are shared by the whole process, so they are
 * installed before a session is made and removed after it is gone.
 */
#include "GameTestObjects.h"

#include "game/core/BaseAction.h"
#include "game/core/LogicActions.h"
#include "game/core/User.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/SaveFailureNotice.h"
#include "game/logic/StreamFiles.h"
#include "orvel/IStream.h"
#include "orvel/LogFilter.h"
#include "orvel/OStream.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace game_session_test {

using namespace game_test;
// Declared here: another file of the batch may name action_test's.
using game_test::FakeScene;
using orvel::kiln_game::logic::BaseAction;
using orvel::kiln_game::logic::BaseGame;
using orvel::kiln_game::logic::User;
using orvel::kiln_game::sun_vale::Game;
using orvel::kiln_game::sun_vale::GameSession;
using orvel::kiln_game::sun_vale::LastGameInfo;
namespace fs = std::filesystem;

namespace {

// Records failure reports for the tests to count. save_failed_in passes through save_failed, so a
// report with a folder adds one entry to all three lists, while a plain save_failed adds to the
// reasons alone; equal list sizes show which way was taken.
struct RecordingNotice : orvel::kiln_game::sun_vale::SaveFailureNotice
{
    void save_failed(const std::string& reason) override { reasons.push_back(reason); }
    void save_failed_in(const std::string& reason, const std::string& folder, const std::string& cause) override
    {
        folders.push_back(folder);
        causes.push_back(cause);
        save_failed(reason);
    }
    std::vector<std::string> reasons;
    // What the player is told: the folder and the system's words.
    std::vector<std::string> folders;
    std::vector<std::string> causes;
};

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error, so existence needs its own check.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members are public because the failure cases below reach them through a plain
// GameSessionTest reference, which protected access would not allow from a derived test.
class GameSessionTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        install_game_hooks();
        // The process id keeps parallel runs apart and the test's name keeps the tests of one run
        // apart.
        root = fs::temp_directory_path() / ("game_session_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of the same name, and old saves in it would
        // upset the checks for missing files.
        fs::remove_all(root);
        session = std::make_unique<GameSession>(root.string());
        notice = boost::make_shared<RecordingNotice>();
        session->set_save_failure_notice(notice);
        user = session->users().add_user(L"Ann");
        session->set_user(user);
    }
    void TearDown() override
    {
        // The session goes first, while its folder and the hooks still exist, since its end may
        // use both.
        session.reset();
        fs::remove_all(root);
        remove_game_hooks();
    }

    // main_scene is called for its effect: afterwards current_scene is the FakeScene that callers
    // cast to, while a bare Game is saved as one without a scene. Mode 1 is chosen because a
    // summary without the field reads as 0.
    boost::shared_ptr<Game> make_game(std::int32_t points)
    {
        auto game = boost::make_shared<Game>();
        game->main_scene();
        game->set_points(points);
        game->set_game_mode(1);
        return game;
    }
    std::string game_path() const { return session->game_save_path(*user); }
    std::string info_path() const { return session->last_game_info_path(*user); }

    fs::path root;
    std::unique_ptr<GameSession> session;
    boost::shared_ptr<RecordingNotice> notice;
    boost::shared_ptr<User> user;
};

} // namespace

TEST_F(GameSessionTest, SaveAndLoadRoundTripWithItsSummary)
{
    auto game = make_game(1234);
    // The day count is set on the scene only, so finding 17 in the summary as well shows that
    // saving copies it from there.
    static_cast<FakeScene&>(*game->current_scene()).days = 17;
    ASSERT_TRUE(session->save(game, user));
    EXPECT_EQ(game_path(), root.string() + "/" + user->folder() + "/game.sav");
    EXPECT_TRUE(fs::exists(game_path()));
    // Neither temporary file may remain beside the finished ones after a good save.
    EXPECT_FALSE(fs::exists(game_path() + ".tmp"));
    EXPECT_FALSE(fs::exists(info_path() + ".tmp"));
    EXPECT_TRUE(notice->reasons.empty());

    auto back = boost::dynamic_pointer_cast<Game>(session->load(user));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->points(), 1234);
    EXPECT_EQ(back->game_mode(), 1);
    auto scene = boost::dynamic_pointer_cast<FakeScene>(back->current_scene());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->days, 17);
    EXPECT_TRUE(scene->scene_resources_object());

    // Saving and loading the game may have written to the journal too; clearing it leaves only
    // what reading the summary composes.
    game_journal().clear();
    auto info = session->load_last_game_info(user);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->valid);
    // The last letter lies outside ASCII, so this also checks that wide text survives the file.
    EXPECT_EQ(info->hero_name, L"Ann\u00e9");
    EXPECT_EQ(info->faculty, "nature");
    EXPECT_EQ(info->image_set, "girl_look");
    EXPECT_EQ(info->days, 17);
    EXPECT_EQ(info->points, 1234);
    EXPECT_EQ(info->game_mode, 1);
    ASSERT_EQ(info->characters.size(), 1u);
    EXPECT_EQ(info->characters[0].name, L"Bob");
    EXPECT_EQ(info->characters[0].value, 7);
    EXPECT_EQ(info->job_name, "baker");
    EXPECT_EQ(info->wage, 120);
    // Each picture is composed in the character set stored beside it; an
    // opponent keeps only its head.
    EXPECT_EQ(game_journal(), (std::vector<std::string>{"compose:hero:girl_look:", "compose:hero:girl_look:head",
                                                        "compose:bob:bob_set:head"}));
}

TEST_F(GameSessionTest, AGameWithoutASceneHasAFiveByteSummary)
{
    // This Game never had main_scene called, so there is nothing to summarise.
    ASSERT_TRUE(session->save(boost::make_shared<Game>(), user));
    const std::string bytes = read_file(info_path());
    ASSERT_GE(bytes.size(), 5u);
    // The five bytes are version 2 as a little-endian 32-bit number, 02 00 00 00, and one zero
    // byte for "not valid". The explicit length is needed because the literal contains zero bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x02\0\0\0\0", 5));
    // The header is written alone to learn its length; the inner block ends the stream before the
    // buffer is read.
    std::stringbuf header;
    {
        orvel::io::OStream out(&header);
        out.write_header();
    }
    // Header plus five leaves no room for further fields after the flag.
    EXPECT_EQ(bytes.size(), header.str().size() + 5);
    auto info = session->load_last_game_info(user);
    ASSERT_TRUE(info);
    // A summary without a scene still loads as an object; only its flag says there is nothing to
    // show, unlike a file that fails to load and gives null.
    EXPECT_FALSE(info->valid);
}

// A summary of a newer version is refused, not read with this layout: the
// menus show no summary rather than one made of misread fields.
TEST_F(GameSessionTest, ASummaryOfANewerVersionIsRefused)
{
    ASSERT_TRUE(session->save(make_game(3), user));
    std::string bytes = read_file(info_path());
    std::stringbuf header;
    {
        orvel::io::OStream out(&header);
        out.write_header();
    }
    // The version follows the header directly, so the header's length is its offset.
    const std::size_t at = header.str().size();
    ASSERT_EQ(bytes.substr(at, 4), std::string("\x02\0\0\0", 4));
    // The untouched file loads, so the refusals below come from the changed version alone.
    ASSERT_TRUE(session->load_last_game_info(user));
    // Little-endian 3, the first number past the current 2, and 2147483647, the largest signed
    // 32-bit value.
    for (const char* version : {"\x03\0\0\0", "\xff\xff\xff\x7f"}) {
        // The count of 4 copies the zero bytes too; without it the text would end at the first
        // one.
        bytes.replace(at, 4, version, 4);
        std::ofstream(info_path(), std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(session->load_last_game_info(user), nullptr) << int(static_cast<unsigned char>(version[0]));
    }
}

// Each way a save can fail leaves the last good save and its summary as they
// were, removes the temporary file and tells the player.
TEST_F(GameSessionTest, AFailedSaveKeepsTheLastGoodSaveAndIsReported)
{
    // The good save has 1 point and the failing ones 2, 3 and 4, so the points loaded afterwards
    // tell which game is on disk.
    ASSERT_TRUE(session->save(make_game(1), user));
    const std::string good_game = read_file(game_path());
    const std::string good_info = read_file(info_path());

    // One way to fail: arrange sets up the obstacle and returns the game whose save is then tried.
    struct Case
    {
        const char* what;
        std::function<boost::shared_ptr<Game>(GameSessionTest&)> arrange;
        // What the player is told the cause was (a part of it).
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"stream fails while the game is written",
         [](GameSessionTest& t) {
             auto game = t.make_game(2);
             game->current_scene()->add_object(boost::make_shared<FailingObject>());
             return game;
         },
         ""},
        {"disk full",
         [](GameSessionTest& t) {
             // The link occupies the temporary file's name and points at the device whose writes
             // fail for lack of space.
             fs::create_symlink("/dev/full", t.game_path() + ".tmp");
             return t.make_game(3);
         },
         // The nameless temporary cannot take the name the link holds.
         "already exists"},
        {"temporary file cannot be created",
         [](GameSessionTest& t) {
             fs::create_directory(t.game_path() + ".tmp");
             // With something inside, the folder cannot be deleted by a plain remove, so the name
             // stays taken.
             fs::create_directory(t.game_path() + ".tmp/x");
             return t.make_game(4);
         },
         ""},
    };
    for (const Case& c : cases) {
        // The link's target is a system device, and the case is skipped where that does not exist.
        if (std::string(c.what) == "disk full" && !fs::exists("/dev/full"))
            continue;
        // One notice serves all the cases, so its lists are emptied for the count of one report to
        // mean this case.
        notice->reasons.clear();
        notice->folders.clear();
        notice->causes.clear();
        auto game = c.arrange(*this);
        EXPECT_FALSE(session->save(game, user)) << c.what;
        EXPECT_EQ(read_file(game_path()), good_game) << c.what;
        EXPECT_EQ(read_file(info_path()), good_info) << c.what;
        EXPECT_EQ(notice->reasons.size(), 1u) << c.what;
        // An assertion, because back() on an empty list below would be undefined.
        ASSERT_EQ(notice->folders.size(), notice->reasons.size()) << c.what;
        EXPECT_EQ(notice->folders.back(), fs::path(game_path()).parent_path().string()) << c.what;
        EXPECT_NE(notice->causes.back(), "") << c.what;
        // An empty expected cause is found in any text, so for those cases the check above, that
        // some cause was given, does the work.
        EXPECT_NE(notice->causes.back().find(c.cause), std::string::npos)
            << c.what << ": " << notice->causes.back() << " (" << notice->reasons.back() << ")";
        EXPECT_FALSE(session->last_save_error().empty()) << c.what;
        // remove_all copes with what each case left: a file, a folder with contents, or the link,
        // which goes without its target being touched.
        fs::remove_all(game_path() + ".tmp");
        auto back = boost::dynamic_pointer_cast<Game>(session->load(user));
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->points(), 1) << c.what;
    }
}

TEST_F(GameSessionTest, AProfileFolderThatCannotBeMadeIsReported)
{
    // A file where the profile's folder should be.
    fs::create_directories(root);
    // The root had to be made first, as opening a file for writing does not create its folders.
    std::ofstream(root / user->folder()) << "x";
    EXPECT_FALSE(session->save(make_game(5), user));
    ASSERT_EQ(notice->reasons.size(), 1u);
    ASSERT_EQ(notice->causes.size(), 1u);
    EXPECT_EQ(notice->folders.front(), fs::path(game_path()).parent_path().string());
    EXPECT_NE(notice->causes.front(), "") << "the system's words";
    // The folder is reported separately, so the system's words should not repeat the path.
    EXPECT_EQ(notice->causes.front().find(game_path()), std::string::npos) << notice->causes.front();
    // No summary may appear for a game that was not saved.
    EXPECT_FALSE(fs::exists(info_path()));
}

TEST_F(GameSessionTest, RequestsWaitForTheNextUpdate)
{
    auto game = make_game(10);
    session->start_game(game, true);
    // No saved game yet: "load_game" leaves the running game alone.
    session->dispatcher().dispatch(BaseAction(orvel::kiln_game::logic::load_game_action));
    session->update(0.1f);
    // The same object is still running: a load with nothing to load must not replace or stop it.
    EXPECT_EQ(session->game(), game);

    session->dispatcher().dispatch(BaseAction(orvel::kiln_game::logic::save_game_action));
    // Two requests before one update leave a single pending state, which that update clears.
    session->dispatcher().dispatch(BaseAction(orvel::kiln_game::logic::save_game_action));
    EXPECT_TRUE(session->save_requested());
    EXPECT_FALSE(fs::exists(game_path()));
    session->update(0.1f);
    EXPECT_FALSE(session->save_requested());
    ASSERT_TRUE(fs::exists(game_path()));

    // Changed in memory after the save, so the 10 points found later can only come from the file.
    game->set_points(11);
    bool opened_now = false;
    // Registered after start_game, so the flag seen here belongs to the load and not to the first
    // start.
    session->dispatcher().register_handler(orvel::kiln_game::logic::attach_game_action, [&](const BaseAction& a) {
        opened_now = static_cast<const orvel::kiln_game::logic::AttachGameAction&>(a).flag;
    });
    session->dispatcher().dispatch(BaseAction(orvel::kiln_game::logic::load_game_action));
    session->update(0.1f);
    auto loaded = boost::dynamic_pointer_cast<Game>(session->game());
    ASSERT_TRUE(loaded);
    // Loading puts a new Game object into the session; the old pointer no longer names the running
    // game.
    EXPECT_NE(loaded, game);
    EXPECT_EQ(loaded->points(), 10);
    EXPECT_TRUE(opened_now);
    // The handler refers to a local variable, so the game is stopped while that variable still
    // exists.
    session->stop_game();
}

// A saved game that cannot be read loads as nothing, with the reason, and is
// moved aside with its summary as ".bad" before anything may replace it; a
// later one as ".2.bad" and so on, every older copy kept as it was.
TEST_F(GameSessionTest, DamagedFilesLoadAsNothing)
{
    ASSERT_TRUE(session->save(make_game(7), user));
    const std::string game_bytes = read_file(game_path());
    const std::string info_bytes = read_file(info_path());
    std::vector<std::string> kept_games;
    // Each round drops cut + 1 bytes from the end: 0 loses only the last byte, 60 loses 61.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{17}, std::size_t{30}, std::size_t{60}}) {
        // Skips cuts longer than the file, and so keeps the unsigned subtraction below from
        // wrapping round.
        if (cut < game_bytes.size()) {
            const std::string cut_bytes = game_bytes.substr(0, game_bytes.size() - 1 - cut);
            std::ofstream(game_path(), std::ios::binary | std::ios::trunc) << cut_bytes;
            // The round before moved both files aside, so the summary is written again each time.
            std::ofstream(info_path(), std::ios::binary | std::ios::trunc) << info_bytes;
            EXPECT_EQ(session->load(user), nullptr) << cut;
            EXPECT_FALSE(session->last_load_error().empty()) << cut;
            EXPECT_FALSE(session->unreadable_save_in_place()) << cut;
            EXPECT_FALSE(fs::exists(game_path())) << cut;
            EXPECT_FALSE(fs::exists(info_path())) << cut;
            kept_games.push_back(cut_bytes);
            // The copies made so far give the number expected now: the first is "game.sav.bad",
            // the second "game.sav.2.bad".
            const int number = static_cast<int>(kept_games.size());
            const std::string kept = orvel::kiln_game::logic::kept_file_name(game_path(), number);
            EXPECT_EQ(kept, number == 1 ? game_path() + ".bad" : game_path() + "." + std::to_string(number) + ".bad");
            EXPECT_EQ(session->kept_save_name(), fs::path(kept).filename().string()) << cut;
            // The summary is kept under the same number as its game, so the pair can be matched.
            EXPECT_EQ(read_file(orvel::kiln_game::logic::kept_file_name(info_path(), number)), info_bytes) << cut;
            for (int older = 1; older <= number; ++older)
                EXPECT_EQ(read_file(orvel::kiln_game::logic::kept_file_name(game_path(), older)),
                          kept_games[static_cast<std::size_t>(older - 1)])
                    << cut << ": the copy " << older << " is kept as it was";
        }
        // The summary has its own length, hence its own guard; damage to it alone is read as no
        // summary.
        if (cut < info_bytes.size()) {
            std::ofstream(info_path(), std::ios::binary | std::ios::trunc) << info_bytes.substr(0, info_bytes.size() - 1 - cut);
            EXPECT_EQ(session->load_last_game_info(user), nullptr) << cut;
        }
    }
    session->delete_saved_game(user);
    EXPECT_FALSE(fs::exists(game_path()));
    EXPECT_FALSE(fs::exists(info_path()));
    // Null has two meanings: with an empty error no save exists, with a text the save could not be
    // read.
    EXPECT_EQ(session->load(user), nullptr);
    EXPECT_TRUE(session->last_load_error().empty()) << "no saved game is no fault";
    EXPECT_EQ(session->load_last_game_info(user), nullptr);
    ASSERT_TRUE(session->save(make_game(7), user));
    EXPECT_TRUE(session->load(user));
    EXPECT_TRUE(session->last_load_error().empty());

    // A name taken by a folder is passed over.
    fs::remove(game_path() + ".bad");
    // The folder takes the first name just freed, and its content keeps it from being removed or
    // replaced as an empty one could be.
    fs::create_directories(game_path() + ".bad/in_the_way");
    std::ofstream(game_path(), std::ios::binary | std::ios::trunc) << game_bytes.substr(0, 20);
    EXPECT_EQ(session->load(user), nullptr);
    EXPECT_FALSE(session->unreadable_save_in_place());
    // The numbers from 2 up are held by earlier copies, so the next is one past their count: after
    // five copies, "game.sav.6.bad".
    EXPECT_EQ(session->kept_save_name(), "game.sav." + std::to_string(kept_games.size() + 1) + ".bad");

    // A save that cannot be moved (another program holds it): the save and
    // its summary stay.
    ASSERT_TRUE(session->save(make_game(7), user));
    std::ofstream(game_path(), std::ios::binary | std::ios::trunc) << game_bytes.substr(0, 20);
    // Sharing is for reading only. The session can still open the save and find it damaged, but
    // moving it needs delete sharing, which this handle refuses.
    HANDLE held = CreateFileA(game_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(session->load(user), nullptr);
    // Closed only after the load, so that the attempt to move the file meets the open handle.
    CloseHandle(held);
    EXPECT_TRUE(session->unreadable_save_in_place());
    // No copy was made, so there is no name to tell the player.
    EXPECT_EQ(session->kept_save_name(), "");
    EXPECT_EQ(read_file(game_path()), game_bytes.substr(0, 20));
    EXPECT_TRUE(fs::exists(info_path()));
}

// Each version reads the fields it has: the game mode since 1, the job and
// wage since 2; the field after the points is the faculty, then the image's
// set. An empty image set composes nothing.
TEST_F(GameSessionTest, SummariesOfEveryVersionRead)
{
    // Writes the summary field by field as each version lays it out, then expects the defaults, 0
    // or an empty string, for fields that version lacks.
    for (const std::int32_t version : {0, 1, 2}) {
        std::stringbuf buf;
        {
            orvel::io::OStream out(&buf);
            out.write_header();
            out.write_raw32(version);
            out.write_bool(true);
            out.write_wstring(L"Ann");
            out.write_string("nature");
            out.write_raw32(std::int32_t{4});
            out.write_raw32(std::int32_t{99});
            if (version >= 1)
                out.write_raw32(std::int32_t{1});
            // The hero's set comes first and is empty; the next string is the image, which the
            // read hook takes as its tag.
            out.write_string("");
            out.write_string("hero");
            // The number of characters that follow, each with a name, a value, a set and an image.
            out.write_raw32(std::int32_t{1});
            out.write_wstring(L"Bob");
            out.write_raw32(std::int32_t{7});
            out.write_string("");
            out.write_string("bob");
            if (version >= 2) {
                out.write_string("baker");
                out.write_raw32(std::int32_t{120});
            }
        }
        // Nothing was saved in this test, so the player's folder may not exist yet.
        fs::create_directories(fs::path(info_path()).parent_path());
        std::ofstream(info_path(), std::ios::binary | std::ios::trunc) << buf.str();
        game_journal().clear();
        auto info = session->load_last_game_info(user);
        ASSERT_TRUE(info) << version;
        EXPECT_EQ(info->hero_name, L"Ann") << version;
        EXPECT_EQ(info->faculty, "nature") << version;
        EXPECT_EQ(info->days, 4) << version;
        EXPECT_EQ(info->points, 99) << version;
        EXPECT_EQ(info->game_mode, version >= 1 ? 1 : 0) << version;
        EXPECT_EQ(info->image_set, "") << version;
        ASSERT_EQ(info->characters.size(), 1u) << version;
        EXPECT_EQ(info->characters[0].name, L"Bob") << version;
        EXPECT_EQ(info->characters[0].value, 7) << version;
        EXPECT_EQ(info->job_name, version >= 2 ? "baker" : "") << version;
        EXPECT_EQ(info->wage, version >= 2 ? 120 : 0) << version;
        // Both sets are empty, so neither the hero nor the opponent may reach the compose hook.
        EXPECT_TRUE(game_journal().empty()) << version;
        EXPECT_EQ(info->hero_image, nullptr) << version;
    }
}

// A save cut short anywhere (the program killed while it writes) leaves a
// saved game that loads: the old one until the new "game.sav" is complete
// and in place, and the summary only moves on after that. The child is
// killed by the file-size limit (SIGXFSZ) at the byte given; the states a
// kill between the two files leaves are laid out by hand.
TEST_F(GameSessionTest, ASaveInterruptedAnywhereLeavesALoadableSave)
{
    ASSERT_TRUE(session->save(make_game(1), user));
    const std::string old_game = read_file(game_path());
    const std::string old_info = read_file(info_path());
    // Forty extra objects make the new save longer than the old, which gives many places to cut
    // it, and 2 points tell it from the old one.
    auto bigger = make_game(2);
    for (int i = 0; i < 40; ++i)
        bigger->current_scene()->add_object(
            boost::make_shared<ResourcesObject>("object" + std::to_string(i)));

    // The new bytes, written once in another profile folder.
    const boost::shared_ptr<User> other = session->users().add_user(L"Bob");
    // The comparisons below need a save's bytes not to depend on the player, since these are Bob's
    // and the interrupted saves are Ann's.
    ASSERT_TRUE(session->save(bigger, other));
    const std::string new_game = read_file(session->game_save_path(*other));
    const std::string new_info = read_file(session->last_game_info_path(*other));
    ASSERT_GT(new_game.size(), old_game.size());

    // Accepts just three states: both files old, both new, or the new game with the old summary. A
    // new summary beside an old game fails, as does any partial file.
    auto expect_loadable = [&](const std::string& what) {
        const std::string game_bytes = read_file(game_path());
        const bool moved_on = game_bytes == new_game;
        ASSERT_TRUE(moved_on || game_bytes == old_game) << what;
        auto back = boost::dynamic_pointer_cast<Game>(session->load(user));
        ASSERT_TRUE(back) << what;
        EXPECT_EQ(back->points(), moved_on ? 2 : 1) << what;
        const std::string info_bytes = read_file(info_path());
        EXPECT_TRUE(info_bytes == old_info || (moved_on && info_bytes == new_info)) << what;
        auto info = session->load_last_game_info(user);
        ASSERT_TRUE(info) << what;
        EXPECT_TRUE(info->valid) << what;
    };

    std::vector<std::size_t> limits;
    // Steps through the file from byte 0. For 2400 bytes the step is 101, giving 24 limits below
    // the size and then 2424, past the end. The extra 64 ensures such a last limit, at which a
    // save can finish.
    for (std::size_t at = 0; at < new_game.size() + 64; at += new_game.size() / 24 + 1)
        limits.push_back(at);
    // One byte short of complete, the closest cut the steps might miss.
    limits.push_back(new_game.size() - 1);
    int killed = 0;
    int moved_on = 0;
    for (std::size_t limit : limits) {
        // The save runs in a child process, so the signal and the size limit cannot harm the test
        // program.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The log is a file past the limit already: only the save may trip it.
            const orvel::LogSuspension quiet;
            // With the default action the signal kills the process; were it ignored, the write
            // would merely fail and the save would handle the error.
            std::signal(SIGXFSZ, SIG_DFL);
            // The values are the soft and the hard limit; the child never needs to raise them
            // again.
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            // The result does not matter, as the parent judges the files. Leaving by _exit skips
            // the fixture's clean-up, which would delete the folder the parent still uses.
            session->save(bigger, user);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Adds 1 only when the size signal ended the child; a normal exit adds 0.
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
        moved_on += read_file(game_path()) == new_game;
        expect_loadable("killed at byte " + std::to_string(limit));
        // A later save in one piece replaces whatever the cut one left.
        ASSERT_TRUE(session->save(make_game(1), user));
        EXPECT_FALSE(fs::exists(game_path() + ".tmp"));
        // The next round starts from the old save again, and expect_loadable compares with exactly
        // these bytes.
        ASSERT_EQ(read_file(game_path()), old_game);
    }
    // Guards the test itself: without enough real kills the loop would prove little.
    EXPECT_GT(killed, 20);
    // At least one save must have finished under its limit, so that the new state was checked too.
    EXPECT_GT(moved_on, 0);

    // Killed while a temporary file was being written: any prefix of it is
    // left beside the files it was to replace.
    for (std::size_t cut = 0; cut <= new_game.size(); cut += new_game.size() / 16 + 1) {
        // The real save is untouched, so whatever length the leftover has, the old game must load.
        std::ofstream(game_path() + ".tmp", std::ios::binary | std::ios::trunc) << new_game.substr(0, cut);
        expect_loadable("game.sav.tmp of " + std::to_string(cut) + " bytes");
    }
    fs::remove(game_path() + ".tmp");
    // Puts the new game in place with the old summary, the state between the two replacements.
    std::ofstream(game_path(), std::ios::binary | std::ios::trunc) << new_game;
    for (std::size_t cut = 0; cut <= new_info.size(); cut += new_info.size() / 8 + 1) {
        std::ofstream(info_path() + ".tmp", std::ios::binary | std::ios::trunc) << new_info.substr(0, cut);
        expect_loadable("last_game_info.sav.tmp of " + std::to_string(cut) + " bytes");
    }
    // A later full save must also clear the leftover summary file and bring back the old summary's
    // bytes.
    ASSERT_TRUE(session->save(make_game(1), user));
    EXPECT_FALSE(fs::exists(info_path() + ".tmp"));
    EXPECT_EQ(read_file(info_path()), old_info);
}

namespace {

// Notes, when it goes, whether the player's profile was already written.
class JournalTable : public orvel::kiln_game::sun_vale::HighScoreTable
{
public:
    // Keeps a reference, not a copy: the table is made with the session, before the player's
    // folder is known. The string must outlive the table.
    explicit JournalTable(const std::string& profile) : profile_(profile) {}
    // Looks for the profile at the moment the table is freed, so the journal shows the order of
    // the two.
    ~JournalTable() override
    {
        game_journal().push_back(std::string("high_scores_freed:") +
                                 (fs::exists(profile_) ? "after" : "before") + "_profile");
    }

private:
    const std::string& profile_; // set by the test once the player exists
};

} // namespace

// Works without the fixture because the hook must be set before the session is made; it therefore
// installs and removes the hooks and the folder itself.
TEST(GameSessionHighScores, TheSessionHoldsTheTableItsLayerMakesAndFreesItAfterTheProfile)
{
    install_game_hooks();
    const fs::path root = fs::temp_directory_path() / ("game_session_scores_" + std::to_string(::getpid()));
    fs::remove_all(root);
    {
        // With no make_high_scores hook set, the session simply has no table.
        GameSession without(root.string());
        EXPECT_FALSE(without.high_scores());
    }
    // Declared outside the session's block, so it is still there when the table's destructor reads
    // it.
    std::string profile;
    orvel::kiln_game::sun_vale::game_layer_hooks().make_high_scores = [&] {
        game_journal().push_back("high_scores_made");
        return boost::shared_ptr<orvel::kiln_game::sun_vale::HighScoreTable>(new JournalTable(profile));
    };
    {
        GameSession session(root.string());
        auto user = session.users().add_user(L"Ann");
        session.set_user(user);
        // Filled in through the reference the table already holds.
        profile = (root / user->folder() / "user.dat").string();
        ASSERT_TRUE(session.high_scores());
        // The table is made once, and adding or setting a player does not make another.
        EXPECT_EQ(game_journal(), (std::vector<std::string>{"high_scores_made"}));
    }
    // The block's end destroyed the session, and by the time the table went the profile was on
    // disk.
    EXPECT_EQ(game_journal(),
              (std::vector<std::string>{"high_scores_made", "high_scores_freed:after_profile"}));
    fs::remove_all(root);
    // Drops the hook while the string it refers to still exists.
    remove_game_hooks();
}

} // namespace game_session_test
