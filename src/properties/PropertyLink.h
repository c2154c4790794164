#pragma once
// orvel::properties::PropertyLink: a short-lived link to one named property
// of a holder, for code that reads a handful of settings from a node. The
// link carries an optional default of any type and an optional updater; each
// read passes both to the holder, which creates a missing property with the
// default and calls the updater now and on every later change, as its typed
// reads do. Without a default a read falls back to an empty text,
// opaque black, false or 0. A default of another type than the read throws
// boost::bad_any_cast (thrown through boost::throw_exception, so it can be
// carried across threads). The holder is not owned and must outlive the
// link; a null holder answers the defaults. Main thread only.

#include <boost/any.hpp>

#include <string>

#include "kiln/graphics/Color.h"
#include "properties/PropertyHolder.h"

namespace orvel::properties {

class PropertyLink
{
public:
    using Updater = PropertyHolder::Updater;

    PropertyLink(PropertyHolder* holder, const std::string& name);
    // An empty `default_value` gives no default.
    PropertyLink(PropertyHolder* holder, const std::string& name, boost::any default_value,
                 const Updater& updater = Updater());
    // A literal default is kept as a text, not as a pointer (null is "").
    PropertyLink(PropertyHolder* holder, const std::string& name, const char* default_value,
                 const Updater& updater = Updater());
    ~PropertyLink();

    // The default must hold a std::string.
    std::string string_value() const;
    // Read as the interface layer's holder reads colours ("r; g; b; a"); the
    // default must hold a Kiln::Color.
    Kiln::Color color_value() const;
    // Only "true" is true; the default must hold a bool.
    bool bool_value() const;
    // Read in the C locale; the default must hold a float.
    float float_value() const;

    const std::string& name() const { return name_; }

private:
    template <class T> T fallback(const T& none) const;

    PropertyHolder* holder_ = nullptr;
    std::string name_;
    boost::any default_;
    Updater updater_;
};

} // namespace orvel::properties
