#pragma once
// Kiln::XMLAttributeList: an element's attributes kept for long, compactly.
//
// The parser hands attributes over in a map that it reuses element after
// element; a record that keeps them (a manifest's image, sound or font, tens
// of thousands at start-up) copies them into this list: one allocation holds
// the entries and the names and values, sorted by name as the map was. The
// list does not change after it is filled, except by assign.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Kiln {

class XMLAttributeList
{
public:
    XMLAttributeList() = default;
    explicit XMLAttributeList(const std::map<std::wstring, std::wstring>& attributes) { assign(attributes); }
    XMLAttributeList(const XMLAttributeList& other);
    XMLAttributeList& operator=(const XMLAttributeList& other);
    XMLAttributeList(XMLAttributeList&&) noexcept = default;
    XMLAttributeList& operator=(XMLAttributeList&&) noexcept = default;

    // Replaces the list with the map's entries, in the map's order.
    void assign(const std::map<std::wstring, std::wstring>& attributes);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The i-th entry in name order; i below size().
    std::wstring_view name(size_t i) const { return view(entries()[i].name_at, entries()[i].name_size); }
    std::wstring_view value(size_t i) const { return view(entries()[i].value_at, entries()[i].value_size); }

    // The index of the name, or size() when absent.
    size_t find(std::wstring_view name) const;
    bool contains(std::wstring_view name) const { return find(name) != size(); }
    // The value; throws std::out_of_range when the name is absent.
    std::wstring_view at(std::wstring_view name) const;

private:
    struct Entry
    {
        uint32_t name_at;
        uint32_t name_size;
        uint32_t value_at;
        uint32_t value_size;
    };
    // The block: count_ entries, then the characters they point into.
    const Entry* entries() const { return reinterpret_cast<const Entry*>(block_.get()); }
    const wchar_t* text() const { return reinterpret_cast<const wchar_t*>(entries() + count_); }
    std::wstring_view view(uint32_t at, uint32_t size) const { return std::wstring_view(text() + at, size); }

    std::unique_ptr<Entry[]> block_;
    size_t count_ = 0;
    size_t block_entries_ = 0;
};

} // namespace Kiln
