#include "orvel/Profiler.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The report lines of this thread's tree: each test runs on a fresh thread so
// that its tree is the last one listed and holds only what the test opened.
std::vector<std::string> LastTree(const std::string& report)
{
    std::vector<std::string> lines = Lines(report);
    size_t start = 0;
    // The last header found wins; with none, start stays 0 and the whole report is returned.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Time lost on profile: ", 0) == 0)
            start = i;
    return std::vector<std::string>(lines.begin() + static_cast<long>(start), lines.end());
}

// Joins before returning, so the tests' threads never overlap. A failed ASSERT inside fn leaves
// only fn.
template <class Fn> void OnNewThread(Fn fn)
{
    std::thread t(fn);
    t.join();
}

void Busy()
{
    // Volatile keeps the loop from being optimized away, so the scope has time to show. The sum
    // ends at 199990000, which fits an int.
    volatile int sink = 0;
    for (int i = 0; i < 20000; ++i)
        sink = sink + i;
}

// One pointer serves every depth, since scopes are told apart by the address of their text, not
// its letters.
const char* const kRecurse = "Test::recurse";

void Recurse(int depth)
{
    orvel::ProfileScope scope(kRecurse);
    Busy();
    if (depth > 1)
        Recurse(depth - 1);
}

TEST(Profiler, RecursionNestsOneChildPerDepth)
{
    OnNewThread([] {
        Recurse(3);
        std::vector<std::string> tree = LastTree(orvel::profile_report(0));
        // Header, "all" and three depths make five lines.
        ASSERT_EQ(tree.size(), 5u);
        EXPECT_EQ(tree[1].rfind("all: ", 0), 0u);
        EXPECT_EQ(tree[2].rfind("  Test::recurse: ", 0), 0u);
        EXPECT_EQ(tree[3].rfind("    Test::recurse: ", 0), 0u);
        EXPECT_EQ(tree[4].rfind("      Test::recurse: ", 0), 0u);
        EXPECT_NE(tree[4].find(". n: 1. average: "), std::string::npos);
        // The outer scope has a child and shows a bracketed figure after its percentage; the
        // innermost has none and shows no bracket.
        EXPECT_NE(tree[2].find("%["), std::string::npos);
        EXPECT_EQ(tree[4].find("%["), std::string::npos);
    });
}

TEST(Profiler, EqualTextsAtDifferentAddressesAreSiblings)
{
    OnNewThread([] {
        // Two named arrays are sure to have different addresses, whereas equal string literals may
        // be merged into one.
        static const char first[] = "Site";
        static const char second[] = "Site";
        for (int i = 0; i < 2; ++i) {
            orvel::ProfileScope a(first);
            Busy();
        }
        {
            orvel::ProfileScope b(second);
            Busy();
        }
        std::vector<std::string> tree = LastTree(orvel::profile_report(0));
        ASSERT_EQ(tree.size(), 4u);
        EXPECT_NE(tree[2].find("  Site: "), std::string::npos);
        // Both passes through the first scope fall on one line with n: 2; the second array gets
        // its own line with n: 1.
        EXPECT_NE(tree[2].find(". n: 2."), std::string::npos);
        EXPECT_NE(tree[3].find(". n: 1."), std::string::npos);
    });
}

TEST(Profiler, RootScopeHangsUnderAllAndRestoresTheCurrentScope)
{
    OnNewThread([] {
        static const char outer[] = "Outer";
        static const char shared[] = "Shared";
        static const char inner[] = "Inner";
        {
            orvel::ProfileScope o(outer);
            {
                // The last argument hangs this scope under "all" although Outer is open.
                orvel::ProfileScope s(shared, false, true);
                Busy();
            }
            // Inner must land under Outer again, which shows that closing Shared brought back the
            // scope that was current before it.
            orvel::ProfileScope i(inner);
            Busy();
        }
        std::vector<std::string> tree = LastTree(orvel::profile_report(0));
        ASSERT_EQ(tree.size(), 5u);
        EXPECT_EQ(tree[2].rfind("  Outer: ", 0), 0u);
        EXPECT_EQ(tree[3].rfind("    Inner: ", 0), 0u);
        EXPECT_EQ(tree[4].rfind("  Shared: ", 0), 0u);
    });
}

TEST(Profiler, ThresholdsMarksAndOpenScopes)
{
    OnNewThread([] {
        static const char running[] = "Running";
        static const char marked[] = "Marked";
        orvel::ProfileScope open(running);
        Busy();
        {
            orvel::ProfileScope m(marked, true);
        }
        // The open scope is reported with its time so far and keeps running.
        std::vector<std::string> all = LastTree(orvel::profile_report(0));
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[2].rfind("  Running: ", 0), 0u);

        // Above 100 percent not even "all" is shown; the mark reaches only
        // up to the thread's first scope, so the report stops at the root.
        std::vector<std::string> none = LastTree(orvel::profile_report(101));
        ASSERT_EQ(none.size(), 1u);

        // Running is still open across the reset, so it must stay listed and count as one use.
        orvel::reset_profile();
        Busy();
        std::vector<std::string> after = LastTree(orvel::profile_report(0));
        ASSERT_GE(after.size(), 3u);
        EXPECT_NE(after[2].find(". n: 1."), std::string::npos);
    });
}

TEST(Profiler, EmptyTreeWritesAllWithShareZero)
{
    OnNewThread([] {
        static const char scope[] = "Briefly";
        orvel::ProfileScope s(scope);
        // Closed before the reset, so that no running scope adds time to the total. With a total
        // of zero, the share must print as 0.00 rather than the result of dividing by zero.
        s.leave();
        orvel::reset_profile();
        std::vector<std::string> tree = LastTree(orvel::profile_report(0));
        ASSERT_GE(tree.size(), 2u);
        EXPECT_EQ(tree[1], "all: 0.00%[0.00]. time: 0.00");
    });
}

TEST(Profiler, WritesProfileLogInTheCurrentFolder)
{
    namespace fs = std::filesystem;
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // temporary one is deleted.
    fs::path old = fs::current_path();
    fs::path dir = fs::temp_directory_path() / "orvel_profile_test";
    fs::create_directories(dir);
    fs::current_path(dir);
    EXPECT_TRUE(orvel::write_profile(1));
    std::ifstream in("profile.log");
    std::string first;
    // Only the header is read, so trees left by other tests do not matter and no new thread is
    // needed.
    std::getline(in, first);
    EXPECT_EQ(first.rfind("Time lost on profile: ", 0), 0u);
    fs::current_path(old);
    fs::remove_all(dir);
}

} // namespace
