// The trophy list's saved form, read through the tasks object's block as a
// saved game holds it (the list's leading word is that block's field), the
// count forms, damaged counts, and the look-up by name.

#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/Trophies.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Puts a trophy list's bytes into a hand-made tasks block and lets the scene object read it, as a
// saved game would be read. trophies_make builds the records, trophies_block sets the list between
// the block's other fields, and trophies_read_block feeds the result to a tasks object. The tests
// then look at tasks.trophies(), which holds whole records even after a failed read. The look-up
// test alone needs no stream.
sv::Trophies::Trophy trophies_make(const std::string& name, std::int32_t place,
                                   std::vector<std::wstring> lines)
{
    sv::Trophies::Trophy trophy;
    trophy.task_set = name;
    trophy.place = place;
    trophy.task_texts = std::move(lines);
    return trophy;
}

// A version 6 tasks block with nothing but the trophy list: `list` writes
// the list's bytes (from its leading word on).
template <class Writer> std::string trophies_block(Writer list)
{
    std::ostringstream bytes;
    orvel::io::OStream out(bytes.rdbuf());
    // Nothing in the bytes names a field, so this order must be the reader's. The round-trip test
    // also compares these values with what the object writes for itself.
    out.write_raw32(std::int32_t{6});
    out.write_raw32(std::int32_t{0});
    out.write_raw32(std::int32_t{0});
    out.write_raw32(std::int32_t{0});
    out.write_bool(false);
    out.write_bool(false);
    out.write_raw32(std::int32_t{0});
    out.write_bool(false);
    out.write_bool(false);
    list(out);
    out.write_bool(false);
    return bytes.str();
}

// Damaged bytes show in the stream's state and not as an exception, so after false the caller can
// still look at what tasks kept.
bool trophies_read_block(sv::TasksSceneObject& tasks, const std::string& bytes)
{
    std::istringstream in_bytes(bytes);
    orvel::io::IStream in(in_bytes.rdbuf());
    tasks.read(in);
    return in.good();
}

std::string trophies_written(const sv::TasksSceneObject& tasks)
{
    std::ostringstream bytes;
    orvel::io::OStream out(bytes.rdbuf());
    tasks.write(out);
    return bytes.str();
}

TEST(Trophies, AnEmptyListIsTwoZeroWords)
{
    std::ostringstream bytes;
    {
        orvel::io::OStream out(bytes.rdbuf());
        sv::write_trophies(out, {});
    }
    // Four bytes for the leading word and four for a count of 0; no record follows.
    EXPECT_EQ(bytes.str(), std::string(8, '\0'));
}

TEST(Trophies, AListRoundTripsInsideTheTasksBlock)
{
    // Covers a letter outside ASCII, a trophy without lines, and an empty name whose one empty
    // line must not come back as no lines.
    const std::vector<sv::Trophies::Trophy> list{trophies_make("set_1", 2, {L"Sleep", L"Eat \u0444"}),
                                                 trophies_make("set_2", 0, {}), trophies_make("", -1, {L""})};
    const std::string bytes = trophies_block([&](orvel::io::OStream& out) { sv::write_trophies(out, list); });
    sv::TasksSceneObject tasks;
    ASSERT_TRUE(trophies_read_block(tasks, bytes));
    ASSERT_EQ(tasks.trophies().size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(tasks.trophies()[i].task_set, list[i].task_set);
        EXPECT_EQ(tasks.trophies()[i].place, list[i].place);
        EXPECT_EQ(tasks.trophies()[i].task_texts, list[i].task_texts);
    }
    // Written again by the block's own writer, byte for byte.
    EXPECT_EQ(trophies_written(tasks), bytes);
}

// The screens show place + 1: a place that no ranking gives reads as not
// ranked.
TEST(Trophies, APlaceNoRankingGivesReadsAsNotRanked)
{
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // Adding 1 to the largest value would overflow, so it reads as -1, while most - 1 is kept
    // because it still shows as most. Both -2 and the smallest value become -1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0}, {5, 5}, {-1, -1}, {most - 1, most - 1}, {most, -1}, {-2, -1}, {least, -1},
    };
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        // A lambda cannot capture a structured binding before C++20, so stored is copied into a
        // capture of its own.
        const std::string bytes = trophies_block([&, stored = stored](orvel::io::OStream& out) {
            sv::write_trophies(out, {trophies_make("set_1", stored, {L"Work"})});
        });
        sv::TasksSceneObject tasks;
        ASSERT_TRUE(trophies_read_block(tasks, bytes));
        ASSERT_EQ(tasks.trophies().size(), 1u);
        EXPECT_EQ(tasks.trophies()[0].place, read);
    }
}

