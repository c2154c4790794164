/*
 * Feeds level texts to the parser and reads the result back as thresholds, one each for errors,
 * warnings and infos, where a message passes if its level is not above its threshold. Named
 * sections set one filter, "[*]" the default and "[!]" the master. The filters are global, so the
 * fixture reopens them after each test. The last test works on a filter object without any text.
 */
#include "orvel/Exception.h"
#include "orvel/LogChannel.h"
#include "orvel/LogLevels.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

using orvel::LogFilter;

class LogLevels : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Back to fully open filters for the tests that follow.
        orvel::lock_log();
        // The two shared filters are replaced under the log's lock, so no logging thread sees them
        // half changed.
        orvel::master_log_filter() = LogFilter();
        orvel::default_log_filter() = LogFilter();
        orvel::unlock_log();
        orvel::reset_log_filters_to_default();
    }
    static void apply(const std::string& text)
    {
        std::istringstream in(text);
        orvel::apply_log_levels(in);
    }
    // The three thresholds of a name's filter, error first.
    static std::vector<int32_t> thresholds(const std::string& name)
    {
        // A name without an entry gives an empty list, which differs from any three thresholds.
        LogFilter* f = orvel::find_log_filter(name);
        if (!f)
            return {};
        return {f->threshold(0), f->threshold(1), f->threshold(2)};
    }
};

// The threshold that lets every level pass.
const int32_t all = INT32_MAX;

TEST_F(LogLevels, WordsSelectTheSeverityOfTheValueAfterThem)
{
    // "-6" shuts off from level 6 and so leaves 5; "=3" sets 3 itself, while "=-2" acts like "-2"
    // and leaves 1. "-*" leaves -1, and a bare "3" after it changes nothing. A number too large
    // for 32 bits becomes the largest value.
    struct Case
    {
        const char* text;
        const char* name;
        std::vector<int32_t> expected;
    } cases[] = {
        {"[lv.io]\nerror = +*\ninfo = -6\n", "lv.io", {all, all, 5}},
        {"[lv.a]\nwarning\n; a comment between\n-3", "lv.a", {all, 2, all}},
        {"[lv.b]\n-4", "lv.b", {3, 3, 3}},
        {"[lv.c]\nerror x -4", "lv.c", {3, 3, 3}},
        {"[lv.c2]\nwarnings #pragma off\n-4", "lv.c2", {3, 3, 3}},
        {"[lv.c3]\ni // infos only\n=-2", "lv.c3", {all, all, 1}},
        {"[lv.d]\n= x", "lv.d", {0, 0, 0}},
        {"[lv.e]\n-*\n+ x", "lv.e", {all, all, all}},
        {"[lv.f]\n- x", "lv.f", {-1, -1, -1}},
        {"[lv.g]\n-*\n3", "lv.g", {-1, -1, -1}},
        {"[lv.h]\n-*\n=3", "lv.h", {3, 3, 3}},
        {"[lv.i]\n*", "lv.i", {all, all, all}},
        {"[  lv.j]\n-1", "lv.j", {0, 0, 0}},
        {"[lv.k ]\n-1", "lv.k ", {0, 0, 0}},
        {"[\"lv\\tq\"  ]\n-1", "lv\tq", {0, 0, 0}},
        {"[lv.big]\n=99999999999", "lv.big", {all, all, all}},
        {"-2", "", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Nothing is reset between cases, so each uses a name of its own. Text before the first
        // section belongs to the empty name.
        apply(c.text);
        EXPECT_EQ(thresholds(c.name), c.expected) << c.text;
    }
    // The blank before the bracket is part of the name, so "lv.k " was entered and "lv.k" was not.
    EXPECT_EQ(orvel::find_log_filter("lv.k"), nullptr);
}

TEST_F(LogLevels, DefaultSectionOverridesEveryEarlierSection)
{
    orvel::LogChannel channel("lv.default", orvel::LogChannel::info, 0);
    apply("[lv.default]\n+*\n[*]\n-*\n");
    EXPECT_EQ(thresholds("lv.default"), (std::vector<int32_t>{-1, -1, -1}));
    // Entries made later copy the default filter as it is then.
    orvel::LogChannel later("lv.later", orvel::LogChannel::info, 0);
    EXPECT_EQ(thresholds("lv.later"), (std::vector<int32_t>{-1, -1, -1}));
}

TEST_F(LogLevels, MasterSectionShutsOffAndReopens)
{
    apply("[!]\n-*");
    EXPECT_FALSE(orvel::log_master_allows(orvel::log_error, 0));
    apply("[!]\n+*");
    EXPECT_TRUE(orvel::log_master_allows(orvel::log_error, 0));

    // The "log_enabled" switch off, then a level file that opens the master.
    orvel::log_disable_from(orvel::log_all_kinds, -2147483647);
    // Disabling from -2147483647 leaves the lowest possible threshold, so even negative levels are
    // shut off until "+*" raises it again.
    EXPECT_FALSE(orvel::log_master_allows(orvel::log_info, -5));
    apply("[!]\n+*");
    EXPECT_TRUE(orvel::log_master_allows(orvel::log_info, 1000));
}

TEST_F(LogLevels, SignFollowedByEqualsFails)
{
    for (const char* text : {"[x]\n+=3", "[x]\n- =3"}) {
        try {
            // Returning normally is the failure here; the parser has to throw for a sign followed
            // by "=".
            apply(text);
            ADD_FAILURE() << text;
        } catch (const orvel::Exception& e) {
            EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
        }
    }
}

TEST_F(LogLevels, FilterArithmetic)
{
    LogFilter f;
    // Levels from 4 up are shut off, leaving 3 for errors and infos; warnings keep their own
    // threshold.
    f.disable_from(orvel::log_errors | orvel::log_infos, 4);
    EXPECT_FALSE(f.passes(orvel::log_error, 4));
    EXPECT_TRUE(f.passes(orvel::log_error, 3));
    EXPECT_TRUE(f.passes(orvel::log_warning, 4));
    f.enable_up_to(orvel::log_errors, 10);
    EXPECT_TRUE(f.passes(orvel::log_error, 10));
    EXPECT_FALSE(f.passes(orvel::log_info, 4));
    // Suspending blocks everything but keeps the thresholds, so resuming brings the warnings back.
    f.suspend();
    EXPECT_FALSE(f.passes(orvel::log_warning, 0));
    f.resume();
    EXPECT_TRUE(f.passes(orvel::log_warning, 0));
    // One below INT32_MIN does not exist, so the threshold stops there instead of wrapping round
    // to a huge value.
    f.disable_from(orvel::log_all_kinds, INT32_MIN);
    EXPECT_EQ(f.threshold(orvel::log_warning), INT32_MIN);
}

} // namespace
