/*
 * Gives typed, listening access to the properties of one node, creating the node and its
 * properties when they are first asked for. The typed reads turn their default into text, go
 * through the string read and parse the answer, so creation, inheritance and listener registration
 * happen in one place. A holder with an owner also keeps the owner's node supplied with the
 * property and registers its listeners there. Links are properties whose value is the path of
 * another node, which then becomes a parent of this one. Once the node is dropped, reads answer
 * their default.
 */
#include "properties/PropertyHolder.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "orvel/NumberText.h"
#include "orvel/ValueText.h"
#include "properties/DefaultNumberText.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdaterBase.h"
#include "properties/PropertyView.h"

namespace orvel::properties {

std::string default_number_text(int value)
{
    char text[16];
    // to_chars writes no terminator; the pointer it returns marks the end of the text.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The range test precedes the cast because converting an out-of-range float to int is undefined.
// 12.0 takes the integer route and gives "12", while 2.5 gives "2.5" and 1000000 gives "1e+06".
// Negative zero is kept off the integer route, which would lose its sign.
std::string default_number_text(float value)
{
    // Whole numbers below a million, which "%g" writes as their digits, are
    // most defaults; the shortest-form formatting costs several times more.
    if (value > -1e6f && value < 1e6f && value == float(int(value)) &&
        !(value == 0.0f && std::signbit(value)))
        return default_number_text(int(value));
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 6).ptr);
}

PropertyHolder::PropertyHolder(PropertyManager* manager, const std::string& path) : manager_(manager)
{
    // Without a manager the holder stays without a node and is never registered.
    if (!manager_)
        return;
    node_ = manager_->find_properties(path);
    if (!node_)
        node_ = manager_->create_properties(path);
    manager_->register_holder(this);
}

// Uses the given node as it is, with no lookup or creation by path. The owner is used through a
// plain pointer on later reads, so it must still exist then.
PropertyHolder::PropertyHolder(PropertyManager* manager, PropertyHolder* owner,
                               const boost::shared_ptr<Properties>& node)
    : manager_(manager), node_(node), owner_(owner)
{
    if (manager_)
        manager_->register_holder(this);
}

PropertyHolder::~PropertyHolder()
{
    if (node_) {
        // A holder with an owner registered its listeners on the owner's node under the owner's
        // name, so it has none of its own to remove here.
        if (!owner_)
            node_->remove_holder_listeners(this);
        // Properties that other holders made only to follow this holder's
        // values go with it.
        for (Property* inheriting : node_->release_parent_holder(this)) {
            Properties* owner = inheriting->owner();
            // The link is cut before the removal so that the property's destructor does not go
            // back to this node's listener table, whose entries are already released.
            inheriting->forget_inheritance();
            if (owner)
                owner->remove_property(inheriting->name());
        }
    }
    parent_.reset();
    if (manager_)
        manager_->unregister_holder(this);
}

std::string PropertyHolder::name() const
{
    return node_ ? node_->name() : std::string();
}

void PropertyHolder::set_kind(const std::string& kind)
{
    if (node_)
        node_->set_kind(kind);
}

void PropertyHolder::detach()
{
    node_.reset();
}

// Clearing both pointers makes the destructor skip its node clean-up and the call to unregister.
void PropertyHolder::forget_manager()
{
    node_.reset();
    manager_ = nullptr;
}

// Needs a node; callers test for it first. The lookup includes the parent nodes, so a property is
// made only when none of them has the name, and an existing one keeps its value whatever default
// is passed.
Property* PropertyHolder::ensure_property(const std::string& name, const std::string& default_value,
                                          const Updater& listener)
{
    Property* property = node_->property(name);
    if (!property) {
        boost::shared_ptr<Property> made(new Property(name, default_value));
        made->set_default(default_value);
        // The inheritance is set before the node receives the property, so it already shows the
        // parent's value when it is added. Its own text remains the default, to be shown if the
        // inheritance is later forgotten.
        if (parent_ && parent_->node_) {
            if (Property* from = parent_->node_->property(name)) {
                made->inherit(from, parent_.get());
                if (Properties* from_node = from->owner())
                    from_node->add_inherited_listener(name, parent_.get(), made.get(), listener);
            }
        }
        node_->add_property(made);
        property = made.get();
    }
    // The listener goes to the owner's node and not to this one, so a change there is what calls
    // it. The copy gives that node something to change when it cannot answer the name yet.
    if (owner_ && owner_->node_) {
        if (!owner_->node_->property(name)) {
            boost::shared_ptr<Property> copy(new Property(name, default_value));
            copy->set_default(default_value);
            owner_->node_->add_property(copy);
        }
        if (listener)
            owner_->node_->add_listener(name, owner_, listener);
    } else if (listener) {
        node_->add_listener(name, this, listener);
    }
    return property;
}