TEST(Trophies, TheEscapedCountFormIsRead)
{
    const std::string bytes = trophies_block([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        // -2 stands where the count would be and says that the real count, here 1, is in the next
        // word.
        out.write_raw32(std::int32_t{-2});
        out.write_raw32(std::int32_t{1});
        sv::write_trophy(out, trophies_make("set_1", 1, {L"Work"}));
    });
    sv::TasksSceneObject tasks;
    ASSERT_TRUE(trophies_read_block(tasks, bytes));
    ASSERT_EQ(tasks.trophies().size(), 1u);
    EXPECT_EQ(tasks.trophies()[0].task_set, "set_1");
    EXPECT_EQ(tasks.trophies()[0].task_texts, std::vector<std::wstring>{L"Work"});
}

// Counts the bytes cannot hold fail the stream before any room is taken
// for them (the sanitizers would catch a reserve of 2^31 records); what was
// read whole before stays.
TEST(Trophies, DamagedCountsFailTheStreamAndKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        std::int32_t trophy_count;
        std::int32_t second_line_count;
        std::size_t kept;
    };
    // A bad trophy count keeps nothing, though a whole set_1 follows it. With a count of 2 and a
    // bad line count set_1 is already complete, so 1 is kept and set_2 is dropped.
    const Case cases[] = {
        {"huge trophy count", 0x7ffffff0, 1, 0}, {"escaped huge trophy count", -2, 1, 0},
        {"negative trophy count", -5, 1, 0},     {"huge line count", 2, 0x40000000, 1},
        {"negative line count", 2, -7, 1},
    };
    for (const Case& c : cases) {
        const std::string bytes = trophies_block([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t{0});
            out.write_raw32(c.trophy_count);
            if (c.trophy_count == -2)
                out.write_raw32(std::int32_t{0x7ffffff0});
            sv::write_trophy(out, trophies_make("set_1", 0, {L"a"}));
            // The second trophy is written field by field, since write_trophy would give its true
            // line count: leading word, name, place 1, then the count under test.
            out.write_raw32(std::int32_t{0});
            out.write_string(std::string("set_2"));
            out.write_raw32(std::int32_t{1});
            out.write_raw32(c.second_line_count);
            out.write_wstring(std::wstring(L"b"));
        });
        sv::TasksSceneObject tasks;
        EXPECT_FALSE(trophies_read_block(tasks, bytes)) << c.what;
        ASSERT_EQ(tasks.trophies().size(), c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(tasks.trophies()[0].task_set, "set_1") << c.what;
        }
    }
}

TEST(Trophies, AStreamCutInsideARecordKeepsTheWholeOnes)
{
    std::string bytes = trophies_block([](orvel::io::OStream& out) {
        sv::write_trophies(out,
                           {trophies_make("set_1", 0, {L"a"}), trophies_make("set_2", 1, {L"bb", L"cc"})});
    });
    // The cut takes the block's closing flag first and goes on into set_2. The trophy count still
    // says 2, but just set_1 is complete.
    bytes.resize(bytes.size() - 6);
    sv::TasksSceneObject tasks;
    EXPECT_FALSE(trophies_read_block(tasks, bytes));
    ASSERT_EQ(tasks.trophies().size(), 1u);
    EXPECT_EQ(tasks.trophies()[0].task_set, "set_1");
}

TEST(Trophies, FindTakesTheFirstExactName)
{
    // set_10 comes first so that a match by prefix would return the wrong element. The result
    // points into list, so list has to outlive it.
    const std::vector<sv::Trophies::Trophy> list{
        trophies_make("set_10", 0, {}), trophies_make("set_1", 1, {}), trophies_make("set_1", 2, {})};
    const sv::Trophies::Trophy* found = sv::find_trophy(list, "set_1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found, &list[1]);
    EXPECT_EQ(sv::find_trophy(list, "set_"), nullptr) << "a prefix names no trophy";
    EXPECT_EQ(sv::find_trophy(list, "set_100"), nullptr);
    EXPECT_EQ(sv::find_trophy({}, "set_1"), nullptr);
}

} // namespace

} // namespace sun_vale_test
