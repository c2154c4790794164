/*
 * Runs the profile store, Users, against real files in a temporary folder that each fixture test
 * gets for itself. A test adds users, saves them and then often opens a second Users object on the
 * same folder, so that what it checks has come from disk. The files involved are user_names.dat
 * (the list), last_logged_user.dat, and a user.dat inside each numbered folder. For damaged input
 * the tests build stream bytes by hand with le32, header, narrow and wide, or cut a file that was
 * saved before.
 */
#include "game/core/BaseProfileObject.h"
#include "game/core/User.h"
#include "game/logic/StreamFiles.h"
#include "game/logic/Users.h"
#include "orvel/Factory.h"
#include "orvel/FStream.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "win/type_names.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orvel::kiln_game::logic;

namespace {

class CounterObject : public BaseProfileObject
{
public:
    CounterObject() = default;
    CounterObject(const std::string& name, int value) : BaseProfileObject(name), value(value) {}
    void write(orvel::io::OStream& stream) const override
    {
        // The fields carry no tags, so read() must take them back in exactly this order: version,
        // name, value. The version is read and then ignored.
        stream.write_raw32(std::int32_t{0});
        stream.write_string(name());
        stream.write_raw32(std::int32_t(value));
    }
    void read(orvel::io::IStream& stream) override
    {
        std::int32_t version = 0;
        std::string name;
        stream.read_raw32(version);
        stream.read_string(name);
        stream.read_raw32(value);
        // The default constructor takes no name, so an object built that way has its name only
        // from here on.
        set_name(name);
    }
    std::int32_t value = 0;
};

// Both registrations must carry the same text: one gives the name stored in a stream, the other
// the factory that makes an object from that name.
platform::TypeNameRegistration<CounterObject> counter_name("class logic_test::CounterObject");
orvel::Factory<CounterObject> counter_factory("class logic_test::CounterObject");

class UsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders. Leftovers under the same path are removed before the test starts.
        root = fs::temp_directory_path() /
               ("game_logic_users_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string folder() const { return root.string(); }
    // Gives the entries in list order as name@folder, for example L"Ann@0", so one comparison
    // checks names, folders and order. Widening the folder char by char is enough for digits.
    std::vector<std::wstring> names(const Users& users) const
    {
        std::vector<std::wstring> list;
        for (const auto& entry : users.entries())
            list.push_back(entry.name + L"@" + std::wstring(entry.folder.begin(), entry.folder.end()));
        return list;
    }

    fs::path root;
};

// Lowest byte first, whatever the machine's own order: 258 gives 02 01 00 00. The cast to unsigned
// keeps sign bits out of the shift.
std::string le32(std::int32_t v)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
    return bytes;
}

// The text goes in without a length or a closing zero: 17 characters and a 4-byte zero, 21 bytes
// in all.
std::string header()
{
    return std::string("orvel::io::Stream") + le32(0);
}

// A byte count, then the bytes without a closing zero: "0" becomes 01 00 00 00 30.
std::string narrow(const std::string& s)
{
    return le32(static_cast<std::int32_t>(s.size())) + s;
}

// The count is in characters, not bytes: "Ann" gives 3 and then six bytes, 41 00 6E 00 6E 00. The
// high byte is always zero, so only ASCII text may be passed.
std::string wide(const std::string& s)
{
    std::string out = le32(static_cast<std::int32_t>(s.size()));
    for (char c : s)
        out += std::string{c, '\0'};
    return out;
}

} // namespace

TEST_F(UsersTest, NoListMeansNoProfiles)
{
    Users users(folder());
    EXPECT_TRUE(users.entries().empty());
    // An unknown name gives a null pointer, unlike a listed name whose file is missing, which
    // gives an empty profile (AMissingProfileFileLoadsEmptyInItsFolder).
    EXPECT_FALSE(users.load_user(L"Ann"));
    EXPECT_EQ(users.last_user(), L"");
}

TEST_F(UsersTest, NumberedFoldersAreReusedAndTheLastEntryMovesUp)
{
    Users users(folder());
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cid"})
        users.save_user(users.add_user(name));
    EXPECT_EQ(names(users), (std::vector<std::wstring>{L"Ann@0", L"Bob@1", L"Cid@2"}));
    EXPECT_TRUE(fs::exists(root / "1" / "user.dat"));
    test_files::write_file(root / "0" / "game.sav", "saved");

    users.delete_user(L"Ann");
    EXPECT_FALSE(fs::exists(root / "0"));
    EXPECT_TRUE(fs::exists(root / "1" / "user.dat"));
    // The last entry fills the gap instead of the rest shifting down: Ann, Bob, Cid becomes Cid,
    // Bob. Each keeps its folder, so the position in the list says nothing about the folder
    // number.
    EXPECT_EQ(names(users), (std::vector<std::wstring>{L"Cid@2", L"Bob@1"}));
    EXPECT_FALSE(users.exists(L"Ann"));

    auto dan = users.add_user(L"Dan");
    // Folders 2 and 1 are taken, so the free 0 is used again. The number of entries would not do
    // as a folder number here: it is 2, which is Cid's.
    EXPECT_EQ(dan->folder(), "0");

    // The list is on disk: a new Users object reads the same entries.
    Users again(folder());
    // Dan was added but never passed to save_user, so add_user itself must have written the list.
    EXPECT_EQ(names(again), (std::vector<std::wstring>{L"Cid@2", L"Bob@1", L"Dan@0"}));

    // Deleting a name that does not exist still rewrites the list.
    fs::remove(root / "user_names.dat");
    again.delete_user(L"Nobody");
    EXPECT_TRUE(fs::exists(root / "user_names.dat"));
}

