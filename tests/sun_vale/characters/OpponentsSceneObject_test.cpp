// The task-race opponents: records and the scene's character sets, the
// per-set ranking drawn once from the recorded generator (stable, saved,
// list order among equal factors, never cached empty), faculties that skip
// the hero's, and the saved block with its old forms.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/FacultyParams.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "win/debug.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::OpponentsSceneObject;

// a has no element of its own, so it shows the defaults: a factor between 0.75 and 1.25 and the
// set girl_set. b's equal bounds fix its factor at 1.0, which gives the rankings below a known
// value to compare with.
const char* const opponents_town_xml = R"(<root><scenes><town>
    <opponents opponents="a; b; c">
        <b min_k="1" max_k="1" character_set="boy_set"/>
        <c min_k="2" max_k="1"/>
    </opponents>
</town></scenes></root>)";

// Three faculties for one hero and three opponents: once the hero holds one, two are left and the
// last opponent asked goes without.
const char* const opponents_common_xml =
    R"(<root><common><faculties faculties="fire; water; earth"/></common></root>)";

// The members are built before SetUp runs, and anew for each test. Since town makes the other two,
// it has to stay declared ahead of them.
class OpponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FacultyParams outlives a single test, so it is dropped on both sides of each one. The
        // seed is set after the members are built, so any draw made while building them can't
        // shift the sequence a test sees.
        sun_vale::FacultyParams::destroy();
        platform::srand(7);
    }
    void TearDown() override { sun_vale::FacultyParams::destroy(); }

    Town town{opponents_town_xml, {{"common_property_manager_id", opponents_common_xml}}};
    boost::shared_ptr<RecordingHero> hero = town.add_hero();
    boost::shared_ptr<OpponentsSceneObject> opponents = town.add<OpponentsSceneObject>();
};

TEST_F(OpponentsTest, RecordsAndCharacterSets)
{
    EXPECT_EQ(opponents->opponent_count(), 3u);
    EXPECT_EQ(opponents->opponent_name(2), "c");
    // Three names give the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(opponents->opponent_name(3), std::out_of_range);
    EXPECT_FLOAT_EQ(opponents->opponents.at("a")->min_k, 0.75f);
    EXPECT_FLOAT_EQ(opponents->opponents.at("a")->max_k, 1.25f);
    EXPECT_EQ(town.scene->character_sets,
              (std::map<std::string, std::string>{{"a", "girl_set"}, {"b", "boy_set"}, {"c", "girl_set"}}));
    // The edit reaches the record that is already held, even though a had no element in the XML.
    // The object isn't made again.
    Town::edit("root/scenes/town/opponents/a", "max_k", "0.9");
    EXPECT_FLOAT_EQ(opponents->opponents.at("a")->max_k, 0.9f);
}

TEST_F(OpponentsTest, RankingsAreDrawnOncePerSetAndKeepListOrderOnTies)
{
    // Ranks count from 1 at the smallest factor. a lands on either side of b's 1.0 depending on
    // its draw, hence the many sets and the loose check on a.
    for (int set = 0; set < 20; ++set) {
        const std::string name = "set" + std::to_string(set);
        const unsigned a = opponents->rank(name, "a");
        // c's maximum is below its minimum: always 2.0, always last.
        EXPECT_EQ(opponents->rank(name, "c"), 3u);
        // The second question for the same set must find the kept order. A fresh draw could swap a
        // and b.
        EXPECT_EQ(opponents->rank(name, "a"), a);
        EXPECT_TRUE(a == 1 || a == 2);
        // With c in place 3, a and b share places 1 and 2, so their ranks add up to 3.
        EXPECT_EQ(opponents->rank(name, "b"), 3u - a);
        // 0 stands for a name that isn't in the ranking, so it can't be mistaken for a place.
        EXPECT_EQ(opponents->rank(name, "z"), 0u);
    }
    // a's factor ties with b's 1.0 only at its draw of 50 (of 0..100).
    bool tie_seen = false;
    for (unsigned seed = 0; seed < 400 && !tie_seen; ++seed) {
        platform::srand(seed);
        // Looks ahead at the first value rank will draw, which is a's as the first in the list. At
        // 50 the factor is 0.75 + 0.5 * 50 / 100 = 1.0, equal to b's.
        const int draw = platform::rand() % 101;
        if (draw != 50)
            continue;
        // The look ahead used up one value, so the generator is seeded again for rank to draw the
        // same 50.
        platform::srand(seed);
        opponents->rankings.clear();
        EXPECT_EQ(opponents->rank("tie", "a"), 1u);
        EXPECT_EQ(opponents->rank("tie", "b"), 2u);
        tie_seen = true;
    }
    // If no seed gave a 50, the checks in the loop would have been skipped unnoticed; this makes
    // that a failure.
    EXPECT_TRUE(tie_seen);
}

