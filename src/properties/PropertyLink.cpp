/*
 * Each typed read unpacks the link's default as the asked type, then passes it to the holder with
 * the name and the updater, or returns it when the holder is null. No result is kept in the link,
 * so a second read asks the holder again and hands over the updater again.
 */
#include "properties/PropertyLink.h"

#include <utility>

#include "properties/KilnPropertyHolder.h"

namespace orvel::properties {

PropertyLink::PropertyLink(PropertyHolder* holder, const std::string& name) : holder_(holder), name_(name) {}

PropertyLink::PropertyLink(PropertyHolder* holder, const std::string& name, boost::any default_value,
                           const Updater& updater)
    : holder_(holder), name_(name), default_(std::move(default_value)), updater_(updater)
{
}

// The text is wrapped as a std::string because string_value() unpacks exactly that type. A null
// pointer still counts as a default here, so bool_value() on such a link throws instead of giving
// false.
PropertyLink::PropertyLink(PropertyHolder* holder, const std::string& name, const char* default_value,
                           const Updater& updater)
    : PropertyLink(holder, name, boost::any(std::string(default_value ? default_value : "")), updater)
{
}

PropertyLink::~PropertyLink() = default;

template <class T> T PropertyLink::fallback(const T& none) const
{
    // any_cast converts nothing: a default of int 1 makes float_value() throw, even with a null
    // holder, since the default is unpacked before the holder is looked at.
    return default_.empty() ? none : boost::any_cast<T>(default_);
}

std::string PropertyLink::string_value() const
{
    const std::string fallback_text = fallback(std::string());
    return holder_ ? holder_->value(name_, fallback_text, updater_) : fallback_text;
}

Kiln::Color PropertyLink::color_value() const
{
    const Kiln::Color fallback_color = fallback(Kiln::Color(0, 0, 0, 255));
    if (!holder_)
        return fallback_color;
    if (auto* kiln_holder = dynamic_cast<kiln::KilnPropertyHolder*>(holder_))
        return kiln_holder->value<Kiln::Color>(name_, fallback_color, updater_);
    // Any other holder keeps the same text form; a text that is no colour
    // reads as opaque black, as with the interface layer's holder.
    Kiln::Color color = fallback_color;
    // When the parse fails the caller's default is dropped too: with a red default the answer is
    // Kiln::Color(), not red.
    if (!kiln::from_property_text(holder_->value(name_, kiln::to_property_text(fallback_color), updater_),
                                  color))
        color = Kiln::Color();
    return color;
}

bool PropertyLink::bool_value() const
{
    const bool fallback_flag = fallback(false);
    return holder_ ? holder_->bool_value(name_, fallback_flag, updater_) : fallback_flag;
}

float PropertyLink::float_value() const
{
    const float fallback_number = fallback(0.0f);
    return holder_ ? holder_->float_value(name_, fallback_number, updater_) : fallback_number;
}

} // namespace orvel::properties