std::string PropertyHolder::value(const std::string& name, const std::string& default_value,
                                  const Updater& listener)
{
    if (!node_)
        return default_value;
    // A name the node already answers, read with no listener, no owner to
    // copy it to and no property window, changes nothing: the value is all
    // the read does.
    if (!listener && !owner_ && !property_view_holder())
        if (const Property* found = node_->property(name))
            return found->value();
    // A listener may end this holder's node while it is told the value.
    boost::shared_ptr<Properties> keep = node_;
    Property* property = ensure_property(name, default_value, listener);
    // The listener may remove the property from its node, and this reference keeps it valid for
    // the read at the end.
    boost::shared_ptr<Property> alive =
        property->owner() ? property->owner()->shared_property(name) : boost::shared_ptr<Property>();
    if (listener) {
        // The listener gets a copy, and the value is read again for the return, so a change made
        // by the listener is what the caller receives.
        std::string text = property->value();
        listener->update(text);
    }
    record_view(name, kStringType);
    return property->value();
}

void PropertyHolder::record_view(const std::string& name, const char* type) const
{
    if (PropertyViewHolder* views = property_view_holder())
        views->set_view(this->name(), name, make_property_view(type));
}

bool PropertyHolder::bool_value(const std::string& name, bool default_value, const Updater& listener)
{
    if (!node_)
        return default_value;
    static const std::string true_text = "true", false_text = "false";
    const std::string text = value(name, default_value ? true_text : false_text, listener);
    // The string read may already have recorded the name as a string; this call follows it with
    // the actual type.
    record_view(name, kBoolType);
    // Only the exact text "true" counts; "TRUE" and "1" read as false.
    return text == true_text;
}

int PropertyHolder::int_value(const std::string& name, int default_value, const Updater& listener)
{
    if (!node_)
        return default_value;
    const std::string text = value(name, default_number_text(default_value), listener);
    record_view(name, kIntegerType);
    // Text that is not a number gives 0 and not the default, and "12px" gives 12.
    return std::atoi(text.c_str());
}

float PropertyHolder::float_value(const std::string& name, float default_value, const Updater& listener)
{
    if (!node_)
        return default_value;
    const std::string text = value(name, default_number_text(default_value), listener);
    record_view(name, kFloatType);
    return text_to_float(text);
}

Properties* PropertyHolder::follow_link(const std::string& name, const std::string& default_value)
{
    if (!node_)
        return nullptr;
    const std::string path = value(name, default_value, Updater());
    // Tested again because the read may add a property, and the holder could lose its node while
    // that is handled.
    if (!node_)
        return nullptr;
    // Only the node's own property is marked; one found in a parent node is left as it is.
    if (Property* own = node_->own_property(name))
        own->set_link();
    return node_->add_inherited(path);
}

Properties* PropertyHolder::linked_properties(const std::string& name, const std::string& default_value)
{
    if (!node_)
        return nullptr;
    // A null here means either that the target node is missing or that it was refused as a parent,
    // and the code below tells the two apart.
    if (Properties* found = follow_link(name, default_value))
        return found;
    if (!node_ || !manager_)
        return nullptr;
    Property* property = node_->property(name);
    const std::string path = property ? property->value() : default_value;
    // A node that exists but was refused (it would close a cycle) is not
    // replaced by a new empty one.
    if (!manager_->find_properties(path))
        manager_->create_properties(path);
    // The second try succeeds for a node just created, while a refused parent gives null again.
    return follow_link(name, path);
}

} // namespace orvel::properties
