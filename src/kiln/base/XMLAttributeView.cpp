/*
 * Lays out a map's names or values as a column of offset and size pairs followed by the
 * characters, and reads such columns back. A caller first asks for the storage a column needs and
 * then has it written into storage of that size, since writing checks no bounds. The map is walked
 * in its own order, so the names come out sorted, which lets a lookup halve its range and lets a
 * kept names column be compared with a map entry by entry.
 */
#include "kiln/base/XMLAttributeView.h"

#include <stdexcept>

namespace Kiln {

static_assert(sizeof(wchar_t) <= 2 * sizeof(uint32_t) && alignof(wchar_t) <= alignof(uint32_t),
              "the characters follow the spans in their column");

namespace {

using Span = XMLAttributeView::Span;

} // namespace

size_t XMLAttributeView::ColumnSpans(size_t count, size_t length)
{
    // Offsets are 32-bit: an element's attributes past 4 G characters are no
    // document this reads, and would not fit in memory as wide text anyway.
    if (length > UINT32_MAX)
        throw std::length_error("XML attributes too long");
    // Two names of 5 characters together, with a 4-byte wchar_t, take 2 + (20 + 7) / 8 = 5 spans.
    return count + (length * sizeof(wchar_t) + sizeof(Span) - 1) / sizeof(Span);
}

namespace {

// Names and values are a few characters long: a plain loop is cheaper than a
// library call for each.
wchar_t* CopyText(const std::wstring& from, wchar_t* to)
{
    const wchar_t* source = from.data();
    for (size_t i = 0, n = from.size(); i < n; ++i)
        to[i] = source[i];
    return to + from.size();
}

template <bool kNames> const Span* StoreColumn(const XMLAttributeView::Map& attributes, Span* storage)
{
    if (attributes.empty())
        return nullptr;
    Span* span = storage;
    wchar_t* const text = reinterpret_cast<wchar_t*>(storage + attributes.size());
    wchar_t* end = text;
    for (const auto& entry : attributes) {
        // The casts below lose nothing in storage sized by ColumnSpans, which refuses longer text.
        // Names "id" and "size" get the spans {0, 2} and {2, 4}.
        const std::wstring& from = kNames ? entry.first : entry.second;
        *span++ = Span{uint32_t(end - text), uint32_t(from.size())};
        end = CopyText(from, end);
    }
    return storage;
}

} // namespace

size_t XMLAttributeView::NamesStorage(const Map& attributes)
{
    size_t length = 0;
    for (const auto& entry : attributes)
        length += entry.first.size();
    return attributes.empty() ? 0 : ColumnSpans(attributes.size(), length);
}

size_t XMLAttributeView::ValuesStorage(const Map& attributes)
{
    size_t length = 0;
    for (const auto& entry : attributes)
        length += entry.second.size();
    return attributes.empty() ? 0 : ColumnSpans(attributes.size(), length);
}

const Span* XMLAttributeView::StoreNames(const Map& attributes, Span* storage)
{
    return StoreColumn<true>(attributes, storage);
}

const Span* XMLAttributeView::StoreValues(const Map& attributes, Span* storage)
{
    return StoreColumn<false>(attributes, storage);
}

bool XMLAttributeView::NamesMatch(const Span* names, size_t count, const Map& attributes)
{
    if (count != attributes.size())
        return false;
    const auto* text = reinterpret_cast<const wchar_t*>(names + count);
    const Span* span = names;
    for (const auto& entry : attributes) {
        const std::wstring& name = entry.first;
        // The sizes must agree before the characters are compared, or the loop could run past the
        // kept name.
        if (span->size != name.size())
            return false;
        const wchar_t* kept = text + span->at;
        for (size_t i = 0; i < name.size(); ++i)
            if (kept[i] != name[i])
                return false;
        ++span;
    }
    return true;
}

size_t XMLAttributeView::find(std::wstring_view name) const
{
    // The map's order is std::wstring's, which Compare keeps.
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (Compare(this->name(middle), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // low is now the first name not less than the one sought; it equals count_ when all are less,
    // so that is tested before the name is read.
    return low < count_ && this->name(low) == name ? low : count_;
}

std::wstring_view XMLAttributeView::at(std::wstring_view name) const
{
    size_t index = find(name);
    if (index == count_)
        throw std::out_of_range("no XML attribute of that name");
    return value(index);
}

} // namespace Kiln
