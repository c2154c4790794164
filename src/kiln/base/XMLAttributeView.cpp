#include "kiln/base/XMLAttributeView.h"

#include <algorithm>
#include <stdexcept>

namespace Kiln {

static_assert(sizeof(wchar_t) <= 4 && alignof(wchar_t) <= alignof(uint32_t),
              "the characters follow the entries in their block");

size_t XMLAttributeView::StorageEntries(const std::map<std::wstring, std::wstring>& attributes)
{
    size_t length = 0;
    for (const auto& [name, value] : attributes)
        length += name.size() + value.size();
    // Offsets are 32-bit: an element's attributes past 4 G characters are no
    // document this reads, and would not fit in memory as wide text anyway.
    if (length > UINT32_MAX)
        throw std::length_error("XML attributes too long");
    const size_t text_entries = (length * sizeof(wchar_t) + sizeof(Entry) - 1) / sizeof(Entry);
    return attributes.size() + text_entries;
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

} // namespace

XMLAttributeView XMLAttributeView::Store(const std::map<std::wstring, std::wstring>& attributes,
                                         Entry* storage)
{
    Entry* entry = storage;
    wchar_t* const text = reinterpret_cast<wchar_t*>(storage + attributes.size());
    wchar_t* end = text;
    for (const auto& [name, value] : attributes) {
        entry->name_at = uint32_t(end - text);
        entry->name_size = uint32_t(name.size());
        end = CopyText(name, end);
        entry->value_at = uint32_t(end - text);
        entry->value_size = uint32_t(value.size());
        end = CopyText(value, end);
        ++entry;
    }
    return XMLAttributeView(attributes.empty() ? nullptr : storage, attributes.size());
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
