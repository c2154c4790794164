// The text conversions of the property file against their plain forms.

#include "properties/PropertyFileText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// The list numbers written by hand, against the format they stand for.
TEST(PropertyFileText, ListNumbersAreWrittenAsFiveDigitsAtLeast)
{
    const unsigned numbers[] = {0u,     1u,     9u,     10u,     99u,     100u,     1234u,       9999u,
                                10000u, 12345u, 99999u, 100000u, 123456u, 1000000u, 4000000000u, UINT_MAX};
    for (unsigned number : numbers) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%05u", number);
        std::string text = "list/item.";
        orvel::kiln::append_list_number(text, number);
        EXPECT_EQ(text, std::string("list/item.") + expected) << number;
    }
}

} // namespace
