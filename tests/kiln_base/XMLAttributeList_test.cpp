// The compact attribute list must answer exactly as the parser's map did:
// same entries, same order, same lookups.

#include "kiln/base/XMLAttributeList.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

using Map = std::map<std::wstring, std::wstring>;

// Walks the map in its sorted order, so the i-th pair visited must sit at index i of the list. The
// size check comes first because ASSERT_EQ returns from this function, so a shorter list is not
// indexed past its end.
void ExpectListMatchesMap(const Kiln::XMLAttributeList& list, const Map& map)
{
    ASSERT_EQ(list.size(), map.size());
    size_t i = 0;
    for (const auto& [name, value] : map) {
        EXPECT_EQ(list.name(i), name);
        EXPECT_EQ(list.value(i), value);
        EXPECT_EQ(list.find(name), i);
        EXPECT_EQ(list.at(name), value);
        ++i;
    }
}

TEST(XMLAttributeList, KeepsEveryEntryInTheMapsOrder)
{
    // An empty name sorts before every other, so in the third map it must be found at index 0.
    const Map cases[] = {
        {},
        {{L"a", L""}},
        {{L"", L"empty name"}, {L"id", L"PIC1"}},
        {{L"path", L"images/very/long/path/to/a/picture_with_a_long_name.png"},
         {L"rows", L"2"},
         {L"cols", L"4"},
         {L"anim", L"loop"},
         {L"alphacolor", L"ffffff"},
         {L"zz", L"\u00e9\u4e2d\U0001F600"}},
        // Prefixes of one another sort shorter first.
        {{L"row", L"1"}, {L"rows", L"2"}, {L"rowsx", L"3"}},
    };
    for (const Map& map : cases) {
        Kiln::XMLAttributeList list(map);
        ExpectListMatchesMap(list, map);
        EXPECT_EQ(list.empty(), map.empty());
    }
}

TEST(XMLAttributeList, AbsentNamesAreNotFound)
{
    Kiln::XMLAttributeList list(Map{{L"b", L"1"}, {L"d", L"2"}});
    // With b and d held, the probes fall before, between and after them; bb extends a held name
    // and B differs only in case. For each, find() must give size(), here 2, as its not-found
    // answer.
    for (const wchar_t* name : {L"", L"a", L"c", L"e", L"bb", L"B"}) {
        EXPECT_EQ(list.find(name), list.size()) << name;
        EXPECT_FALSE(list.contains(name));
        EXPECT_THROW(list.at(name), std::out_of_range);
    }
    Kiln::XMLAttributeList empty;
    EXPECT_EQ(empty.find(L"a"), 0u);
    EXPECT_THROW(empty.at(L"a"), std::out_of_range);
}

TEST(XMLAttributeList, CopiesAndReassignmentsStandAlone)
{
    const Map first{{L"id", L"one"}, {L"path", L"p.png"}};
    const Map second{{L"x", L"y"}};
    Kiln::XMLAttributeList list(first);
    Kiln::XMLAttributeList copy(list);
    // The copy was taken before this reassignment, so it would show second's entry if the two
    // shared storage.
    list.assign(second);
    ExpectListMatchesMap(copy, first);
    ExpectListMatchesMap(list, second);
    copy = list;
    ExpectListMatchesMap(copy, second);
    Kiln::XMLAttributeList moved(std::move(copy));
    ExpectListMatchesMap(moved, second);
    list.assign(Map{});
    EXPECT_TRUE(list.empty());
}

} // namespace