TEST_F(OpponentsTest, TheSameSeedDrawsTheSameRankings)
{
    std::vector<unsigned> first;
    for (int set = 0; set < 10; ++set)
        first.push_back(opponents->rank("s" + std::to_string(set), "a"));
    // Both steps are needed: kept rankings would answer without drawing, and the generator has
    // moved on since SetUp seeded it with 7. The sets must also be asked in the same order, as
    // they share one sequence.
    opponents->rankings.clear();
    platform::srand(7);
    for (int set = 0; set < 10; ++set)
        EXPECT_EQ(opponents->rank("s" + std::to_string(set), "a"), first[std::size_t(set)]);
}

TEST_F(OpponentsTest, AnEmptyRankingIsNeverKept)
{
    // Outside the scene the object has nobody to rank. Had that empty result been kept, "early"
    // would still answer 0 after the object is back.
    town.scene->remove_object(opponents.get());
    EXPECT_EQ(opponents->rank("early", "a"), 0u);
    EXPECT_EQ(opponents->rankings.count("early"), 0u);
    town.scene->add_object(opponents);
    EXPECT_NE(opponents->rank("early", "a"), 0u);
    EXPECT_EQ(opponents->rankings.at("early").size(), 3u);
    // An empty entry read from an old save is drawn again too.
    opponents->rankings["old"] = {};
    EXPECT_EQ(opponents->rank("old", "c"), 3u);
}

TEST_F(OpponentsTest, RepeatedNamesRankAtTheirFirstPlace)
{
    // b's factor is 1.0 and c's is 2.0 at both of its entries, so the order is b, c, c. The search
    // stops at the first c and answers 2, not 3.
    Town::edit("root/scenes/town/opponents", "opponents", "c; b; c");
    EXPECT_EQ(opponents->rank("dup", "c"), 2u);
    EXPECT_EQ(opponents->rankings.at("dup"), (std::vector<std::string>{"b", "c", "c"}));
}

TEST_F(OpponentsTest, FacultiesSkipTheHerosAndRunOut)
{
    // Set before the first question, because a faculty once given is kept. a and b then share fire
    // and earth in either order.
    hero->faculty_name = "water";
    const std::string a = opponents->faculty_of("a");
    const std::string b = opponents->faculty_of("b");
    EXPECT_NE(a, "water");
    EXPECT_NE(b, "water");
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.empty() || b.empty());
    EXPECT_EQ(opponents->faculty_of("c"), "");
    EXPECT_EQ(opponents->faculty_of("a"), a);
    // c's empty answer is stored as well, unlike an empty ranking.
    EXPECT_EQ(opponents->opponent_faculties.size(), 3u);
}

TEST_F(OpponentsTest, TheStateRoundTrips)
{
    opponents->rank("s1", "a");
    opponents->faculty_of("a");
    // The negative score checks that the sign survives the save.
    opponents->scores = {{"a", 5}, {"b", -1}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { opponents->write(out); });
    OpponentsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.rankings, opponents->rankings);
    EXPECT_EQ(back.opponent_faculties, opponents->opponent_faculties);
    EXPECT_EQ(back.scores, opponents->scores);
    // A loaded ranking answers without a new draw.
    back.opponent_names = {"zzz"};
    // With "zzz" as its only opponent, a new draw could not place a, so the right answer can come
    // only from the loaded ranking.
    EXPECT_EQ(back.rank("s1", "a"), opponents->rank("s1", "a"));
}