TEST_F(UsersTest, ProfilesRoundTripFlagsAndObjectsInKeyOrder)
{
    Users users(folder());
    // The last letter lies outside Latin-1, so both bytes of its UTF-16 unit matter when the name
    // is stored and looked up again.
    auto ann = users.add_user(L"Ann\u0416");
    ann->add_flag("tutorial_played");
    ann->add_flag("a_flag");
    // Added against the sorted order, so that "alpha" coming first below cannot be the order of
    // insertion.
    ann->add_object(boost::make_shared<CounterObject>("zeta", 26));
    ann->add_object(boost::make_shared<CounterObject>("alpha", 1));
    users.save_user(ann);
    users.set_last_user(L"Ann\u0416");

    Users again(folder());
    EXPECT_EQ(again.last_user(), L"Ann\u0416");
    auto back = again.load_user(L"Ann\u0416");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->folder(), "0");
    EXPECT_EQ(back->flags(), (std::set<std::string>{"a_flag", "tutorial_played"}));
    ASSERT_EQ(back->objects().size(), 2u);
    EXPECT_EQ(back->objects().begin()->first, "alpha");
    EXPECT_EQ(static_cast<CounterObject*>(back->object("zeta").get())->value, 26);

    // The file holds the flags and keys in sorted order.
    const std::string bytes = test_files::read_file(root / "0" / "user.dat");
    EXPECT_EQ(bytes.substr(0, 17), "orvel::io::Stream");
    EXPECT_LT(bytes.find("a_flag"), bytes.find("tutorial_played"));
    EXPECT_LT(bytes.find("alpha"), bytes.find("zeta"));
    // The wide name is UTF-16LE in the list file.
    const std::string list = test_files::read_file(root / "user_names.dat");
    // The length 8 is given because the text holds zero bytes; without it the string would end
    // after "A".
    EXPECT_NE(list.find(std::string("A\0n\0n\0\x16\x04", 8)), std::string::npos);
}

