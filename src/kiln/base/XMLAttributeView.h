#pragma once
// Kiln::XMLAttributeView: an element's attributes laid out as two columns,
// the sorted names and their values, read without owning them.
//
// Each column is one block: an array of spans, then the characters they
// point into. Both are written once from the parser's map into storage the
// caller provides and keeps: an XMLAttributeList's own allocation, or the
// arena of a resource manager whose records hold views. Elements of one kind
// repeat the same names, so a names column may serve many views (NamesMatch
// tells when it fits). A view is valid while its storage is; copying a view
// copies no text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace Kiln {

class XMLAttributeView
{
public:
    using Map = std::map<std::wstring, std::wstring>;

    // Where one name or value lies in its column's characters. A column's
    // storage is counted in spans; the characters start after its spans.
    struct Span
    {
        uint32_t at;
        uint32_t size;
    };

    XMLAttributeView() = default;

    // The storage each column of the map takes, in spans. Throws
    // std::length_error when a column's text passes 32-bit offsets.
    static size_t NamesStorage(const Map& attributes);
    static size_t ValuesStorage(const Map& attributes);
    // Writes a column into `storage` of the size above; returns the column.
    static const Span* StoreNames(const Map& attributes, Span* storage);
    static const Span* StoreValues(const Map& attributes, Span* storage);
    // True when the names column holds exactly the map's names.
    static bool NamesMatch(const Span* names, size_t count, const Map& attributes);
    // When NamesMatch(names, count, attributes): the map's values column,
    // written into allocate(spans), which returns uninitialised storage for
    // that many spans. The names are matched, the values sized and, for a
    // few attributes, remembered in one walk over the map. Null otherwise,
    // with nothing allocated.
    template <class Allocate>
    static const Span* StoreValuesIfNamesMatch(const Span* names, size_t count, const Map& attributes,
                                               Allocate&& allocate);
    // The view of a names column and a values column of `count` entries
    // (both null when count is 0).
    static XMLAttributeView Over(const Span* names, const Span* values, size_t count)
    {
        return XMLAttributeView(names, values, count);
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The i-th entry in name order; i below size().
    std::wstring_view name(size_t i) const { return Text(names_, i); }
    std::wstring_view value(size_t i) const { return Text(values_, i); }

    // The index of the name, or size() when absent.
    size_t find(std::wstring_view name) const;
    bool contains(std::wstring_view name) const { return find(name) != size(); }
    // The value; throws std::out_of_range when the name is absent.
    std::wstring_view at(std::wstring_view name) const;

    // Orders names as std::wstring does (the map's order), without a library
    // call for names a few characters long: <0, 0 or >0.
    static int Compare(std::wstring_view a, std::wstring_view b)
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < common; ++i)
            if (a[i] != b[i])
                return std::char_traits<wchar_t>::lt(a[i], b[i]) ? -1 : 1;
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }

    // The columns viewed, for a copy that owns them.
    const Span* names() const { return names_; }
    const Span* values() const { return values_; }

private:
    // A column of `count` spans and `length` characters, in spans.
    static size_t ColumnSpans(size_t count, size_t length);

    XMLAttributeView(const Span* names, const Span* values, size_t count)
        : names_(names), values_(values), count_(count)
    {
    }

    std::wstring_view Text(const Span* column, size_t i) const
    {
        return std::wstring_view(reinterpret_cast<const wchar_t*>(column + count_) + column[i].at,
                                 column[i].size);
    }

    const Span* names_ = nullptr;
    const Span* values_ = nullptr;
    size_t count_ = 0;
};

template <class Allocate>
const XMLAttributeView::Span* XMLAttributeView::StoreValuesIfNamesMatch(const Span* names, size_t count,
                                                                        const Map& attributes,
                                                                        Allocate&& allocate)
{
    if (count == 0 || count != attributes.size())
        return nullptr;
    constexpr size_t kRemembered = 16;
    const std::wstring* values[kRemembered];
    const auto* name_text = reinterpret_cast<const wchar_t*>(names + count);
    size_t length = 0;
    size_t i = 0;
    for (const auto& [name, value] : attributes) {
        if (names[i].size != name.size())
            return nullptr;
        if (std::memcmp(name_text + names[i].at, name.data(), name.size() * sizeof(wchar_t)) != 0)
            return nullptr;
        if (i < kRemembered)
            values[i] = &value;
        length += value.size();
        ++i;
    }
    Span* const storage = allocate(ColumnSpans(count, length));
    if (count > kRemembered)
        return StoreValues(attributes, storage);
    auto* const text = reinterpret_cast<wchar_t*>(storage + count);
    uint32_t at = 0;
    for (i = 0; i < count; ++i) {
        const std::wstring& value = *values[i];
        storage[i] = Span{at, uint32_t(value.size())};
        std::memcpy(text + at, value.data(), value.size() * sizeof(wchar_t));
        at += uint32_t(value.size());
    }
    return storage;
}

} // namespace Kiln
