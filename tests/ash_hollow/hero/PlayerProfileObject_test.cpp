// The player profile object: the chosen character set kept in the profile
// file, newer blocks refused, copies made by the class factory detached.

#include "ash_hollow/hero/PlayerProfileObject.h"

#include "ash_hollow/AshHollowTestSupport.h"

#include "game/core/BaseGameSession.h"
#include "game/core/User.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/Exception.h"

#include <boost/make_shared.hpp>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using ash_hollow_test::raw32;
using orvel::kiln_game::ash_hollow::PlayerProfileObject;
using orvel::kiln_game::logic::User;

// Checks the object's block at three levels: inside a whole User file, as bare bytes handed to
// read(), and through the factory that clones it. The block is a raw 32-bit version, 0, followed
// by the set as a length-prefixed string, so the file test looks for those bytes as well as the
// getters' answers. The two read() tests preset the set to "mine", which lets any change made by a
// failed read show.
TEST(PlayerProfileObject, ANewOneIsThePlayersBoySet)
{
    PlayerProfileObject player;
    EXPECT_EQ(player.name(), "player");
    EXPECT_EQ(player.character_set(), "boy_set");
}

// The profile file with the object in it, written and read back as the
// profiles are, then written again.
TEST(PlayerProfileObject, TheProfileFileRoundTripsByteForByte)
{
    logic_test::WorkingFolder folder("ash_hollow_player");
    // The empty set is a value of its own: it must come back empty, not as the "boy_set" a new
    // object starts with.
    for (const char* set : {"boy_set", "girl_set", ""}) {
        User user(L"Ann", "0");
        auto player = boost::make_shared<PlayerProfileObject>();
        player->set_character_set(set);
        user.add_object(player);
        const fs::path file = fs::absolute("user.dat");
        const std::string bytes =
            ash_hollow_test::saved_file(file, [&](orvel::io::OStream& out) { user.write(out); });
        // For "girl_set" the pattern is version 0, length 8, then the eight letters. For the empty
        // set it is only eight zero bytes, which could also stand elsewhere in the file, so that
        // case rests on the checks below.
        EXPECT_NE(bytes.find(raw32(0) + raw32(int(std::strlen(set))) + set), std::string::npos) << set;

        // Nothing is added to this user by hand, so the object found in it below must have been
        // made by the read.
        User back(L"Ann", "0");
        {
            ash_hollow_test::FileLoad load(file);
            back.read(load.in);
        }
        auto read = boost::dynamic_pointer_cast<PlayerProfileObject>(back.object("player"));
        ASSERT_TRUE(read) << set;
        EXPECT_EQ(read->character_set(), set);
        EXPECT_EQ(read->name(), "player");
        // Writing again catches state that the load dropped or changed but that no getter above
        // would show.
        EXPECT_EQ(ash_hollow_test::saved_file(fs::absolute("again.dat"),
                                              [&](orvel::io::OStream& out) { back.write(out); }),
                  bytes)
            << set;
    }
}

TEST(PlayerProfileObject, ANewerBlockIsRefusedBeforeTheSetIsRead)
{
    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) {
        // One above the supported version. The string after it is well formed, so the version
        // alone can cause the refusal.
        out.write_raw32(std::int32_t{1});
        out.write_string("girl_set");
    });
    logic_test::LoadStream load(bytes);
    PlayerProfileObject player;
    player.set_character_set("mine");
    try {
        player.read(load.in);
        // Without this line a read that throws nothing would let the test pass.
        ADD_FAILURE() << "a version 1 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(
            error.what(),
            "Attempt to load a newer version (1) of io-block IO. The maximum supported loadable version: 0");
    }
    // The refusal comes before any assignment, although "girl_set" stood next in the stream.
    EXPECT_EQ(player.character_set(), "mine");
}

// A cut block reads nothing: the version read is 0 and the set stays.
TEST(PlayerProfileObject, ACutBlockKeepsTheSet)
{
    std::string bytes = logic_test::saved([](orvel::io::OStream& out) { out.write_raw32(std::int32_t{0}); });
    // The stream now ends after two of the version's four bytes.
    bytes.resize(bytes.size() - 2);
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    // This stream is built straight from the buffer, so the header must be consumed by hand before
    // the block is read.
    in.read_header();
    PlayerProfileObject player;
    player.set_character_set("mine");
    player.read(in);
    // The cut shows only in the stream's state; read() returns normally, so a caller has to look
    // at the stream.
    EXPECT_FALSE(in.good());
    EXPECT_EQ(player.character_set(), "mine");
}

// A profile object attached to a session is copied by the factory into one
// that is attached to none.
TEST(PlayerProfileObject, FactoryCopiesKeepTheSetAndStartDetached)
{
    // The lookup key includes the leading "class ", and the class table and the factory registry
    // are both searched with it.
    const char* name = "class orvel::kiln_game::ash_hollow::PlayerProfileObject";
    const orvel::kiln_game::logic::GameClass* row = orvel::kiln_game::logic::find_game_class(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->capability, 3);
    orvel::AbstractFactory* factory = orvel::AbstractFactory::find(name);
    ASSERT_NE(factory, nullptr);

    orvel::kiln_game::logic::BaseGameSession session;
    PlayerProfileObject source;
    source.set_character_set("girl_set");
    source.set_session(&session);
    // The memory is raw until uninitialized_copy constructs an object in it. That is why the end
    // takes two steps, an explicit destructor call and then deallocate, in that order.
    void* storage = factory->allocate();
    factory->uninitialized_copy(storage, &source);
    auto* copy = static_cast<PlayerProfileObject*>(storage);
    EXPECT_EQ(copy->character_set(), "girl_set");
    EXPECT_EQ(copy->name(), "player");
    EXPECT_EQ(copy->session(), nullptr);
    copy->~PlayerProfileObject();
    factory->deallocate(storage);
    // Detached while the session still exists; locals are destroyed in reverse order, so source
    // goes first, with no session set.
    source.set_session(nullptr);
}

} // namespace
