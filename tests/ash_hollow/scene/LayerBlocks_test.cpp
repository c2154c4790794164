// The saved blocks of the second layer's small scene objects through a
// real file: each object written through the class factories and read
// back, older versions, newer versions refused with the version error, and
// the two-word blocks of the objects without fields.

#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"
#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/tasks/AHTasksSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "orvel/Exception.h"
#include "orvel/SharedPtrIo.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace logic = orvel::kiln_game::logic;
using namespace ash_hollow_test;

// Writes the objects into a real file and reads them back in order.
std::vector<boost::shared_ptr<logic::BaseSceneObject>>
file_round_trip(const std::vector<boost::shared_ptr<logic::BaseSceneObject>>& objects, std::string* bytes = nullptr)
{
    // The path is made from the current folder, so a caller should have its WorkingFolder in place
    // first.
    const auto file = std::filesystem::absolute("blocks.sav");
    // All objects go through one stream into one file, so a block that reads too much or too
    // little also upsets the objects after it.
    const std::string written = saved_file(file, [&](orvel::io::OStream& out) {
        for (const auto& object : objects)
            orvel::io::write_shared_ptr(out, object);
    });
    if (bytes)
        *bytes = written;
    // One empty pointer for each written object. They are filled in writing order, so index i of
    // the result matches index i of the input.
    std::vector<boost::shared_ptr<logic::BaseSceneObject>> read(objects.size());
    FileLoad load(file);
    for (auto& object : read)
        orvel::io::read_shared_ptr(load.in, object);
    // Checked after the last object, so a read past the end of the file shows up even if the
    // pointers were filled.
    EXPECT_TRUE(load.in.good());
    return read;
}

// The error text of reading the bytes, "" when none.
std::string read_error(orvel::io::Object& object, const std::string& bytes)
{
    return catalogue_test::load_into(object, bytes);
}

// Saved words behind the stream header.
std::string words(std::initializer_list<std::int32_t> values)
{
    // The result includes the stream header, so it can be compared with other saved bytes as it is
    // or loaded directly.
    return logic_test::saved([&](orvel::io::OStream& out) {
        for (const std::int32_t value : values)
            out.write_raw32(value);
    });
}

TEST(LayerBlocks, EveryObjectRoundTripsThroughAFile)
{
    // Declared first, so the folder is there before the file is written and outlives the reading.
    logic_test::WorkingFolder folder{"ash_hollow_blocks"};
    auto home = boost::make_shared<ah::AHHomeSceneObject>();
    // The fields are given values other than their defaults; a field left out of the block would
    // otherwise come back looking right.
    home->set_customize_toggle(true);
    auto spells = boost::make_shared<ah::AHSpellsSceneObject>();
    spells->spell_applied = true;
    auto item = boost::make_shared<ah::SuperMarketInventoryItemSceneObject>("potion_red", "potions");
    auto duel = boost::make_shared<ah::AHDuelOpponentsSceneObject>();
    duel->regular_index = 3;
    std::string bytes;
    const auto read = file_round_trip({home, spells, item, duel, boost::make_shared<ah::AHTasksSceneObject>(),
                                       boost::make_shared<ah::AHMessagesSceneObject>(),
                                       boost::make_shared<ah::AHHomeUpgradeSceneObject>()},
                                      &bytes);
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHHomeSceneObject>(read[0])->customize_toggle());
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHSpellsSceneObject>(read[1])->spell_applied);
    const auto item_back = boost::dynamic_pointer_cast<ah::SuperMarketInventoryItemSceneObject>(read[2]);
    // Stops the test here if the factory made another type, since the next lines use the pointer.
    ASSERT_TRUE(item_back);
    EXPECT_EQ(item_back->name, "potion_red");
    EXPECT_EQ(item_back->slot_name, "potions");
    EXPECT_EQ(boost::dynamic_pointer_cast<ah::AHDuelOpponentsSceneObject>(read[3])->regular_index, 3);
    // These three have no field of their own to compare here, so the check is that the right class
    // came back from its place in the file.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHTasksSceneObject>(read[4]));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHMessagesSceneObject>(read[5]));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHHomeUpgradeSceneObject>(read[6]));
    // The full class name is stored as text in the file. Renaming the class or moving it to
    // another namespace would change what is saved, and older saves would still hold the old name.
    EXPECT_NE(bytes.find("class orvel::kiln_game::ash_hollow::AHHomeUpgradeSceneObject"), std::string::npos);
}

