#include "orvel/Exception.h"
#include "orvel/OStream.h"
#include "orvel/Registry2.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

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
