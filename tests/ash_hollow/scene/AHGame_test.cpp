// The second layer's game: its saved block "AHGame_IO" through real files
// (the first layer's game, the clothing colours, the statistics' in-game
// block), older and newer versions, and the scenes and builder it makes.

#include "ash_hollow/scene/AHGame.h"

#include "ash_hollow/AshHollowTestSupport.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/Exception.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ash_hollow::AHGame;
using namespace ash_hollow_test;

// A game with a pending scene, its own fields and two coloured items.
boost::shared_ptr<AHGame> filled_game()
{
    auto game = boost::make_shared<AHGame>();
    // The game time is set by running an update, and the round trip later expects the same 2.5
    // back.
    game->update(2.5f);
    game->set_game_mode(1);
    game->set_points(420);
    game->set_tutorial_enabled(false);
    game->set_pending_scene(AHGame::create_scene("beach"));
    game->clothing_colors().colors_of("hat") = {"0.1 0.2 0.3", "1 0 0"};
    // An item with an empty colour list is stored too, so the table comparison covers a count of
    // zero.
    game->clothing_colors().colors_of("boots") = {};
    return game;
}

// Members are built in the order declared. The folder comes first because fs::absolute resolves
// "game.sav" against the current directory at that moment.
struct AHGameFiles : ::testing::Test
{
    logic_test::WorkingFolder folder{"ash_hollow_game"};
    const fs::path file = fs::absolute("game.sav");
};

TEST_F(AHGameFiles, AGameRoundTripsByteForByte)
{
    // The statistics live in a shared instance outside the game, and saving a game takes whatever
    // values they hold then. They are therefore set before the save.
    set_statistics_game(7, 1234);
    const auto game = filled_game();
    const std::string bytes =
        saved_file(file, [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, game); });
    // A game saved through a shared pointer carries its class name, from which the read makes the
    // right type although it is given a pointer to the base class.
    ASSERT_NE(bytes.find("class orvel::kiln_game::ash_hollow::AHGame"), std::string::npos);

    // Zeroed between save and load, so that the 7 and 1234 expected below can come from the file
    // alone.
    set_statistics_game(0, 0);
    boost::shared_ptr<orvel::kiln_game::logic::BaseGame> read;
    {
        FileLoad load(file);
        orvel::io::read_shared_ptr(load.in, read);
    }
    const auto back = boost::dynamic_pointer_cast<AHGame>(read);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->game_time(), 2.5f);
    EXPECT_EQ(back->game_mode(), 1);
    EXPECT_EQ(back->points(), 420);
    EXPECT_FALSE(back->tutorial_enabled());
    ASSERT_TRUE(back->pending_scene());
    EXPECT_EQ(back->pending_scene()->name(), "beach");
    EXPECT_EQ(back->clothing_colors().table(), game->clothing_colors().table());
    EXPECT_EQ(WebStatistics::instance().game(), 7);
    EXPECT_EQ(WebStatistics::instance().game_seconds(), 1234);

    // Saving the loaded game again and comparing the bytes also covers stored fields that have no
    // check of their own above. The statistics match because the load has just restored them.
    const fs::path again = fs::absolute("again.sav");
    EXPECT_EQ(saved_file(again, [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, back); }),
              bytes);
}

