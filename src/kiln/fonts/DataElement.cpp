/*
 * Gives lists of descriptor values deep copying and deletion, with Duplicate copying each element
 * according to its own type.
 */
#include "kiln/fonts/DataElement.h"

namespace Kiln {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true)
{
    mElementVector.reserve(other.mElementVector.size());
    for (DataElement* element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    // Without this test a self-assignment would have Clear delete the very elements that are to be
    // copied.
    if (this == &other)
        return *this;
    Clear();
    for (DataElement* element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
    return *this;
}

ListDataElement::~ListDataElement()
{
    Clear();
}

void ListDataElement::Clear()
{
    for (DataElement* element : mElementVector)
        delete element;
    mElementVector.clear();
}

} // namespace Kiln