TEST_F(UsersTest, AMissingProfileFileLoadsEmptyInItsFolder)
{
    Users users(folder());
    // Neither user is saved, so Bob's folder "1" can only come from his list entry.
    users.add_user(L"Ann");
    users.add_user(L"Bob");
    auto bob = users.load_user(L"Bob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->folder(), "1");
    EXPECT_TRUE(bob->objects().empty());
}

TEST_F(UsersTest, ADamagedProfileStartsAgainWithoutLosingItsSavedGame)
{
    Users users(folder());
    auto ann = users.add_user(L"Ann");
    ann->add_flag("tutorial_played");
    users.save_user(ann);
    users.save_user(users.add_user(L"Bob"));
    test_files::write_file(root / "0" / "game.sav", "saved game");
    const std::string whole = test_files::read_file(root / "0" / "user.dat");
    int number = 0;
    // Three kinds of damage: the end cut off by 3 bytes, foreign text, and an empty file. Each
    // pass damages the file anew, and kept copies are numbered from 1, so the third pass looks for
    // number 3.
    for (const std::string& damaged : {whole.substr(0, whole.size() - 3), std::string("garbage"), std::string()}) {
        test_files::write_file(root / "0" / "user.dat", damaged);
        auto back = users.load_user(L"Ann");
        ASSERT_TRUE(back);
        // Nothing of a partly read profile may remain, so even the cut file must give no flags.
        EXPECT_TRUE(back->flags().empty());
        EXPECT_EQ(back->folder(), "0");
        // The damaged file is kept aside, each under a name of its own; the
        // saved game and the other profile stay.
        EXPECT_EQ(test_files::read_file(
                      orvel::kiln_game::logic::kept_file_name((root / "0" / "user.dat").string(), ++number)),
                  damaged);
        EXPECT_EQ(test_files::read_file(root / "0" / "game.sav"), "saved game");
        EXPECT_TRUE(fs::exists(root / "1" / "user.dat"));
        EXPECT_EQ(users.entries().size(), 2u);
    }
}

TEST_F(UsersTest, ADamagedListKeepsWhatWasReadAndNeverNamesAnotherFolder)
{
    // Entries: a good one, one reaching outside the root, one sharing a folder,
    // a good one, then the file ends in the middle of an entry.
    const std::string list = header() + le32(0) + le32(6) + wide("Ann") + narrow("0") + wide("Evil") +
                             narrow("../..") + wide("Twin") + narrow("0") + wide("Bob") + narrow("1") +
                             wide("Cut") + le32(50) + "ab";
    // The last entry announces a folder name of 50 bytes but only 2 follow, so reading stops
    // there.
    test_files::write_file(root / "user_names.dat", list);
    fs::create_directories(root / "0");
    test_files::write_file(root / "outside_marker", "x");
    Users users(folder());
    // Refusing Evil and Twin does not end the reading: Bob comes after them and is kept. Of two
    // entries sharing folder 0 the first one wins.
    EXPECT_EQ(names(users), (std::vector<std::wstring>{L"Ann@0", L"Bob@1"}));
    EXPECT_EQ(test_files::read_file(root / "user_names.dat.bad"), list);
    // Deleting a user removes its folder. Had these two stayed in the list, this would remove a
    // folder above the root, or Ann's folder 0.
    users.delete_user(L"Evil");
    users.delete_user(L"Twin");
    EXPECT_TRUE(fs::exists(root / "0"));
    EXPECT_TRUE(fs::exists(root / "outside_marker"));
    // A truncated last-user file gives an empty name, never a crash.
    test_files::write_file(root / "last_logged_user.dat", header() + le32(10) + "a");
    EXPECT_EQ(users.last_user(), L"");
}

TEST(ProfileFolderNames, OnlyPlainNumbers)
{
    for (const char* good : {"0", "12", "007"})
        EXPECT_TRUE(is_profile_folder_name(good)) << good;
    // A sign, a space or a separator is enough to refuse a name, and so is length: 3 digits pass
    // and 11 do not. Leading zeros are allowed.
    for (const char* bad : {"", "..", "../0", "1/2", "a", "-1", "1 ", "12345678901"})
        EXPECT_FALSE(is_profile_folder_name(bad)) << bad;
}

namespace {

// A layer's profile with data of its own after the profile's fields.
class LayerUser : public User
{
public:
    using User::User;
    std::int32_t score = 0;

protected:
    // Runs after the profile's own fields are written. on_read must take the same fields in the
    // same order, since nothing marks where they begin.
    void on_write(orvel::io::OStream& stream) const override { stream.write_raw32(score); }
    void on_read(orvel::io::IStream& stream) override { stream.read_raw32(score); }
};

class LayerUsers : public Users
{
public:
    using Users::Users;
    // Both add_user and load_user get their object through this call, which is what lets the test
    // below cast either result to LayerUser.
    void create_user(boost::shared_ptr<User>& user, const std::wstring& name, const std::string& folder) override
    {
        user.reset(new LayerUser(name, folder));
    }
};

} // namespace

TEST_F(UsersTest, ALayerKeepsItsOwnDataAfterTheProfile)
{
    {
        // The first object is gone before the second is made, so the score can only come from the
        // file.
        LayerUsers users(folder());
        auto user = users.add_user(L"Ann");
        static_cast<LayerUser*>(user.get())->score = 4711;
        users.save_user(user);
    }
    LayerUsers users(folder());
    auto back = boost::dynamic_pointer_cast<LayerUser>(users.load_user(L"Ann"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->score, 4711);
}

// A start saves the profile and the last profile's name again, mostly
// unchanged: files that already hold those bytes stay the same files.
TEST_F(UsersTest, UnchangedProfileAndLastNameAreNotRewritten)
{
    Users users(folder());
    auto ann = users.add_user(L"Ann");
    users.save_user(ann);
    users.set_last_user(L"Ann");
    // The inode changes when a new file replaces the old one, the time when the file is written in
    // place; together they show either. A failed stat gives an empty string, which the ASSERT
    // below rules out for the first reading.
    const auto identity = [](const fs::path& path) {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_ino) + "@" +
                                                      std::to_string(info.st_mtim.tv_sec) + "." +
                                                      std::to_string(info.st_mtim.tv_nsec)
                                                : std::string();
    };
    const fs::path files[] = {root / "0" / "user.dat", root / "last_logged_user.dat"};
    std::vector<std::string> before;
    for (const fs::path& file : files) {
        // Set a day back, so that a rewrite shows even where file times are coarse.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
        before.push_back(identity(file));
        ASSERT_FALSE(before.back().empty()) << file;
    }

    Users again(folder());
    again.save_user(again.load_user(again.last_user()));
    again.set_last_user(L"Ann");
    for (std::size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(identity(files[i]), before[i]) << files[i];

    // A change is still written.
    again.set_last_user(L"Bob");
    EXPECT_EQ(Users(folder()).last_user(), L"Bob");
}
