#pragma once
// orvel::kiln::TextPropertyUpdater: a property updater that hands the
// property's text as it is to a function (the numeric updaters of the
// property system parse numbers; text-valued properties such as image
// paths and animation names need the raw text). Main thread only.

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

#include "properties/PropertyValueUpdaterBase.h"

namespace orvel::kiln {

class TextPropertyUpdater : public properties::PropertyValueUpdaterBase
{
public:
    using Setter = boost::function<void(const std::string&)>;
    explicit TextPropertyUpdater(const Setter& setter) : setter_(setter) {}

    void update(std::string& value) override
    {
        if (setter_)
            setter_(value);
    }

    static boost::shared_ptr<properties::PropertyValueUpdaterBase> make(const Setter& setter)
    {
        return boost::make_shared<TextPropertyUpdater>(setter);
    }

private:
    Setter setter_;
};

} // namespace orvel::kiln