TEST(LayerBlocks, ANewGameStartsWithTheTogglesOff)
{
    EXPECT_FALSE(ah::AHHomeSceneObject().customize_toggle());
    EXPECT_FALSE(ah::AHSpellsSceneObject().spell_applied);
}

TEST(LayerBlocks, BlocksWithoutFieldsTakeEightBytes)
{
    for (const auto& object : std::vector<boost::shared_ptr<orvel::io::Object>>{
             boost::make_shared<ah::AHMessagesSceneObject>(), boost::make_shared<ah::AHHomeUpgradeSceneObject>()}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { object->write(out); });
        // Both sides carry the same stream header, so equality means exactly two zero words, eight
        // bytes, behind it.
        EXPECT_EQ(bytes, words({0, 0}));
        // Any two words read, and nothing more.
        logic_test::LoadStream load(words({7, 9, 5}));
        object->read(load.in);
        std::int32_t next = 0;
        load.in.read_raw32(next);
        EXPECT_EQ(next, 5);
    }
}

TEST(LayerBlocks, OlderAndNegativeVersionsLoad)
{
    // A spells block of version 0: no flag after the first layer's block.
    const std::string spells_v0 = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        orvel::kiln_game::sun_vale::SpellsSceneObject().write(out);
        // A marker behind the block. A reader that looked for the flag in a version 0 block would
        // eat into this word, and the check for 1 below would fail.
        out.write_raw32(std::int32_t{1});
    });
    ah::AHSpellsSceneObject spells;
    // Set beforehand so that the test can tell a reset from a field left alone: reading an old
    // block has to put the flag back to false.
    spells.spell_applied = true;
    logic_test::LoadStream load(spells_v0);
    spells.read(load.in);
    EXPECT_FALSE(spells.spell_applied);
    std::int32_t next = 0;
    load.in.read_raw32(next);
    EXPECT_EQ(next, 1);

    ah::AHDuelOpponentsSceneObject written;
    written.regular_index = 2;
    const std::string duel_block = logic_test::saved([&](orvel::io::OStream& out) {
        // A version below zero is accepted like an old one; the refusal applies to versions above
        // the supported maximum.
        out.write_raw32(std::int32_t{-1});
        // The qualified call writes the first layer's block alone, without the version word of the
        // derived class. That word is the -1 written by hand just above, and the index 2 travels
        // inside the first layer's block.
        written.orvel::kiln_game::sun_vale::DuelOpponentsSceneObject::write(out);
    });
    ah::AHDuelOpponentsSceneObject duel;
    EXPECT_EQ(read_error(duel, duel_block), "");
    EXPECT_EQ(duel.regular_index, 2);
}

TEST(LayerBlocks, NewerVersionsAreRefused)
{
    struct Case
    {
        // A function and not a ready object, so each case reads into a fresh one.
        std::function<boost::shared_ptr<orvel::io::Object>()> make;
        int version;
        int max;
    };
    // Each version is one above the maximum beside it, the smallest that has to be refused. The
    // messages and home upgrade objects are not listed because they read their two words without
    // checking a version. When a block gains a version, its row here has to move up too.
    const Case cases[] = {
        {[] { return boost::make_shared<ah::AHHomeSceneObject>(); }, 1, 0},
        {[] { return boost::make_shared<ah::AHSpellsSceneObject>(); }, 2, 1},
        {[] { return boost::make_shared<ah::AHTasksSceneObject>(); }, 1, 0},
        {[] { return boost::make_shared<ah::SuperMarketInventoryItemSceneObject>(); }, 1, 0},
        {[] { return boost::make_shared<ah::AHDuelOpponentsSceneObject>(); }, 1, 0},
    };
    for (const Case& c : cases) {
        const auto object = c.make();
        // The two zeros behind the version give the reader more data, so the error comes from the
        // version and not from the end of the stream.
        EXPECT_EQ(read_error(*object, words({c.version, 0, 0})), catalogue_test::newer_text(c.version, c.max)) << c.version;
    }
}

} // namespace
