#pragma once
// orvel::properties::PropertyWndStyle and PropertyWndStyleHolder: display
// styles of nodes in the developer property window (a label, a colour,
// italic, underline), set by other parts of the program to make nodes stand
// out, for example the sound that is playing. Every change is passed on to
// the window through the change callback. The holder exists only in design
// mode; callers skip it while it is absent. Main thread only.

#include <boost/function.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace orvel::properties {

struct PropertyWndStyle
{
    std::string label;
    // 0xAARRGGBB, as Kiln::Color::ToInt packs it.
    uint32_t color = 0;
    bool italic = false;
    // The second and fourth flags and the fifth value are the window's; the
    // program stores them untouched.
    bool flag2 = false;
    bool underline = false;
    bool flag4 = true;
    int32_t value5 = 0;

    PropertyWndStyle& set_label(const std::string& text);
    PropertyWndStyle& set_color(uint32_t argb);
    PropertyWndStyle& set_italic(bool on);
    PropertyWndStyle& set_underline(bool on);
};

class PropertyWndStyleHolder
{
public:
    using OnChange = boost::function<void(std::string&)>;

    virtual ~PropertyWndStyleHolder() = default;
    // Stores a copy, then calls the change callback with the path.
    void set_style(const std::string& path, const PropertyWndStyle& style);
    // Null when the path has no style; the holder keeps ownership.
    PropertyWndStyle* style(const std::string& path);
    // Always null: nothing fills the per-property table.
    PropertyWndStyle* property_style(const std::string& path, const std::string& name);
    void set_on_change(const OnChange& callback) { on_change_ = callback; }

private:
    std::map<std::string, PropertyWndStyle> styles_;
    std::map<std::string, std::map<std::string, PropertyWndStyle>> property_styles_;
    OnChange on_change_;
};

PropertyWndStyleHolder* property_wnd_style_holder();
// Installs a new empty global holder, deleting the one it replaces.
void create_property_wnd_style_holder();
void destroy_property_wnd_style_holder();
// The global holder's answers; null without one.
PropertyWndStyle* node_style(const std::string& path);
PropertyWndStyle* property_style(const std::string& path, const std::string& name);

} // namespace orvel::properties