// The block alone, as written after the stream header: version, the first
// layer's game, the cache's version word and table, the statistics.
TEST_F(AHGameFiles, TheBlockEndsWithTheStatisticsAndAReadEndsThere)
{
    set_statistics_game(3, 60);
    AHGame game;
    game.clothing_colors().colors_of("hat") = {"red"};
    const std::string bytes = saved_file(file, [&](orvel::io::OStream& out) { game.write(out); });
    // The statistics take 16 bytes: a zero word, the game number 3, and the seconds as eight
    // bytes, low byte first, where 0x3c is 60. The length 8 is given because the text holds zero
    // bytes, at which a plain C string would end.
    const std::string statistics = raw32(0) + raw32(3) + std::string("\x3c\0\0\0\0\0\0\0", 8);
    // The table takes 26 bytes: the cache's version word 0, one item, the length 3 and "hat", one
    // colour, the length 3 and "red".
    const std::string table = raw32(0) + raw32(1) + raw32(3) + "hat" + raw32(1) + raw32(3) + "red";
    // Sizes are unsigned, so on a shorter block the subtractions below would wrap round to huge
    // offsets.
    ASSERT_GE(bytes.size(), statistics.size() + table.size());
    EXPECT_EQ(bytes.substr(bytes.size() - statistics.size()), statistics);
    EXPECT_EQ(bytes.substr(bytes.size() - statistics.size() - table.size(), table.size()), table);

    FileLoad load(file);
    AHGame back;
    back.read(load.in);
    EXPECT_TRUE(load.in.good());
    // The position equals the file size and the stream is still good, so the read consumed the
    // whole block and didn't try to go past it.
    EXPECT_EQ(load.in.tell(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(back.clothing_colors().table(), game.clothing_colors().table());
}

struct AHGameBlock : ::testing::Test
{
    // The block of a game with one coloured item, the statistics at game 5.
    void SetUp() override
    {
        set_statistics_game(5, 99);
        AHGame game;
        game.set_points(11);
        game.clothing_colors().colors_of("hat") = {"red"};
        bytes = logic_test::saved([&](orvel::io::OStream& out) { game.write(out); });
        // The stream header ends where the version word 1 is followed by the
        // first layer's version 3.
        version_at = bytes.find(raw32(1) + raw32(3));
        ASSERT_NE(version_at, std::string::npos);
        // Counted back from the end: 16 bytes of statistics, then 26 of cache version and table. A
        // change to the item or its colour above changes this sum.
        cache_at = bytes.size() - 16 - (4 + 4 + 4 + 3 + 4 + 4 + 3);
        // Confirms that the offset points at the version word 0 and the count 1. A failed ASSERT
        // in SetUp keeps the test body from running, so no test patches the wrong bytes.
        ASSERT_EQ(bytes.substr(cache_at, 8), raw32(0) + raw32(1));
    }
    // Reads the bytes into a fresh game.
    void read(const std::string& block, AHGame& game)
    {
        logic_test::LoadStream load(block);
        game.read(load.in);
        // The position is noted after the read, so it keeps its old value when the read throws.
        position = load.in.tell();
    }

    std::string bytes;
    std::size_t version_at = 0;
    std::size_t cache_at = 0;
    std::int64_t position = 0;
};

TEST_F(AHGameBlock, VersionZeroHasNoStatisticsBlock)
{
    // An older block is made from the current one by cutting off the 16 bytes of statistics and
    // setting the version word to 0.
    std::string old = bytes.substr(0, bytes.size() - 16);
    old.replace(version_at, 4, raw32(0));
    // These values differ from the 5 and 99 that were saved, so a read that touched the statistics
    // would show.
    set_statistics_game(8, 42);
    AHGame game;
    read(old, game);
    EXPECT_EQ(position, static_cast<std::int64_t>(old.size()));
    EXPECT_EQ(game.points(), 11);
    EXPECT_EQ(game.clothing_colors().table().size(), 1u);
    EXPECT_EQ(WebStatistics::instance().game(), 8) << "left as it was";
    EXPECT_EQ(WebStatistics::instance().game_seconds(), 42);
}

TEST_F(AHGameBlock, ANewerVersionIsRefusedBeforeAnythingIsRead)
{
    std::string newer = bytes;
    // Version 2 is one above the highest that can be loaded, the nearest value that has to be
    // refused.
    newer.replace(version_at, 4, raw32(2));
    AHGame game;
    game.set_points(3);
    game.clothing_colors().colors_of("cap") = {"blue"};
    try {
        read(newer, game);
        ADD_FAILURE() << "a version 2 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(error.what(), "Attempt to load a newer version (2) of io-block AHGame_IO. The maximum "
                                   "supported loadable version: 1");
    }
    // The game keeps its own points and colours, so the version is checked before any field is
    // overwritten.
    EXPECT_EQ(game.points(), 3);
    EXPECT_EQ(game.clothing_colors().table().count("cap"), 1u);
}

// A block cut inside its version word decides nothing from a stale version:
// the version read is 0, nothing else is read and nothing throws.
TEST_F(AHGameBlock, ABlockCutInItsVersionReadsNothing)
{
    // Two of the four bytes of the version word are left.
    const std::string cut = bytes.substr(0, version_at + 2);
    set_statistics_game(8, 42);
    AHGame game;
    game.set_points(3);
    game.clothing_colors().colors_of("cap") = {"blue"};
    std::stringbuf buf(cut);
    orvel::io::IStream in(&buf);
    // The header is read by hand to bring the stream to the cut version word.
    in.read_header();
    game.read(in);
    // A cut block is reported by the stream's state and not by an exception, so a caller has to
    // look at the stream to notice it.
    EXPECT_FALSE(in.good());
    EXPECT_EQ(game.points(), 3);
    EXPECT_EQ(WebStatistics::instance().game(), 8);
    EXPECT_EQ(WebStatistics::instance().game_seconds(), 42);
}

TEST_F(AHGameBlock, TheCachesVersionWordIsSkipped)
{
    // Unlike the block's own version, this word may be higher or negative without being refused.
    // The position check shows that its four bytes are still consumed, so the table after it is
    // read from the right place.
    for (const std::int32_t word : {1, -1, 1000}) {
        std::string changed = bytes;
        changed.replace(cache_at, 4, raw32(word));
        AHGame game;
        read(changed, game);
        EXPECT_EQ(position, static_cast<std::int64_t>(changed.size())) << word;
        std::vector<std::string> colours;
        game.clothing_colors().colors("hat", colours);
        EXPECT_EQ(colours, std::vector<std::string>{"red"}) << word;
    }
}

TEST(AHGame, ItBuildsWithTheSecondLayersBuilderAndScenes)
{
    AHGame game;
    EXPECT_TRUE(
        boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::SVSceneBuilder>(game.scene_builder()));
    const auto scene = game.scene_factory()("harbour");
    ASSERT_TRUE(boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::Scene>(scene));
    EXPECT_EQ(scene->name(), "harbour");
}

// Registered to be created only: the first layer's game cannot be copied.
TEST(AHGame, ItIsCreatedByItsStoredNameAndNeverCopied)
{
    // The same name is written into saved files, as the round trip shows, so changing it would cut
    // off games already saved.
    const char* name = "class orvel::kiln_game::ash_hollow::AHGame";
    const orvel::kiln_game::logic::GameClass* row = orvel::kiln_game::logic::find_game_class(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->capability, 2);
    orvel::AbstractFactory* factory = orvel::AbstractFactory::find(name);
    ASSERT_NE(factory, nullptr);
    // The factory hands out an untyped pointer, which dynamic_cast can't take, so object_of turns
    // it into a typed one first. The object goes back to the factory that made it to be destroyed.
    void* made = factory->create();
    EXPECT_NE(dynamic_cast<AHGame*>(factory->object_of(made)), nullptr);
    factory->destroy(made);
}

} // namespace
