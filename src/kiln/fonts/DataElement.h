#pragma once
// The values of the font descriptor language: a token kept exactly as
// written (quotes included), or a list of values. A list owns its elements;
// copying a list copies them deeply. Any thread, one object per thread.

#include <string>
#include <vector>

namespace Kiln {

class DataElement
{
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
    virtual ~DataElement() = default;
    // A new, independent copy owned by the caller.
    virtual DataElement* Duplicate() = 0;

    bool mIsList = false;
};

class SingleDataElementW : public DataElement
{
public:
    SingleDataElementW() : DataElement(false) {}
    explicit SingleDataElementW(const std::wstring& value) : DataElement(false), mString(value) {}
    DataElement* Duplicate() override { return new SingleDataElementW(*this); }

    std::wstring mString;
};

class ListDataElement : public DataElement
{
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() override { return new ListDataElement(*this); }

    // Deletes every element and empties the sequence.
    void Clear();

    std::vector<DataElement*> mElementVector;
};

} // namespace Kiln
