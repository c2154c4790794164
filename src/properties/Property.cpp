#include "properties/Property.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <utility>

#include "properties/Properties.h"
#include "properties/PropertyManager.h"

namespace orvel::properties {
namespace {

// Inheritance chains are short; the bound only keeps a damaged chain from
// running forever.
constexpr int kMaxChain = 4096;

} // namespace

Property::Property(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}

namespace {
// Atomic because shape changes (which count here too) may come from any
// thread that builds nodes; the readers that compare it are on the main one.
std::atomic<std::uint64_t> changes{0};
} // namespace

std::uint64_t property_change_count()
{
    return changes.load(std::memory_order_relaxed);
}

void count_property_change()
{
    changes.fetch_add(1, std::memory_order_relaxed);
}

Property::~Property()
{
    // The parent's table must not keep naming a property that is gone.
    if (inherited_from_ && inherited_from_->owner_)
        inherited_from_->owner_->remove_inherited_listener(name_, inheriting_through_, this);
}

void Property::set_default(const std::string& text)
{
    default_ = text;
    has_default_ = true;
}

const std::string& Property::value() const
{
    const Property* at = this;
    for (int i = 0; at->inherited_from_ && i < kMaxChain; ++i)
        at = at->inherited_from_;
    return at->text_;
}

void Property::set_value(const std::string& text)
{
    const std::string previous = value();
    if (text == previous)
        return;
    // A listener may remove this property from its node while the change
    // propagates; it stays alive until the propagation is over.
    boost::shared_ptr<Property> keep =
        owner_ ? owner_->shared_property(name_) : boost::shared_ptr<Property>();
    if (inherited_from_) {
        if (inherited_from_->owner_)
            inherited_from_->owner_->remove_inherited_listener(name_, inheriting_through_, this);
        inherited_from_ = nullptr;
        inheriting_through_ = nullptr;
    }
    text_ = text;
    count_property_change();
    if (owner_)
        owner_->on_property_value_change(this, previous);
}

void Property::set_transient(bool transient)
{
    transient_ = transient;
    if (owner_ && owner_->manager())
        owner_->manager()->set_changed();
}

bool Property::is_transient() const
{
    return transient_ || (owner_ && owner_->is_transient());
}

bool Property::inherits_persistent() const
{
    return inherited_from_ && !inherited_from_->transient_ &&
           !(inherited_from_->owner_ && inherited_from_->owner_->is_transient());
}

bool Property::is_default() const
{
    return has_default_ && text_ == default_;
}

void Property::inherit(Property* from, PropertyHolder* through)
{
    inherited_from_ = from;
    inheriting_through_ = through;
    count_property_change();
}

void Property::forget_inheritance()
{
    inherited_from_ = nullptr;
    inheriting_through_ = nullptr;
    count_property_change();
}

} // namespace orvel::properties
