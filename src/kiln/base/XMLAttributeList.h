#pragma once
// Kiln::XMLAttributeList: an element's attributes kept for long, compactly.
//
// The parser hands attributes over in a map that it reuses element after
// element; a holder that keeps them copies them into this list: one
// allocation holds the names and the values, sorted by name as the map was.
// The list owns its block (an XMLAttributeView is the same layout kept in
// storage someone else owns) and does not change after it is filled, except
// by assign.

#include "kiln/base/XMLAttributeView.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Kiln {

class XMLAttributeList
{
public:
    XMLAttributeList() = default;
    explicit XMLAttributeList(const std::map<std::wstring, std::wstring>& attributes) { assign(attributes); }
    // A copy of the viewed block that owns its text.
    XMLAttributeList(XMLAttributeView view) { assign(view); }
    XMLAttributeList(const XMLAttributeList& other) { assign(other.view_); }
    XMLAttributeList& operator=(const XMLAttributeList& other);
    // A moved-from list is empty.
    XMLAttributeList(XMLAttributeList&& other) noexcept
        : block_(std::move(other.block_)), view_(std::exchange(other.view_, XMLAttributeView()))
    {
    }
    XMLAttributeList& operator=(XMLAttributeList&& other) noexcept
    {
        block_ = std::move(other.block_);
        view_ = std::exchange(other.view_, XMLAttributeView());
        return *this;
    }

    // Replaces the list with the map's entries, in the map's order.
    void assign(const std::map<std::wstring, std::wstring>& attributes);

    // The list's block, valid while the list is neither changed nor gone.
    XMLAttributeView view() const { return view_; }

    size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    // The i-th entry in name order; i below size().
    std::wstring_view name(size_t i) const { return view_.name(i); }
    std::wstring_view value(size_t i) const { return view_.value(i); }

    // The index of the name, or size() when absent.
    size_t find(std::wstring_view name) const { return view_.find(name); }
    bool contains(std::wstring_view name) const { return view_.contains(name); }
    // The value; throws std::out_of_range when the name is absent.
    std::wstring_view at(std::wstring_view name) const { return view_.at(name); }

private:
    void assign(XMLAttributeView view);

    std::unique_ptr<XMLAttributeView::Span[]> block_;
    XMLAttributeView view_;
};

} // namespace Kiln