// An entry of the faculties map; version 0 entries carry a character image.
void write_faculty_entry(orvel::io::OStream& out, const std::string& name, int entry_version)
{
    out.write_string(name);
    out.write_raw32(std::int32_t(entry_version));
    out.write_string("fire");
    // None of these values reach the object, which keeps only the name and the faculty. They must
    // still be read to the last byte, or the next entry would start in the middle of this one.
    if (entry_version == 0) {
        out.write_string("boy; hair");
        out.write_raw32(std::int32_t{3});
        out.write_raw32(std::int32_t{1}); // one part
        out.write_string("hair");
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{2});
        out.write_raw32(std::int32_t{2}); // two colours
        out.write_raw32(std::int32_t{1});
        for (int i = 0; i < 6; ++i)
            out.write_float(0.5f);
        out.write_raw8(1);
        out.write_raw32(std::int32_t{0});
        for (int i = 0; i < 3; ++i)
            out.write_float(0.25f);
    }
}

TEST(OpponentsBlock, OlderBlocksReadWithTheirLegacyParts)
{
    // Version 0 has the leading table and the faculties, version 1 drops the table and adds the
    // rankings, and version 2 adds the scores.
    for (int version = 0; version <= 2; ++version) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            if (version == 0) { // the dropped leading table
                out.write_raw32(std::int32_t{1});
                out.write_string("old");
                out.write_raw32(std::int32_t{1});
                out.write_string("inner");
                out.write_raw32(std::int32_t{2});
                out.write_string("x");
                out.write_float(1.0f);
                out.write_string("y");
                out.write_float(2.0f);
            }
            out.write_raw32(std::int32_t{2});
            // Entries carry a version of their own, so both forms are mixed within one block
            // whatever the block's version. The long entry comes first, so that b is read wrongly
            // if any of a's extra bytes are left over.
            write_faculty_entry(out, "a", 0);
            write_faculty_entry(out, "b", 1);
            if (version >= 1) {
                out.write_raw32(std::int32_t{1});
                out.write_string("s1");
                out.write_raw32(std::int32_t{2});
                out.write_string("b");
                out.write_string("a");
            }
            if (version >= 2) {
                out.write_raw32(std::int32_t{1});
                out.write_string("a");
                out.write_raw32(std::int32_t{4});
            }
        });
        OpponentsSceneObject target;
        EXPECT_EQ(load_into(target, bytes), "") << version;
        EXPECT_EQ(target.opponent_faculties,
                  (std::map<std::string, std::string>{{"a", "fire"}, {"b", "fire"}}))
            << version;
        EXPECT_EQ(target.rankings.size(), version >= 1 ? 1u : 0u) << version;
        EXPECT_EQ(target.scores.size(), version >= 2 ? 1u : 0u) << version;
        if (version >= 1) {
            // The saved order is b, a, so a is second. The target is in no scene and could not
            // have drawn this.
            EXPECT_EQ(target.rank("s1", "a"), 2u);
        }
    }
    OpponentsSceneObject newer;
    EXPECT_EQ(load_into(newer, header_only(3)), newer_text(3, 2));
}

TEST(OpponentsBlock, CountsBeyondTheBytesLeftFailTheStream)
{
    for (int version = 0; version <= 2; ++version) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            // This is the leading table's count in version 0 and the faculties' count in the
            // others. One short string can't hold so many entries, so the read has to give up.
            out.write_raw32(std::int32_t{100000000});
            out.write_string("a");
        });
        std::stringbuf buf(bytes);
        orvel::io::IStream in(&buf);
        in.read_header();
        OpponentsSceneObject target;
        // A score from before the read shows what happens to the map: version 2 empties it
        // although the stream has failed, while the older forms have no scores and leave it alone.
        target.scores = {{"kept", 1}};
        target.read(in);
        EXPECT_FALSE(in.good()) << version;
        EXPECT_TRUE(target.opponent_faculties.empty()) << version;
        // Later maps are not read from a failed stream.
        EXPECT_EQ(target.scores.size(), version >= 2 ? 0u : 1u) << version;
    }
}

} // namespace
