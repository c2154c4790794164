// Property-value lists and the number text helper.

#include "orvel/ListText.h"
#include "orvel/NumberText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitList, PiecesAreTrimmedAndOnlyABlankTailIsDropped)
{
    const struct
    {
        std::string text;
        Pieces pieces;
    } cases[] = {
        {"", {}},
        // Without a ";" the text is one piece, even when it trims to nothing.
        {"   ", {""}},
        {" a ", {"a"}},
        {"one", {"one"}},
        {"a; b; c", {"a", "b", "c"}},
        {"  have_mark_1 ;enough_money_2;\trandom  ", {"have_mark_1", "enough_money_2", "random"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {"a; b;", {"a", "b"}},
        {"a; b;  ", {"a", "b"}},
        {";a", {"", "a"}},
        {";", {""}},
        {" ; ", {""}},
        {"two words; x", {"two words", "x"}},
        // Every white space of the C locale is trimmed, line ends too.
        {"a\v;\fb\r\n", {"a", "b"}},
        // After a ";" every byte up to the blank is skipped, control bytes too;
        // the first piece and piece ends are only trimmed.
        {"a;\x01", {"a"}},
        {"a;\x01"
         "b",
         {"a", "b"}},
        {"\x01"
         "a",
         {"\x01"
          "a"}},
        {"a\x01;b", {"a\x01", "b"}},
        // Bytes above 127 are text.
        {"\xE0\xE1; \xA0", {"\xE0\xE1", "\xA0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Pieces out = {"stale"};
        orvel::split_list(out, c.text);
        EXPECT_EQ(out, c.pieces);
        Pieces other = {"stale"};
        orvel::split_list(c.text, other);
        EXPECT_EQ(other, c.pieces);
        Pieces from_chars = {"stale"};
        orvel::split_list(from_chars, c.text.c_str());
        EXPECT_EQ(from_chars, c.pieces);
    }
}

TEST(SplitList, ANullTextIsEmpty)
{
    Pieces out = {"stale"};
    orvel::split_list(out, static_cast<const char*>(nullptr));
    EXPECT_TRUE(out.empty());
}

TEST(NumberText, ToStringWritesDecimalDigits)
{
    EXPECT_EQ(orvel::to_string(0), "0");
    EXPECT_EQ(orvel::to_string(12), "12");
    EXPECT_EQ(orvel::to_string(-2147483647 - 1), "-2147483648");
}

TEST(JoinStrings, PutsTheSeparatorBetweenNeighbours)
{
    const struct
    {
        Pieces list;
        const char* separator;
        const char* joined;
    } cases[] = {
        {{"a", "b", "c"}, "; ", "a; b; c"},
        {{"alone"}, "; ", "alone"},
        {{}, "; ", ""},
        {{"", "x", ""}, ",", ",x,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvel::join_strings(c.list, c.separator), c.joined) << c.joined;
}

} // namespace
