// The attribute block kept in storage someone else owns: it must answer as
// the parser's map did, its name order must be std::wstring's, and a list
// made from it must own a copy that outlives the storage.

#include "kiln/base/XMLAttributeList.h"
#include "kiln/base/XMLAttributeView.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ViewMap = std::map<std::wstring, std::wstring>;

std::vector<Kiln::XMLAttributeView::Entry> view_storage_for(const ViewMap& map)
{
    return std::vector<Kiln::XMLAttributeView::Entry>(Kiln::XMLAttributeView::StorageEntries(map));
}

void ExpectViewMatchesMap(const Kiln::XMLAttributeView& view, const ViewMap& map)
{
    ASSERT_EQ(view.size(), map.size());
    EXPECT_EQ(view.empty(), map.empty());
    size_t i = 0;
    for (const auto& [name, value] : map) {
        EXPECT_EQ(view.name(i), name);
        EXPECT_EQ(view.value(i), value);
        EXPECT_EQ(view.find(name), i);
        EXPECT_EQ(view.at(name), value);
        ++i;
    }
    for (const wchar_t* absent : {L"", L"zzzz", L"\uffff", L"pat", L"paths"})
        if (map.count(absent) == 0) {
            EXPECT_EQ(view.find(absent), view.size()) << absent;
            EXPECT_THROW(view.at(absent), std::out_of_range);
        }
}

const ViewMap view_cases[] = {
    {},
    {{L"a", L""}},
    {{L"", L"empty name"}, {L"id", L"PIC1"}},
    {{L"path", L"images/very/long/path/to/a/picture_with_a_long_name.png"},
     {L"rows", L"2"},
     {L"cols", L"4"},
     {L"anim", L"loop"},
     {L"alphacolor", L"ffffff"},
     {L"\u00e9t\u00e9", L"\u4e2d"},
     {L"zz", L"\uffff\u0080"}},
    {{L"row", L"1"}, {L"rows", L"2"}, {L"rowsx", L"3"}},
    {{L"odd", L"x"}},
};

TEST(XMLAttributeView, StoredBlockAnswersAsTheMap)
{
    for (const ViewMap& map : view_cases) {
        auto storage = view_storage_for(map);
        const Kiln::XMLAttributeView view = Kiln::XMLAttributeView::Store(map, storage.data());
        ExpectViewMatchesMap(view, map);
        // The list's own block answers the same.
        ExpectViewMatchesMap(Kiln::XMLAttributeList(map).view(), map);
    }
}

TEST(XMLAttributeView, ListMadeFromAViewOwnsItsCopy)
{
    for (const ViewMap& map : view_cases) {
        Kiln::XMLAttributeList list;
        {
            auto storage = view_storage_for(map);
            list = Kiln::XMLAttributeList(Kiln::XMLAttributeView::Store(map, storage.data()));
            // Spoil the storage: the list must not be reading it.
            for (auto& entry : storage)
                entry = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        }
        ExpectViewMatchesMap(list.view(), map);
        Kiln::XMLAttributeList moved(std::move(list));
        ExpectViewMatchesMap(moved.view(), map);
        EXPECT_TRUE(list.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty
        EXPECT_EQ(list.find(L"a"), 0u);
    }
}

// The inline comparison must order as std::wstring does, or a search of the
// block misses names the map holds.
TEST(XMLAttributeView, CompareOrdersAsWideStrings)
{
    const std::wstring names[] = {L"",      L"a",       L"b",      L"ab",   L"abc",     L"abd",
                                  L"A",     L"path",    L"pat",    L"paths", L"\u0080",  L"\uffff",
                                  L"\u00e9", L"\u00e9t", L"z\u4e2d", L"z",    L"id",      L"idprefix"};
    for (const std::wstring& a : names)
        for (const std::wstring& b : names) {
            const int expected = a.compare(b);
            const int got = Kiln::XMLAttributeView::Compare(a, b);
            EXPECT_EQ(got < 0, expected < 0) << "(" << a.size() << "," << b.size() << ")";
            EXPECT_EQ(got == 0, expected == 0);
        }
}

} // namespace
