#pragma once
// The connection to the optional property-window library "property_wnd":
// orvel::prop_wnd::PropertyWndInterface is the library's object (reached
// through its export "property_wnd_interface", which answers the same object
// on every call) as far as the program calls it, and
// orvel::prop_wnd::PropertyWndCallback is the object the program hands to
// the library to read and edit the live property trees. The library calls
// back on the main thread only. The order of the operations is the library's
// and must not change.

#include <list>
#include <string>
#include <vector>

namespace orvel::properties {
class Properties;
class Property;
class PropertyHolder;
class PropertyManager;
class PropertyValueSelecter;
class PropertyView;
struct PropertyWndStyle;
} // namespace orvel::properties

namespace orvel::prop_wnd {

class PropertyWndCallback;

using NodeList = std::list<properties::Properties*>;
using NodeVector = std::vector<properties::Properties*>;

class PropertyWndInterface
{
public:
    virtual ~PropertyWndInterface() = default;
    virtual void set_callback(PropertyWndCallback* callback) = 0;
    virtual void reserved_2() {}
    virtual void show_nodes_at(const NodeList& nodes, int x, int y) = 0;
    virtual NodeVector* selected_nodes() = 0;
    virtual void select_nodes(const NodeList& nodes) = 0;
    virtual void add_to_selection(const NodeList& nodes) = 0;
    virtual void clear_selection() = 0;
    virtual void show() = 0;
    virtual void* hide() = 0;
    virtual void dialog_reset() = 0;
    virtual void dialog_started(void* dialog) = 0;
    virtual void property_changed(properties::Property* property) = 0;
    virtual void properties_added(properties::Properties* node) = 0;
    virtual void properties_removed(properties::Properties* node) = 0;
    virtual void holder_added(properties::PropertyHolder* holder) = 0;
    virtual void holder_removed(properties::PropertyHolder* holder) = 0;
    virtual void manager_added(properties::PropertyManager* manager) = 0;
    virtual void manager_removed(properties::PropertyManager* manager) = 0;
    virtual void style_changed(const std::string& path) = 0;
    virtual void reserved_20() {}
};

// The export "property_wnd_interface".
using PropertyWndInterfaceGetter = PropertyWndInterface* (*)();

class PropertyWndCallback
{
public:
    virtual ~PropertyWndCallback() = default;
    virtual int properties_count() = 0;
    virtual properties::Properties* properties_at(unsigned index) = 0;
    virtual bool has_holders(properties::Properties* node) = 0;
    virtual bool save_window_pos() = 0;
    virtual bool is_wide_screen() = 0;
    virtual properties::PropertyValueSelecter* value_selecter(const char* group, const char* name) = 0;
    virtual properties::PropertyView* property_view(const char* holder_path, const char* name) = 0;
    virtual properties::PropertyWndStyle* node_style(const char* path) = 0;
    virtual properties::PropertyWndStyle* property_style(const char* path, const char* name) = 0;
    virtual void set_property_value(properties::Property* property, const std::string& value) = 0;
    virtual void copy_properties(const char* source, const char* target) = 0;
    virtual void remove_properties(const char* path) = 0;
    virtual void property_info_size(const char* path, const char* name, const char* manager_id, int* width,
                                    int* height, int* row_bytes, int* format, int mask) = 0;
    virtual void info_size(const char* name, int* width, int* height, int* row_bytes, int* format,
                           int mask) = 0;
    virtual int property_info_image(const char* path, const char* name, const char* manager_id, void* buffer,
                                    int buffer_size, int mask) = 0;
    virtual int info_image(const char* name, void* buffer, int buffer_size, int mask) = 0;
    virtual std::vector<std::string>* query_list(const std::string& key) = 0;
    virtual void notify_handlers(const std::string& key, const std::string& value) = 0;
    virtual std::vector<std::string>* query_list2(const std::string& key, const std::string& argument) = 0;
    virtual void notify_handlers2(const std::string& first, const std::string& second,
                                  const std::string& third, const std::string& fourth) = 0;
    virtual void save_all() = 0;
    virtual void refresh() = 0;
};

} // namespace orvel::prop_wnd
