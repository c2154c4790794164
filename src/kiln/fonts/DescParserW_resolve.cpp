/*
 * Turns parsed elements into usable values by replacing names with the defines they stand for.
 * ResolveList rebuilds a whole tree, ResolveStrings flattens one list into texts, and the number
 * versions convert those texts. Results are copies, so changing them leaves the defines alone. A
 * false return does not always come with an error text: a value of the wrong shape or a number
 * that does not parse fails without calling ReportError here.
 */
#include "kiln/fonts/DescParserW.h"

#include "kiln/base/StringFunctions.h"

namespace Kiln {

namespace {

// Counts the values a tree holds, so that resolving stays bounded.
size_t ElementCount(DataElement* element)
{
    if (!element->mIsList)
        return 1;
    // A list counts itself as well: (a, (b, c)) gives 5, three values and two lists.
    size_t count = 1;
    for (DataElement* inner : static_cast<ListDataElement*>(element)->mElementVector)
        count += ElementCount(inner);
    return count;
}

std::wstring Dereference(const std::wstring& name)
{
    return L"Unable to Dereference \"" + name + L"\"";
}

} // namespace

bool DescParserW::ResolveList(ListDataElement* source, ListDataElement* result)
{
    // One count serves the whole recursion, so the limit holds for the complete tree and not for
    // each inner list.
    size_t count = 0;
    return ResolveListAt(source, result, count);
}

bool DescParserW::ResolveListAt(ListDataElement* source, ListDataElement* result, size_t& count)
{
    // The result is emptied first, so it must not be the source. After a failure it keeps the
    // values resolved up to that point.
    result->Clear();
    for (DataElement* element : source->mElementVector) {
        if (++count > kMaxDefineElements)
            return ReportError(L"List Too Large");
        if (element->mIsList) {
            auto* inner = new ListDataElement();
            // Attached before it is filled, so the result owns the inner list even if resolving it
            // fails.
            result->mElementVector.push_back(inner);
            if (!ResolveListAt(static_cast<ListDataElement*>(element), inner, count))
                return false;
            continue;
        }
        const std::wstring& text = static_cast<SingleDataElementW*>(element)->mString;
        if (text.empty())
            continue;
        if (text[0] == L'\'' || text[0] == L'"') {
            result->mElementVector.push_back(new SingleDataElementW(Unquote(text)));
        } else if (IsLiteral(text)) {
            result->mElementVector.push_back(new SingleDataElementW(text));
        } else {
            DataElement* define = FindDefine(text);
            if (!define)
                return ReportError(Dereference(text));
            // The size is added before the copy is made, so a define that would pass the limit is
            // never duplicated. A name standing for a list of three plain values adds 5 in all: 1
            // for the name and 4 for the list.
            count += ElementCount(define);
            if (count > kMaxDefineElements)
                return ReportError(L"List Too Large");
            // A list define goes in as one nested list: with A as (2, 3), the source (A, 1)
            // becomes ((2, 3), 1). The copy is not resolved again.
            result->mElementVector.push_back(define->Duplicate());
        }
    }
    return true;
}

bool DescParserW::ResolveString(DataElement* element, std::wstring* out)
{
    out->clear();
    if (element->mIsList)
        return false;
    const std::wstring& text = static_cast<SingleDataElementW*>(element)->mString;
    DataElement* define = FindDefine(text);
    // An unknown name stands for itself here, whereas ResolveListAt treats it as an error.
    if (!define) {
        *out = Unquote(text);
        return true;
    }
    if (define->mIsList)
        return false;
    *out = Unquote(static_cast<SingleDataElementW*>(define)->mString);
    return true;
}

bool DescParserW::ResolveListElement(DataElement* element, ListDataElement* out)
{
    if (element->mIsList)
        return ResolveList(static_cast<ListDataElement*>(element), out);
    DataElement* define = FindDefine(static_cast<SingleDataElementW*>(element)->mString);
    // No error text is set for a missing or non-list define, so a caller that wants one has to
    // report it.
    if (!define || !define->mIsList)
        return false;
    *out = *static_cast<ListDataElement*>(define);
    return true;
}

bool DescParserW::ResolveStrings(DataElement* element, std::vector<std::wstring>* out)
{
    out->clear();
    ListDataElement resolved;
    // Points either at the define's own list, whose texts are taken as stored, or at the local
    // resolved copy; neither is handed to the caller.
    ListDataElement* list = nullptr;
    if (!element->mIsList) {
        const std::wstring& text = static_cast<SingleDataElementW*>(element)->mString;
        DataElement* define = FindDefine(text);
        if (!define)
            return ReportError(Dereference(text));
        if (!define->mIsList)
            return false;
        list = static_cast<ListDataElement*>(define);
    } else {
        if (!ResolveList(static_cast<ListDataElement*>(element), &resolved))
            return false;
        list = &resolved;
    }
    for (DataElement* item : list->mElementVector) {
        // Only flat lists are accepted: (1, (2, 3)) fails and leaves the output empty.
        if (item->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(static_cast<SingleDataElementW*>(item)->mString);
    }
    return true;
}

bool DescParserW::ResolveInts(DataElement* element, std::vector<int>* out)
{
    std::vector<std::wstring> texts;
    if (!ResolveStrings(element, &texts))
        return false;
    // Cleared only once the texts are resolved. If a number then fails to parse, the ones before
    // it remain, so the output counts only when the result is true.
    out->clear();
    for (const std::wstring& text : texts) {
        int value = 0;
        if (!ParseInteger(text, value))
            return false;
        out->push_back(value);
    }
    return true;
}

bool DescParserW::ResolveDoubles(DataElement* element, std::vector<double>* out)
{
    std::vector<std::wstring> texts;
    if (!ResolveStrings(element, &texts))
        return false;
    // Behaves as in ResolveInts: a failed resolve leaves the output as it was, a failed conversion
    // leaves it partly filled.
    out->clear();
    for (const std::wstring& text : texts) {
        double value = 0;
        if (!ParseDecimal(text, value))
            return false;
        out->push_back(value);
    }
    return true;
}

std::wstring DescParserW::FormatElement(DataElement* element)
{
    if (!element->mIsList)
        return static_cast<SingleDataElementW*>(element)->mString;
    std::wstring text = L"(";
    bool first = true;
    for (DataElement* inner : static_cast<ListDataElement*>(element)->mElementVector) {
        // The comma goes before each element but the first, giving "(a, (b, c))" for a nested list
        // and "()" for an empty one.
        if (!first)
            text += L", ";
        first = false;
        text += FormatElement(inner);
    }
    return text + L")";
}

} // namespace Kiln
