#include "kiln/base/XMLAttributeList.h"

#include <algorithm>

namespace Kiln {

using Entry = XMLAttributeView::Entry;

XMLAttributeList& XMLAttributeList::operator=(const XMLAttributeList& other)
{
    if (this != &other)
        assign(other.view_);
    return *this;
}

void XMLAttributeList::assign(const std::map<std::wstring, std::wstring>& attributes)
{
    const size_t entries = XMLAttributeView::StorageEntries(attributes);
    std::unique_ptr<Entry[]> block(entries ? new Entry[entries] : nullptr);
    const XMLAttributeView view = XMLAttributeView::Store(attributes, block.get());
    block_ = std::move(block);
    view_ = view;
}

void XMLAttributeList::assign(XMLAttributeView view)
{
    // The names and values lie one after the other behind the entries.
    size_t length = 0;
    for (size_t i = 0; i < view.size(); ++i)
        length += view.name(i).size() + view.value(i).size();
    const size_t entries = view.size() + (length * sizeof(wchar_t) + sizeof(Entry) - 1) / sizeof(Entry);
    std::unique_ptr<Entry[]> block(entries ? new Entry[entries] : nullptr);
    if (entries)
        std::copy(view.block(), view.block() + entries, block.get());
    view_ = XMLAttributeView(block.get(), view.size());
    block_ = std::move(block);
}

} // namespace Kiln
