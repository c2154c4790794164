#pragma once
// Kiln::XMLAttributeView: an element's attributes laid out in one block of
// sorted names and values, read without owning the block.
//
// The block is written once from the parser's map (Store) into storage the
// caller provides and keeps: an XMLAttributeList's own allocation, or the
// arena of a resource manager whose records hold views. A view is valid while
// that storage is; copying a view copies no text.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Kiln {

class XMLAttributeView
{
public:
    // One entry of the block: where its name and value lie in the text after
    // the entries.
    struct Entry
    {
        uint32_t name_at;
        uint32_t name_size;
        uint32_t value_at;
        uint32_t value_size;
    };

    XMLAttributeView() = default;

    // The storage the map's block takes, in Entry units (the block is an
    // array of Entry followed by the characters). Throws std::length_error
    // when the text passes 32-bit offsets.
    static size_t StorageEntries(const std::map<std::wstring, std::wstring>& attributes);
    // Writes the map's block into `storage` (StorageEntries(attributes)
    // entries) and returns the view of it.
    static XMLAttributeView Store(const std::map<std::wstring, std::wstring>& attributes, Entry* storage);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The i-th entry in name order; i below size().
    std::wstring_view name(size_t i) const { return text(entries_[i].name_at, entries_[i].name_size); }
    std::wstring_view value(size_t i) const { return text(entries_[i].value_at, entries_[i].value_size); }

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

    // The block viewed, for a copy that owns it.
    const Entry* block() const { return entries_; }

private:
    friend class XMLAttributeList;
    XMLAttributeView(const Entry* entries, size_t count) : entries_(entries), count_(count) {}

    std::wstring_view text(uint32_t at, uint32_t size) const
    {
        return std::wstring_view(reinterpret_cast<const wchar_t*>(entries_ + count_) + at, size);
    }

    const Entry* entries_ = nullptr;
    size_t count_ = 0;
};

} // namespace Kiln
