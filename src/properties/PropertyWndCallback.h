#pragma once
// orvel::kiln::PropertyWndCallback: the program's side of the property-window
// library. The library lists the nodes of every property manager through it,
// reads and changes values, copies and removes subtrees, saves the files and
// asks for pickers, views, styles and preview images; in the other direction
// it listens to every manager and forwards node, property and holder changes
// to the library while one is connected. Every registry or handler it needs
// may be absent: it then answers null, 0 or nothing. Main thread only.

#include <boost/function.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "properties/PropertyManagerEvents.h"
#include "properties/PropertyWndInterface.h"

namespace orvel::kiln {

class PropertyWndCallback : public prop_wnd::PropertyWndCallback, public properties::PropertyManagerEvents
{
public:
    using ListQuery = boost::function<void(const std::string&, std::vector<std::string>&)>;
    using Notify = boost::function<void(const std::string&, const std::string&)>;
    using ListQuery2 =
        boost::function<void(const std::string&, const std::string&, std::vector<std::string>&)>;
    using Notify2 =
        boost::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    PropertyWndCallback() = default;
    ~PropertyWndCallback() override;

    int properties_count() override;
    // Throws std::out_of_range ("invalid vector<T> subscript") past the end.
    properties::Properties* properties_at(unsigned index) override;
    bool has_holders(properties::Properties* node) override;
    bool save_window_pos() override;
    bool is_wide_screen() override;
    properties::PropertyValueSelecter* value_selecter(const char* group, const char* name) override;
    properties::PropertyView* property_view(const char* holder_path, const char* name) override;
    properties::PropertyWndStyle* node_style(const char* path) override;
    properties::PropertyWndStyle* property_style(const char* path, const char* name) override;
    void set_property_value(properties::Property* property, const std::string& value) override;
    void copy_properties(const char* source, const char* target) override;
    void remove_properties(const char* path) override;
    void property_info_size(const char* path, const char* name, const char* manager_id, int* width,
                            int* height, int* row_bytes, int* format, int mask) override;
    void info_size(const char* name, int* width, int* height, int* row_bytes, int* format, int mask) override;
    int property_info_image(const char* path, const char* name, const char* manager_id, void* buffer,
                            int buffer_size, int mask) override;
    int info_image(const char* name, void* buffer, int buffer_size, int mask) override;
    std::vector<std::string>* query_list(const std::string& key) override;
    void notify_handlers(const std::string& key, const std::string& value) override;
    std::vector<std::string>* query_list2(const std::string& key, const std::string& argument) override;
    void notify_handlers2(const std::string& first, const std::string& second, const std::string& third,
                          const std::string& fourth) override;
    void save_all() override;
    void refresh() override;

    void on_properties_added(properties::Properties* node) override;
    void on_properties_removed(properties::Properties* node) override;
    void on_property_value_change(properties::Property* property) override;
    void on_holder_added(properties::PropertyHolder* holder) override;
    void on_holder_removed(properties::PropertyHolder* holder) override;

    // The manager goes: its nodes leave the list and it is no longer watched.
    void forget_manager(properties::PropertyManager* manager);

    void set_wnd(prop_wnd::PropertyWndInterface* wnd) { wnd_ = wnd; }
    prop_wnd::PropertyWndInterface* wnd() const { return wnd_; }
    void set_list_handlers(const ListQuery& list_query, const Notify& notify);
    void set_list_handlers2(const ListQuery2& list_query, const Notify2& notify);

    const std::vector<properties::Properties*>& nodes() const { return nodes_; }
    const std::map<properties::Properties*, int32_t>& holder_counts() const { return holder_counts_; }

private:
    prop_wnd::PropertyWndInterface* wnd_ = nullptr;
    std::vector<properties::Properties*> nodes_;
    std::map<properties::Properties*, int32_t> holder_counts_;
    ListQuery list_query_;
    Notify notify_;
    ListQuery2 list_query2_;
    Notify2 notify2_;
    std::vector<std::string> list_result_;
    std::vector<std::string> list_result2_;
};

} // namespace orvel::kiln
