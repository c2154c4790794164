#pragma once
// orvel::kiln::PropertyWnd: the one object through which the program talks
// to the optional property-window library "property_wnd". The library is
// looked for once, on the first operation that needs it, only in design mode
// (when the design registries exist: create_value_selecters) and only in the
// program's own folder. Without it every operation is inert and answers
// nothing, false or null, and the game runs as usual. Main thread only.

#include <boost/function.hpp>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"
#include "win/library.h"

namespace orvel::properties {
class Properties;
class PropertyManager;
} // namespace orvel::properties

namespace orvel::kiln {

class PropertyWndCallback;

class PropertyWnd
{
public:
    using ListQuery = boost::function<void(const std::string&, std::vector<std::string>&)>;
    using Notify = boost::function<void(const std::string&, const std::string&)>;
    using CommandListQuery =
        boost::function<void(const std::string&, const std::string&, std::vector<std::string>&)>;
    using CommandNotify =
        boost::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    // How the library is found: the platform's loader, or a test's fake.
    struct Loader
    {
        HMODULE (*load)(LPCSTR name) = &LoadLibraryA;
        FARPROC (*find)(HMODULE module, LPCSTR name) = &GetProcAddress;
        BOOL (*free)(HMODULE module) = &FreeLibrary;
    };

    class Impl;

    PropertyWnd();
    ~PropertyWnd();
    PropertyWnd(const PropertyWnd&) = delete;
    PropertyWnd& operator=(const PropertyWnd&) = delete;

    // The process-wide object, made on first call.
    static PropertyWnd* instance();
    // The process-wide object when one exists; never makes one.
    static PropertyWnd* existing();
    // Deletes it, unloading the library; the next instance() makes a new one.
    static void destroy_instance();
    // Used by the next load attempt (tests).
    static void set_loader(const Loader& loader);

    bool is_shown() const;
    // Never load the library. A removed manager's nodes also leave the
    // callback's list.
    void manager_added(properties::PropertyManager* manager);
    void manager_removed(properties::PropertyManager* manager);
    void show();
    // The library's answer, or null.
    void* hide();
    bool selected_nodes(std::list<properties::Properties*>& nodes);
    void show_node_at(properties::Properties* node, int x, int y);
    void select_node(properties::Properties* node);
    void add_node_to_selection(properties::Properties* node);
    void clear_selection();
    bool is_available();
    // The window's view reads the property trees again.
    void refresh();
    // Selects the node of that path in the window, when a manager has it.
    void show_path(const std::string& path);
    void dialog_reset();
    void dialog_started(void* dialog);

    int32_t add_listener(const ListQuery& list_query, const Notify& notify);
    void remove_listener(int32_t id);
    int32_t add_command_listener(const CommandListQuery& list_query, const CommandNotify& notify);
    void remove_command_listener(int32_t id);

    PropertyWndCallback& callback();

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
