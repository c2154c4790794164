// The saved blocks of the creatures and their tasks: newer versions are
// refused with the engine's message, hand-made blocks of every accepted
// version load, and a damaged state fails the stream while reading.
#include "sun_vale/creatures/DemonSceneObject.h"
#include "sun_vale/creatures/DemonTaskSceneObject.h"
#include "sun_vale/creatures/InquisitorsSceneObject.h"
#include "sun_vale/creatures/InquisitorsTaskSceneObject.h"
#include "sun_vale/creatures/LakeAndOctopusTaskSceneObject.h"
#include "sun_vale/creatures/LakeFreezeSceneObject.h"
#include "sun_vale/creatures/OctopusSceneObject.h"
#include "sun_vale/creatures/PaladinsSceneObject.h"
#include "sun_vale/creatures/PaladinsTaskSceneObject.h"
#include "sun_vale/creatures/PeasantsSceneObject.h"
#include "sun_vale/creatures/PeasantsTaskSceneObject.h"
#include "sun_vale/creatures/WolfSceneObject.h"
#include "sun_vale/creatures/WolfTaskSceneObject.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Saves an object through its virtual write and returns the raw bytes.
std::string creature_blocks_bytes(const orvel::io::Object& object)
{
    std::stringbuf buf;
    {
        // The inner scope ends the stream before the buffer is read, so anything it still holds
        // back is in the bytes.
        orvel::io::OStream out(&buf);
        object.write(out);
    }
    return buf.str();
}

// Appends the value's memory as it lies, in the machine's own byte order. The argument type
// decides the width, which is why callers spell out std::int32_t or use float literals. T must be
// trivially copyable.
template <class T> void creature_blocks_put(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Reads the bytes into the object; false when the stream failed.
bool creature_blocks_read(orvel::io::Object& object, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    object.read(in);
    // A damaged block shows up as false here, while a version that is too new leaves the function
    // as an exception, so callers have to expect both.
    return in.good();
}

// One row of the table that the version test walks through.
struct CreatureBlocksKind
{
    const char* name;
    // Gives a new object on each call, so a failed load into one target cannot affect the next
    // check.
    std::function<std::unique_ptr<orvel::io::Object>()> make;
    // The highest version the class accepts, which is also the number its refusal message must
    // name.
    std::int32_t version;
};

// The lambda returns a pointer to T, which std::function converts to the base pointer, so T must
// derive from io::Object and have a default constructor.
template <class T> std::function<std::unique_ptr<orvel::io::Object>()> creature_blocks_maker()
{
    return [] { return std::make_unique<T>(); };
}

// The table is built on the first call and shared afterwards. When a class raises its block
// version, its number here must follow, or the version test would patch in a version that the
// class accepts.
const std::vector<CreatureBlocksKind>& creature_blocks_kinds()
{
    static const std::vector<CreatureBlocksKind> kinds = {
        {"demon", creature_blocks_maker<sv::DemonSceneObject>(), 0},
        {"inquisitors", creature_blocks_maker<sv::InquisitorsSceneObject>(), 0},
        {"lake_freeze", creature_blocks_maker<sv::LakeFreezeSceneObject>(), 0},
        {"octopus", creature_blocks_maker<sv::OctopusSceneObject>(), 1},
        {"paladins", creature_blocks_maker<sv::PaladinsSceneObject>(), 0},
        {"peasants", creature_blocks_maker<sv::PeasantsSceneObject>(), 0},
        {"wolf", creature_blocks_maker<sv::WolfSceneObject>(), 0},
        {"demon task", creature_blocks_maker<sv::DemonTaskSceneObject>(), 0},
        {"inquisitors task", creature_blocks_maker<sv::InquisitorsTaskSceneObject>(), 0},
        {"lake task", creature_blocks_maker<sv::LakeAndOctopusTaskSceneObject>(), 0},
        {"paladins task", creature_blocks_maker<sv::PaladinsTaskSceneObject>(), 0},
        {"peasants task", creature_blocks_maker<sv::PeasantsTaskSceneObject>(), 1},
        {"wolf task", creature_blocks_maker<sv::WolfTaskSceneObject>(), 0},
    };
    return kinds;
}

// Takes a valid block of each kind, raises its version by one and expects the load to throw.
TEST(CreatureBlocks, NewerBlocksAreRefusedWithTheEnginesMessage)
{
    for (const CreatureBlocksKind& kind : creature_blocks_kinds()) {
        std::string bytes = creature_blocks_bytes(*kind.make());
        const std::int32_t newer = kind.version + 1;
        // The version is the first four bytes of a block, so overwriting them changes nothing
        // else. An octopus block goes from 1 to 2, a demon block from 0 to 1.
        std::memcpy(bytes.data(), &newer, sizeof newer);
        auto target = kind.make();
        try {
            creature_blocks_read(*target, bytes);
            // Reached only when the load did not throw. The failure is recorded without stopping,
            // so the remaining kinds are still tried.
            ADD_FAILURE() << kind.name;
        } catch (const orvel::io::IOVersionException& e) {
            EXPECT_EQ(std::string(e.what()), "Attempt to load a newer version (" + std::to_string(newer) +
                                                 ") of io-block IO. The maximum supported loadable version: " +
                                                 std::to_string(kind.version))
                << kind.name;
        }
        // The same kind of block with its version untouched must load, which ties the refusal
        // above to the version number.
        EXPECT_TRUE(creature_blocks_read(*kind.make(), creature_blocks_bytes(*kind.make()))) << kind.name;
    }
}

// The clickable object's block of a fresh creature, as the hand-made blocks
// embed it.
std::string creature_blocks_material(const sv::MaterialSceneObject& creature)
{
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        // The qualified name turns off virtual dispatch, so the base part alone is written,
        // without the version and state that the derived class adds around it.
        creature.MaterialSceneObject::write(out);
    }
    return buf.str();
}

