#pragma once
// A property listener that hands the new text to a function: how the way
// points and their holder follow their properties. The function refers to
// its object by plain pointer, so the object's property holder, which drops
// the listener with it, must not outlive the object.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

#include "properties/PropertyValueUpdaterBase.h"

namespace orvel::kiln_game::gui {

class WayUpdater : public properties::PropertyValueUpdaterBase
{
public:
    explicit WayUpdater(boost::function<void(const std::string&)> apply) : apply_(std::move(apply)) {}
    void update(std::string& value) override { apply_(value); }

private:
    boost::function<void(const std::string&)> apply_;
};

inline boost::shared_ptr<properties::PropertyValueUpdaterBase>
make_way_updater(boost::function<void(const std::string&)> apply)
{
    return boost::shared_ptr<properties::PropertyValueUpdaterBase>(new WayUpdater(std::move(apply)));
}

} // namespace orvel::kiln_game::gui
