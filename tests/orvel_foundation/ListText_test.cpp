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
        const char* text;
        Pieces pieces;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {"  have_mark_1 ;enough_money_2;\trandom  ", {"have_mark_1", "enough_money_2", "random"}},
        {"a;;b", {"a", "", "b"}},
        {"a; b;", {"a", "b"}},
        {"a; b;  ", {"a", "b"}},
        {";a", {"", "a"}},
        {";", {""}},
        {"two words; x", {"two words", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Pieces out = {"stale"};
        orvel::split_list(out, c.text);
        EXPECT_EQ(out, c.pieces);
        Pieces other = {"stale"};
        orvel::split_list(std::string(c.text), other);
        EXPECT_EQ(other, c.pieces);
    }
}

TEST(NumberText, ToStringWritesDecimalDigits)
{
    EXPECT_EQ(orvel::to_string(0), "0");
    EXPECT_EQ(orvel::to_string(12), "12");
    EXPECT_EQ(orvel::to_string(-2147483647 - 1), "-2147483648");
}

} // namespace
