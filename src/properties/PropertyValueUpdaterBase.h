#pragma once
// orvel::properties::PropertyValueUpdaterBase: a listener of one property. A
// holder's read hands it the property's effective text at once and the node
// hands it every later change, so the object that read the value can convert
// and apply it. Main thread only.

#include <string>

namespace orvel::properties {

class PropertyValueUpdaterBase
{
public:
    virtual ~PropertyValueUpdaterBase() = default;
    // The text is a copy made for this call; the updater may change it.
    virtual void update(std::string& value) = 0;
};

} // namespace orvel::properties
