/*
 * Copies attributes into one allocation, the names column first and the values column right after
 * it, and points the list's view at both. A map is laid out through the storage and store
 * functions of XMLAttributeView, while a view's columns already have that layout and are copied as
 * bytes. The new block is finished before the old one is let go, so a failed allocation leaves the
 * list as it was.
 */
#include "kiln/base/XMLAttributeList.h"

#include <cstring>

namespace Kiln {

using Span = XMLAttributeView::Span;

namespace {

// The spans a viewed column takes: its spans, then its characters.
size_t ColumnSpans(const XMLAttributeView& view, bool names)
{
    if (view.empty())
        return 0;
    size_t length = 0;
    for (size_t i = 0; i < view.size(); ++i)
        length += names ? view.name(i).size() : view.value(i).size();
    // Rounds the characters up to whole spans: with a 4-byte wchar_t, 3 characters take 12 bytes
    // and so 2 spans of 8.
    return view.size() + (length * sizeof(wchar_t) + sizeof(Span) - 1) / sizeof(Span);
}

} // namespace

XMLAttributeList& XMLAttributeList::operator=(const XMLAttributeList& other)
{
    if (this != &other)
        assign(other.view_);
    return *this;
}

void XMLAttributeList::assign(const std::map<std::wstring, std::wstring>& attributes)
{
    const size_t names = XMLAttributeView::NamesStorage(attributes);
    const size_t values = XMLAttributeView::ValuesStorage(attributes);
    std::unique_ptr<Span[]> block(names + values ? new Span[names + values] : nullptr);
    const XMLAttributeView view = XMLAttributeView::Over(
        XMLAttributeView::StoreNames(attributes, block.get()),
        XMLAttributeView::StoreValues(attributes, block.get() + names), attributes.size());
    block_ = std::move(block);
    view_ = view;
}

void XMLAttributeList::assign(XMLAttributeView view)
{
    // Each column is copied whole: its spans count from its own characters.
    const size_t names = ColumnSpans(view, true);
    const size_t values = ColumnSpans(view, false);
    std::unique_ptr<Span[]> block(names + values ? new Span[names + values] : nullptr);
    if (names)
        std::memcpy(block.get(), view.names(), names * sizeof(Span));
    if (values)
        std::memcpy(block.get() + names, view.values(), values * sizeof(Span));
    view_ = view.empty() ? XMLAttributeView()
                         : XMLAttributeView::Over(block.get(), block.get() + names, view.size());
    // Replaced last, because the view copied from may look into the old block.
    block_ = std::move(block);
}

} // namespace Kiln
