// The clothing colours cache: lookups that leave the caller's list alone,
// the saved table and damaged counts in it.

#include "ash_hollow/scene/ClothingColorsCache.h"

#include "ash_hollow/AshHollowTestSupport.h"

#include "orvel/IStream.h"

namespace {

using ash_hollow_test::raw32;
using orvel::kiln_game::ash_hollow::ClothingColorsCache;
using Colors = ClothingColorsCache::Colors;

TEST(ClothingColorsCache, LookupsLeaveTheCallersListForUnknownItems)
{
    ClothingColorsCache cache;
    // The single entry is a marker: if the lookup of an unknown item cleared or replaced the list,
    // it would be gone.
    Colors mine{"kept"};
    cache.colors("hat", mine);
    EXPECT_EQ(mine, Colors{"kept"});
    EXPECT_TRUE(cache.table().empty()) << "looking does not add";

    // The returned reference is to the stored list, so assigning to it fills the table directly.
    cache.colors_of("hat") = {"1 0 0", "0 1 0"};
    cache.colors("hat", mine);
    EXPECT_EQ(mine, (Colors{"1 0 0", "0 1 0"}));
    // Unlike the plain lookup, this access inserts: the table then holds "hat" and an empty
    // "boots", hence the size of 2.
    EXPECT_TRUE(cache.colors_of("boots").empty());
    EXPECT_EQ(cache.table().size(), 2u) << "colors_of adds an empty list";

    ClothingColorsCache copy = cache;
    // Emptying the copy's list would empty the original's too if both shared one table.
    copy.colors_of("hat").clear();
    cache.colors("hat", mine);
    EXPECT_EQ(mine.size(), 2u) << "a copy holds a table of its own";
}

// The table's bytes: the version word, the count, then per item in name
// order its name and list.
TEST(ClothingColorsCache, TheTableIsSavedInNameOrderAndReadBack)
{
    ClothingColorsCache empty;
    const std::string none = logic_test::saved([&](orvel::io::OStream& out) { empty.write(out); });
    // Just the last eight bytes are compared, version 0 and count 0, because the stream may put
    // bytes of its own in front.
    EXPECT_EQ(none.substr(none.size() - 8), raw32(0) + raw32(0)) << "two zeros";

    ClothingColorsCache cache;
    cache.colors_of("hat") = {"a"};
    // An item with no colours is still an entry and has to be saved, here with a list count of 0.
    cache.colors_of("boots") = {};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { cache.write(out); });
    // Version 0, two items, then "boots" with its length 5 and no colours, then "hat" with its
    // length 3 and one colour of length 1. Hat was added first, so the order comes from the names.
    const std::string table =
        raw32(0) + raw32(2) + raw32(5) + "boots" + raw32(0) + raw32(3) + "hat" + raw32(1) + raw32(1) + "a";
    ASSERT_GE(bytes.size(), table.size());
    EXPECT_EQ(bytes.substr(bytes.size() - table.size()), table);

    logic_test::LoadStream load(bytes);
    std::int32_t version = -1;
    // The table reader starts at the count, so the version word has to be taken off the stream
    // first.
    load.in.read_raw32(version);
    EXPECT_EQ(version, 0);
    ClothingColorsCache back;
    // An entry that is not in the saved bytes, to show that reading replaces the table and does
    // not merge into it.
    back.colors_of("old") = {"x"};
    back.read_table(load.in);
    EXPECT_EQ(back.table(), cache.table()) << "the old entries went";
}

TEST(ClothingColorsCache, ARepeatedNameKeepsItsLaterList)
{
    // Written by hand because the cache cannot hold one name twice. There is no version word, as
    // the table reader does not expect one.
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{2});
        for (const char* colour : {"first", "second"}) {
            out.write_string("hat");
            out.write_raw32(std::int32_t{1});
            out.write_string(colour);
        }
    });
    logic_test::LoadStream load(bytes);
    ClothingColorsCache cache;
    cache.read_table(load.in);
    Colors colours;
    cache.colors("hat", colours);
    EXPECT_EQ(colours, Colors{"second"});
    EXPECT_EQ(cache.table().size(), 1u);
}

// Counts far beyond what the bytes hold fail the stream when the bytes end;
// nothing is made ahead for them.
TEST(ClothingColorsCache, DamagedCountsFailTheStreamWithoutAllocating)
{
    struct Case
    {
        const char* what;
        std::string table;
        // How many items the table holds after the failed read.
        std::size_t kept;
    };
    // An item read whole before the bytes ran out stays, and one cut short does not. The huge
    // table has a complete "hat" with an empty list, so 1 is kept; in the huge list "hat" breaks
    // off after its first colour, so 0 are. Negative counts fail the stream as well.
    const Case cases[] = {
        {"a huge table", raw32(0x7fffffff) + raw32(3) + "hat" + raw32(0), 1},
        {"a huge list", raw32(1) + raw32(3) + "hat" + raw32(0x7fffffff) + raw32(1) + "a", 0},
        {"a huge name", raw32(1) + raw32(0x7ffffff0) + "hat", 0},
        {"a negative table", raw32(-5), 0},
        {"a negative list", raw32(1) + raw32(3) + "hat" + raw32(-7), 0},
    };
    for (const Case& c : cases) {
        const std::string bytes =
            logic_test::saved([&](orvel::io::OStream& out) { out.write(c.table.data(), c.table.size()); });
        std::stringbuf buf(bytes);
        orvel::io::IStream in(&buf);
        in.read_header();
        ClothingColorsCache cache;
        cache.read_table(in);
        // Damage shows in the stream's state and not as an exception, so a caller has to look at
        // the stream after reading.
        EXPECT_FALSE(in.good()) << c.what;
        EXPECT_EQ(cache.table().size(), c.kept) << c.what;
    }
}

} // namespace
