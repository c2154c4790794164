/*
 * Records under a holder path and a property name which type the property was read as, in one
 * global holder that can be created, replaced and destroyed. Lookups through the free view() work
 * without a holder and then answer null.
 */
#include "properties/PropertyView.h"

#include <memory>

namespace orvel::properties {
namespace {

std::unique_ptr<PropertyViewHolder>& view_holder_slot()
{
    // A local static is built on the first call, so other files' static initialisers may use the
    // slot in any order.
    static std::unique_ptr<PropertyViewHolder> holder;
    return holder;
}

} // namespace

const char kStringType[] = "string";
const char kBoolType[] = "bool";
const char kIntegerType[] = "integer";
const char kFloatType[] = "float";

boost::shared_ptr<PropertyView> make_property_view(const std::string& type)
{
    return boost::shared_ptr<PropertyView>(new PropertyView(type));
}

void PropertyViewHolder::set_view(const std::string& holder_path, const std::string& name,
                                  const boost::shared_ptr<PropertyView>& view)
{
    views_[holder_path][name] = view;
}

PropertyView* PropertyViewHolder::view(const std::string& holder_path, const std::string& name) const
{
    // find() instead of operator[] keeps a question about an unknown path from adding an empty
    // entry, and lets the method be const.
    auto path = views_.find(holder_path);
    if (path == views_.end())
        return nullptr;
    auto found = path->second.find(name);
    return found == path->second.end() ? nullptr : found->second.get();
}

PropertyViewHolder* property_view_holder()
{
    return view_holder_slot().get();
}

void create_property_view_holder()
{
    view_holder_slot() = std::make_unique<PropertyViewHolder>();
}

void destroy_property_view_holder()
{
    view_holder_slot().reset();
}

PropertyView* view(const std::string& holder_path, const std::string& name)
{
    PropertyViewHolder* holder = property_view_holder();
    return holder ? holder->view(holder_path, name) : nullptr;
}

} // namespace orvel::properties
