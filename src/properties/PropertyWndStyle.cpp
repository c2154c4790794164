/*
 * Stores window styles by node path, and by path and property name, in one process-wide holder.
 * The free lookup functions go through that holder and answer null both when it does not exist and
 * when no style is set. Storing a node style also tells the change handler, if one is set.
 */
#include "properties/PropertyWndStyle.h"

#include <memory>

namespace orvel::properties {
namespace {

std::unique_ptr<PropertyWndStyleHolder>& style_holder_slot()
{
    static std::unique_ptr<PropertyWndStyleHolder> holder;
    return holder;
}

} // namespace

// The setters return the style itself, so calls can be chained.
PropertyWndStyle& PropertyWndStyle::set_label(const std::string& text)
{
    label = text;
    return *this;
}

PropertyWndStyle& PropertyWndStyle::set_color(uint32_t argb)
{
    color = argb;
    return *this;
}

PropertyWndStyle& PropertyWndStyle::set_italic(bool on)
{
    italic = on;
    return *this;
}

PropertyWndStyle& PropertyWndStyle::set_underline(bool on)
{
    underline = on;
    return *this;
}

void PropertyWndStyleHolder::set_style(const std::string& path, const PropertyWndStyle& style)
{
    // Assigns over an existing style in place, so pointers handed out earlier for this path see
    // the new values. Storing comes before the handler runs, so a lookup from inside it finds the
    // new style.
    styles_[path] = style;
    if (on_change_) {
        std::string text = path;
        on_change_(text);
    }
}

PropertyWndStyle* PropertyWndStyleHolder::style(const std::string& path)
{
    auto found = styles_.find(path);
    return found == styles_.end() ? nullptr : &found->second;
}

PropertyWndStyle* PropertyWndStyleHolder::property_style(const std::string& path, const std::string& name)
{
    auto by_path = property_styles_.find(path);
    if (by_path == property_styles_.end())
        return nullptr;
    auto found = by_path->second.find(name);
    return found == by_path->second.end() ? nullptr : &found->second;
}

PropertyWndStyleHolder* property_wnd_style_holder()
{
    return style_holder_slot().get();
}

// Replaces a holder that already exists, which ends its styles and the pointers into them.
void create_property_wnd_style_holder()
{
    style_holder_slot() = std::make_unique<PropertyWndStyleHolder>();
}

void destroy_property_wnd_style_holder()
{
    style_holder_slot().reset();
}

PropertyWndStyle* node_style(const std::string& path)
{
    PropertyWndStyleHolder* holder = property_wnd_style_holder();
    return holder ? holder->style(path) : nullptr;
}

PropertyWndStyle* property_style(const std::string& path, const std::string& name)
{
    PropertyWndStyleHolder* holder = property_wnd_style_holder();
    return holder ? holder->property_style(path, name) : nullptr;
}

} // namespace orvel::properties
