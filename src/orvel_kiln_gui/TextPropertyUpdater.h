#pragma once
// orvel::kiln::TextPropertyUpdater: a property listener that hands the
// property's text to a function, now and at every later change. The text
// controls use it for their font, colour, alignment and typing properties.

#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "properties/PropertyValueUpdaterBase.h"

namespace orvel::kiln {

class TextPropertyUpdater : public properties::PropertyValueUpdaterBase
{
public:
    using Apply = boost::function<void(const std::string&)>;
    explicit TextPropertyUpdater(const Apply& apply) : apply_(apply) {}
    void update(std::string& value) override
    {
        if (apply_)
            apply_(value);
    }

    static boost::shared_ptr<properties::PropertyValueUpdaterBase> make(const Apply& apply)
    {
        return boost::shared_ptr<properties::PropertyValueUpdaterBase>(new TextPropertyUpdater(apply));
    }

private:
    Apply apply_;
};

// "left" 0, "center" 1, "right" 2 (or "top", "center", "bottom"); -1 for any
// other text, which callers ignore. Comparisons are exact.
int alignment_code(const std::string& text, bool vertical);

} // namespace orvel::kiln
