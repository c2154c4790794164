#include "orvel/Exception.h"
#include "orvel/OStream.h"
#include "orvel/Registry2.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace orvel::io;
using namespace fixtures;

namespace {

std::string reference(std::uint32_t id)
{
    return le32(0xFFFFFF01) + le32(id) + le32(0);
}

std::string new_name(const std::string& name)
{
    return le32(0) + le32(static_cast<std::uint32_t>(name.size())) + name;
}

std::string leaf_block(std::int32_t value)
{
    return le32(12) + le32(2) + le32(static_cast<std::uint32_t>(value)) + le32(0);
}

} // namespace

// Names written before are known by their text, whatever the address they
// come from: a caller's buffer written over with another name between two
// objects gives that name its own entry, and forgotten names are written
// again in full.
TEST(BasicRegistry, WrittenNamesAreKnownByTheirText)
{
    Leaf leaves[4];
    for (int i = 0; i < 4; ++i)
        leaves[i].value = i;
    char buffer[64];
    Registry2 registry;
    std::stringbuf buf;
    OStream out(&buf, &registry);
    const char* names[] = {leaf_name, node_name, leaf_name, node_name};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(buffer, names[i]);
        out.write_object(&leaves[i], buffer);
    }
    registry.clear_factories();
    std::strcpy(buffer, names[3]);
    out.write_object(&leaves[3], buffer);
    ASSERT_EQ(out.state(), 0u);
    const std::string expected = reference(2) + new_name(leaf_name) + leaf_block(0) + reference(3) +
                                 new_name(node_name) + leaf_block(1) + reference(4) + le32(1) +
                                 leaf_block(2) + reference(5) + new_name(node_name) + leaf_block(3);
    EXPECT_EQ(buf.str(), expected);
}

// An object whose reference failed half-way (no name to file it under) is
// not taken as written: given again, it is written in full.
TEST(BasicRegistry, AnObjectWhoseNameFailedIsWrittenInFullLater)
{
    Leaf leaf;
    leaf.value = 7;
    std::stringbuf buf;
    OStream out(&buf);
    EXPECT_THROW(out.write_object(&leaf, ""), orvel::Exception);
    out.write_object(&leaf, leaf_name);
    out.write_object(&leaf, leaf_name);
    ASSERT_EQ(out.state(), 0u);
    EXPECT_EQ(buf.str(), reference(2) + reference(3) + new_name(leaf_name) + leaf_block(7) + reference(3));
}

// Names from stored texts and from buffers written over between objects, in
// runs of two alternating names, rotations of more names than are kept by
// address, and at random: each text keeps the id of its first writing, as a
// table of the texts alone gives it.
TEST(BasicRegistry, NameIdsFollowTheTextsWhateverTheirAddresses)
{
    const char* texts[] = {"class A", "long", "class B", "class C", "class D", "class E", "class F"};
    constexpr int count = 7;
    constexpr int objects = 900;
    char buffers[3][16] = {};
    std::mt19937 random(5);
    std::vector<Leaf> leaves(objects);
    Registry2 registry;
    std::stringbuf buf;
    OStream out(&buf, &registry);
    std::map<std::string, std::uint32_t> ids;
    std::string expected;
    for (int i = 0; i < objects; ++i) {
        const char* name = nullptr;
        if (i < 300) {
            name = texts[i % 2];
        } else if (i < 600) {
            name = texts[i % count];
        } else {
            char* buffer = buffers[random() % 3];
            std::strcpy(buffer, texts[random() % count]);
            name = buffer;
        }
        leaves[i].value = i;
        out.write_object(&leaves[i], name);
        expected += reference(static_cast<std::uint32_t>(i) + 2);
        auto [known, made] = ids.emplace(name, static_cast<std::uint32_t>(ids.size()) + 1);
        expected += made ? new_name(name) : le32(known->second);
        expected += leaf_block(i);
    }
    ASSERT_EQ(out.state(), 0u);
    EXPECT_EQ(buf.str(), expected);
}
