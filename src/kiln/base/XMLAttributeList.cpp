#include "kiln/base/XMLAttributeList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Kiln {

static_assert(sizeof(wchar_t) <= 4 && alignof(wchar_t) <= alignof(uint32_t),
              "the characters follow the entries in their block");

XMLAttributeList::XMLAttributeList(const XMLAttributeList& other)
{
    *this = other;
}

XMLAttributeList& XMLAttributeList::operator=(const XMLAttributeList& other)
{
    if (this == &other)
        return *this;
    block_.reset(other.block_entries_ ? new Entry[other.block_entries_] : nullptr);
    if (other.block_entries_)
        std::memcpy(block_.get(), other.block_.get(), other.block_entries_ * sizeof(Entry));
    count_ = other.count_;
    block_entries_ = other.block_entries_;
    return *this;
}

void XMLAttributeList::assign(const std::map<std::wstring, std::wstring>& attributes)
{
    size_t length = 0;
    for (const auto& [name, value] : attributes)
        length += name.size() + value.size();
    // Offsets are 32-bit: an element's attributes past 4 G characters are no
    // document this reads, and would not fit in memory as wide text anyway.
    if (length > UINT32_MAX)
        throw std::length_error("XML attributes too long");
    const size_t text_entries = (length * sizeof(wchar_t) + sizeof(Entry) - 1) / sizeof(Entry);
    const size_t block_entries = attributes.size() + text_entries;
    std::unique_ptr<Entry[]> block(block_entries ? new Entry[block_entries] : nullptr);
    Entry* entry = block.get();
    wchar_t* text = reinterpret_cast<wchar_t*>(block.get() + attributes.size());
    uint32_t at = 0;
    for (const auto& [name, value] : attributes) {
        entry->name_at = at;
        entry->name_size = uint32_t(name.size());
        std::copy(name.begin(), name.end(), text + at);
        at += uint32_t(name.size());
        entry->value_at = at;
        entry->value_size = uint32_t(value.size());
        std::copy(value.begin(), value.end(), text + at);
        at += uint32_t(value.size());
        ++entry;
    }
    block_ = std::move(block);
    count_ = attributes.size();
    block_entries_ = block_entries;
}

size_t XMLAttributeList::find(std::wstring_view name) const
{
    // The map's order is std::wstring's, which compares as the views do.
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (this->name(middle) < name)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count_ && this->name(low) == name ? low : count_;
}

std::wstring_view XMLAttributeList::at(std::wstring_view name) const
{
    size_t index = find(name);
    if (index == count_)
        throw std::out_of_range("no XML attribute of that name");
    return value(index);
}

} // namespace Kiln
