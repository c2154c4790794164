#pragma once
// orvel::properties::Property: one named text value of a property node. A
// property may show the value of a property of another node (it inherits it
// through a parent holder) until it is given a text of its own; its effective
// value is the own text at the end of that chain. Properties are owned by
// their node's name map; everything else refers to them by plain pointer.
// Main thread only; nothing is locked.

#include <cstdint>
#include <string>

namespace orvel::properties {

// Counts every change that can alter what a node's read answers: a value
// set, a property added to or removed from a node, an inheritance made or
// ended (every shape change of `PropertyManager::note_shape_change` counts).
// A reader that keeps values it read may trust them while the count stands
// still.
std::uint64_t property_change_count();
void count_property_change();

class Properties;
class PropertyHolder;

class Property
{
public:
    Property(std::string name, std::string text);
    ~Property();
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const std::string& name() const { return name_; }
    // The property's own text, whether or not it is shown.
    const std::string& text() const { return text_; }
    void set_default(const std::string& text);
    bool has_default() const { return has_default_; }
    const std::string& default_text() const { return default_; }

    // The effective value: the own text of the last property of the
    // inheritance chain.
    const std::string& value() const;
    // Gives the property a text of its own. The same text as the effective
    // value changes nothing and tells nobody; a different one ends the
    // inheritance for good, then the owner node propagates the change.
    void set_value(const std::string& text);

    // Marks the owner's manager changed.
    void set_transient(bool transient);
    // The property's own flag or its node's.
    bool is_transient() const;
    bool is_link() const { return link_; }
    void set_link() { link_ = true; }
    // Still showing the value of a property that the file keeps: the writer
    // leaves such a property out.
    bool inherits_persistent() const;
    bool is_default() const;

    Properties* owner() const { return owner_; }
    Property* inherited_from() const { return inherited_from_; }
    PropertyHolder* inheriting_through() const { return inheriting_through_; }

    // Bookkeeping of the node and the holders.
    void set_owner(Properties* owner) { owner_ = owner; }
    void inherit(Property* from, PropertyHolder* through);
    // Forgets the parent property without touching its listener tables (they
    // are being dropped by the caller); the own text is shown from now on.
    void forget_inheritance();

private:
    std::string name_;
    std::string text_;
    std::string default_;
    bool has_default_ = false;
    Properties* owner_ = nullptr;
    Property* inherited_from_ = nullptr;
    PropertyHolder* inheriting_through_ = nullptr;
    bool transient_ = false;
    bool link_ = false;
};

} // namespace orvel::properties
