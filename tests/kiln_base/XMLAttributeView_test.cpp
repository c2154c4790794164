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

// Both columns of the map, in storage the test owns.
struct ViewStorage
{
    explicit ViewStorage(const ViewMap& map)
        : names(Kiln::XMLAttributeView::NamesStorage(map)), values(Kiln::XMLAttributeView::ValuesStorage(map))
    {
        view =
            Kiln::XMLAttributeView::Over(Kiln::XMLAttributeView::StoreNames(map, names.data()),
                                         Kiln::XMLAttributeView::StoreValues(map, values.data()), map.size());
    }
    std::vector<Kiln::XMLAttributeView::Span> names;
    std::vector<Kiln::XMLAttributeView::Span> values;
    Kiln::XMLAttributeView view;
};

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
    // Names that differ from the ones before in one character.
    {{L"odx", L"x"}},
    {{L"xdd", L"x"}},
    {{L"id", L"1"}, {L"path", L"p"}},
    {{L"id", L"1"}, {L"patx", L"p"}},
    {{L"ix", L"1"}, {L"path", L"p"}},
};

TEST(XMLAttributeView, StoredBlockAnswersAsTheMap)
{
    for (const ViewMap& map : view_cases) {
        const ViewStorage storage(map);
        ExpectViewMatchesMap(storage.view, map);
        // The list's own block answers the same.
        ExpectViewMatchesMap(Kiln::XMLAttributeList(map).view(), map);
    }
}

TEST(XMLAttributeView, ListMadeFromAViewOwnsItsCopy)
{
    for (const ViewMap& map : view_cases) {
        Kiln::XMLAttributeList list;
        {
            ViewStorage storage(map);
            list = Kiln::XMLAttributeList(storage.view);
            // Spoil the storage: the list must not be reading it.
            for (auto* column : {&storage.names, &storage.values})
                for (auto& span : *column)
                    span = {0xFFFFFFFFu, 0xFFFFFFFFu};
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
// A names column serves another map only when it holds exactly its names.
TEST(XMLAttributeView, NamesColumnsMatchOnlyTheSameNames)
{
    for (const ViewMap& a : view_cases)
        for (const ViewMap& b : view_cases) {
            const ViewStorage storage(a);
            bool same = a.size() == b.size();
            for (auto i = a.begin(), j = b.begin(); same && i != a.end(); ++i, ++j)
                same = i->first == j->first;
            EXPECT_EQ(Kiln::XMLAttributeView::NamesMatch(storage.names.data(), a.size(), b), same);
        }
    const ViewMap one{{L"rows", L"1"}, {L"path", L"a"}};
    const ViewMap other_values{{L"rows", L"22"}, {L"path", L"bbb"}};
    const ViewMap longer_name{{L"rowsx", L"1"}, {L"path", L"a"}};
    const ViewStorage storage(one);
    EXPECT_TRUE(Kiln::XMLAttributeView::NamesMatch(storage.names.data(), 2, other_values));
    EXPECT_FALSE(Kiln::XMLAttributeView::NamesMatch(storage.names.data(), 2, longer_name));
}

// Maps of many attributes: more than the values remembered in the walk that
// matches the names, and exactly as many.
ViewMap numbered_map(int count, const wchar_t* value_prefix)
{
    ViewMap map;
    for (int i = 0; i < count; ++i)
        map[L"n" + std::to_wstring(i)] =
            value_prefix + std::wstring(size_t(i % 5), L'v') + std::to_wstring(i);
    return map;
}

// Storing the values in the walk that matches the names must give the
// column StoreValues gives, exactly when NamesMatch holds, and take no
// storage otherwise.
TEST(XMLAttributeView, ValuesStoredWhileMatchingNamesAreTheGeneralColumn)
{
    std::vector<ViewMap> maps(std::begin(view_cases), std::end(view_cases));
    for (int count : {15, 16, 17, 40})
        for (const wchar_t* prefix : {L"", L"&amp;\u00e9"})
            maps.push_back(numbered_map(count, prefix));
    maps.push_back({{L"id", L"2"}, {L"path", L"q"}});
    maps.push_back({{L"id", L""}, {L"path", L""}});
    using Span = Kiln::XMLAttributeView::Span;
    for (const ViewMap& a : maps)
        for (const ViewMap& b : maps) {
            const ViewStorage names(a);
            std::vector<Span> got;
            size_t asked = 0;
            const Span* values = Kiln::XMLAttributeView::StoreValuesIfNamesMatch(
                names.names.data(), a.size(), b, [&](size_t spans) {
                    ++asked;
                    got.assign(spans, Span{0xABABABABu, 0xCDCDCDCDu});
                    return got.data();
                });
            const bool match =
                !a.empty() && Kiln::XMLAttributeView::NamesMatch(names.names.data(), a.size(), b);
            ASSERT_EQ(values != nullptr, match) << a.size() << " " << b.size();
            EXPECT_EQ(asked, match ? 1u : 0u);
            if (!match)
                continue;
            EXPECT_EQ(values, got.data());
            std::vector<Span> expected(Kiln::XMLAttributeView::ValuesStorage(b),
                                       Span{0xABABABABu, 0xCDCDCDCDu});
            Kiln::XMLAttributeView::StoreValues(b, expected.data());
            ASSERT_EQ(got.size(), expected.size());
            // The spans, then the characters they point at, as the general
            // column has them (the bytes after the last character are
            // padding neither writes).
            for (size_t i = 0; i < b.size(); ++i) {
                EXPECT_EQ(got[i].at, expected[i].at) << i;
                EXPECT_EQ(got[i].size, expected[i].size) << i;
            }
            ExpectViewMatchesMap(Kiln::XMLAttributeView::Over(names.names.data(), values, b.size()), b);
        }
}

TEST(XMLAttributeView, CompareOrdersAsWideStrings)
{
    const std::wstring names[] = {L"",       L"a",       L"b",       L"ab",    L"abc",    L"abd",
                                  L"A",      L"path",    L"pat",     L"paths", L"\u0080", L"\uffff",
                                  L"\u00e9", L"\u00e9t", L"z\u4e2d", L"z",     L"id",     L"idprefix"};
    for (const std::wstring& a : names)
        for (const std::wstring& b : names) {
            const int expected = a.compare(b);
            const int got = Kiln::XMLAttributeView::Compare(a, b);
            EXPECT_EQ(got < 0, expected < 0) << "(" << a.size() << "," << b.size() << ")";
            EXPECT_EQ(got == 0, expected == 0);
        }
}

} // namespace