// Builds octopus blocks field by field, so the layout is tested independently of the current write
// code.
TEST(CreatureBlocks, HandMadeOctopusBlocksOfBothVersionsLoad)
{
    const std::string material = creature_blocks_material(sv::OctopusSceneObject());
    for (const std::int32_t version : {0, 1}) {
        std::string bytes;
        creature_blocks_put(bytes, version);
        bytes += material;
        // The order is fixed: the state, the complete timer, then the start timer. The values all
        // differ, so two swapped fields would be noticed.
        creature_blocks_put(bytes, std::int32_t{3});
        creature_blocks_put(bytes, 0.25f);
        creature_blocks_put(bytes, 0.75f);
        // Version 1 added the disappearing timer at the end. A version 0 block stops before it,
        // and the timer must then read as 0.
        if (version >= 1)
            creature_blocks_put(bytes, 0.5f);
        sv::OctopusSceneObject octopus;
        ASSERT_TRUE(creature_blocks_read(octopus, bytes)) << version;
        EXPECT_EQ(octopus.state(), 3);
        EXPECT_FLOAT_EQ(octopus.complete_timer(), 0.25f);
        EXPECT_FLOAT_EQ(octopus.start_timer(), 0.75f);
        EXPECT_FLOAT_EQ(octopus.disappearing_timer(), version >= 1 ? 0.5f : 0.0f);
    }
}

// Uses the demon to try states on both sides of the accepted range.
TEST(CreatureBlocks, HandMadeLeavingCreatureBlocksLoadAndBadStatesFailTheStream)
{
    const std::string material = creature_blocks_material(sv::DemonSceneObject());
    struct Case
    {
        std::int32_t state;
        bool good;
    };
    // States 0 and 1 are the accepted ends. 2 and -1 lie just outside them and must fail the
    // stream.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        std::string bytes;
        creature_blocks_put(bytes, std::int32_t{0});
        bytes += material;
        creature_blocks_put(bytes, c.state);
        creature_blocks_put(bytes, 1.25f);
        sv::DemonSceneObject demon;
        EXPECT_EQ(creature_blocks_read(demon, bytes), c.good) << c.state;
        // A refused state must not stay in the object: after reading 2 or -1 the demon reports 0.
        EXPECT_EQ(demon.state(), c.good ? c.state : 0) << c.state;
        // The timer follows the state in the block, so its value is checked only when the state
        // was accepted.
        if (c.good) {
            EXPECT_FLOAT_EQ(demon.removal_timer(), 1.25f);
        }
    }
}

// Loads a block as written today and a hand-made version 0 block, which has no crowd reference or
// delay.
TEST(CreatureBlocks, PeasantsTaskBlocksOfBothVersionsLoad)
{
    // The target below is built without names, so the task name it reports can only come from the
    // bytes.
    sv::PeasantsTaskSceneObject counting("set1", "peasants");
    const std::string current = creature_blocks_bytes(counting);
    // Version 1: version, base block, empty crowd reference, delay.
    sv::PeasantsTaskSceneObject read_current;
    EXPECT_TRUE(creature_blocks_read(read_current, current));
    EXPECT_EQ(read_current.task_name(), "peasants");

    const sv::PeasantsTaskSceneObject base_only("set1", "peasants");
    std::string old_bytes;
    // A version 0 block is this number followed by the base task's block and nothing more.
    creature_blocks_put(old_bytes, std::int32_t{0});
    {
        std::stringbuf buf;
        {
            orvel::io::OStream out(&buf);
            // Calls the base class version directly, since the virtual write would add the current
            // version and the newer fields.
            base_only.BaseTaskSceneObject::write(out);
        }
        old_bytes += buf.str();
    }
    sv::PeasantsTaskSceneObject read_old;
    EXPECT_TRUE(creature_blocks_read(read_old, old_bytes));
    EXPECT_EQ(read_old.task_name(), "peasants");
    // With no delay in the old block, the timer has to stay at zero and not pick up a stray value.
    EXPECT_EQ(read_old.complete_timer(), 0.0f);
}

} // namespace

} // namespace sun_vale_test
