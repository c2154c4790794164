#pragma once
// The property system as the engine application and the framework see it:
// property managers (documents of editable values, each read from and
// written back to one file), the selecter that keeps them by id, the
// developer property window, the rectangle holders shown over the screen and
// the images the property window exports. The managers' file format and
// their values belong to the property system, which installs the maker of
// its managers; until it does, nothing can be registered. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::properties {

class PropertyManager
{
public:
    virtual ~PropertyManager() = default;
    // Reads the manager from the file; false when it cannot be read.
    virtual bool load(const std::string& file) = 0;
    // Writes the manager back to the file it was loaded from.
    virtual bool save() = 0;
};

using PropertyManagerMaker = boost::function<boost::shared_ptr<PropertyManager>()>;

// Installed by the property system (an empty function uninstalls).
void set_property_manager_maker(const PropertyManagerMaker& maker);
const PropertyManagerMaker& property_manager_maker();

} // namespace orvel::properties
