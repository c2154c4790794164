/*
 * Lets tests run the program's property-window code with no real library on disk. install() resets
 * the one shared Library record and gives PropertyWnd three loader functions; load() then hands
 * out the record's address as the module handle, find() accepts only that handle and returns
 * interface_export(), and that gives the interface the program calls. All functions go through
 * Library::get(), so a test steers and inspects the same object the program talks to. Flags that
 * change the outcome have to be set after install(), which resets them, and before the program
 * loads the library.
 */
#pragma once
// A stand-in for the optional property-window library: a loader that finds
// "property_wnd" (only when present is set) and an interface object that
// records every call the program makes, for the tests of the program's side
// of the connection. Install with install(), undo with uninstall().

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "properties/Properties.h"
#include "properties/PropertyWnd.h"
#include "properties/PropertyWndInterface.h"

namespace fake_wnd {

struct Library : orvel::prop_wnd::PropertyWndInterface
{
    bool present = true;
    // The library loads and its export is found, but the export returns null. With present false,
    // load() itself already fails.
    bool interface_missing = false;
    // One entry per recorded call, in the order made: the method's name, then node names or a path
    // where the method records them.
    std::vector<std::string> calls;
    std::vector<std::string> loaded_names;
    orvel::prop_wnd::PropertyWndCallback* callback = nullptr;
    orvel::prop_wnd::NodeVector selection;
    // Plain pointers from the latest show_nodes_at(), usable only while those nodes live.
    std::list<orvel::properties::Properties*> last_nodes;
    int last_x = 0;
    int last_y = 0;
    int frees = 0;

    static Library& get()
    {
        static Library library;
        return library;
    }
    // Joins the names with commas, as in "a,b". An empty list gives an empty text, so its record
    // keeps the space after the method's name, as in "select_nodes ".
    static std::string names(const orvel::prop_wnd::NodeList& nodes)
    {
        std::string text;
        for (orvel::properties::Properties* node : nodes)
            text += (text.empty() ? "" : ",") + node->name();
        return text;
    }

    void set_callback(orvel::prop_wnd::PropertyWndCallback* c) override
    {
        callback = c;
        calls.push_back(c ? "set_callback" : "set_callback null");
    }
    void show_nodes_at(const orvel::prop_wnd::NodeList& nodes, int x, int y) override
    {
        last_nodes = nodes;
        last_x = x;
        last_y = y;
        calls.push_back("show_nodes_at " + names(nodes));
    }
    // Hands out the live selection rather than a copy and leaves no entry in calls.
    orvel::prop_wnd::NodeVector* selected_nodes() override { return &selection; }
    void select_nodes(const orvel::prop_wnd::NodeList& nodes) override
    {
        calls.push_back("select_nodes " + names(nodes));
        selection.assign(nodes.begin(), nodes.end());
    }
    // Appends without looking for repeats, so a node added twice stands in the selection twice.
    void add_to_selection(const orvel::prop_wnd::NodeList& nodes) override
    {
        calls.push_back("add_to_selection " + names(nodes));
        selection.insert(selection.end(), nodes.begin(), nodes.end());
    }
    void clear_selection() override
    {
        calls.push_back("clear_selection");
        selection.clear();
    }
    void show() override { calls.push_back("show"); }
    void* hide() override
    {
        calls.push_back("hide");
        return this;
    }
    void dialog_reset() override { calls.push_back("dialog_reset"); }
    void dialog_started(void*) override { calls.push_back("dialog_started"); }
    void property_changed(orvel::properties::Property*) override { calls.push_back("property_changed"); }
    void properties_added(orvel::properties::Properties* node) override
    {
        calls.push_back("properties_added " + node->name());
    }
    void properties_removed(orvel::properties::Properties* node) override
    {
        calls.push_back("properties_removed " + node->name());
    }
    void holder_added(orvel::properties::PropertyHolder*) override { calls.push_back("holder_added"); }
    void holder_removed(orvel::properties::PropertyHolder*) override { calls.push_back("holder_removed"); }
    void manager_added(orvel::properties::PropertyManager*) override { calls.push_back("manager_added"); }
    void manager_removed(orvel::properties::PropertyManager*) override { calls.push_back("manager_removed"); }
    void style_changed(const std::string& path) override { calls.push_back("style_changed " + path); }
};

inline orvel::prop_wnd::PropertyWndInterface* interface_export()
{
    Library& library = Library::get();
    return library.interface_missing ? nullptr : &library;
}

// Records each requested name, even when the load then fails. The name only has to end in
// "property_wnd": "bin/property_wnd" is found, "property_wnd.dll" is not. The length test comes
// first because the subtraction would wrap around for a shorter name.
inline HMODULE load(LPCSTR name)
{
    Library& library = Library::get();
    library.loaded_names.push_back(name);
    const std::string text = name;
    const std::string wanted = "property_wnd";
    if (!library.present || text.size() < wanted.size() ||
        text.compare(text.size() - wanted.size(), wanted.size(), wanted))
        return nullptr;
    return reinterpret_cast<HMODULE>(&library);
}

inline FARPROC find(HMODULE module, LPCSTR name)
{
    if (module != reinterpret_cast<HMODULE>(&Library::get()) ||
        std::strcmp(name, "property_wnd_interface") != 0)
        return nullptr;
    return reinterpret_cast<FARPROC>(&interface_export);
}

// Only counts: the record is a static object and stays usable after it is freed.
inline BOOL free_library(HMODULE)
{
    ++Library::get().frees;
    return TRUE;
}

// A fresh library record and a new window object that will load it.
inline Library& install()
{
    Library& library = Library::get();
    // Assigning over the static object clears flags, records and callback but keeps its address,
    // so references and handles taken earlier still point to it.
    library = Library();
    orvel::kiln::PropertyWnd::Loader loader;
    loader.load = &load;
    loader.find = &find;
    loader.free = &free_library;
    orvel::kiln::PropertyWnd::set_loader(loader);
    orvel::kiln::PropertyWnd::destroy_instance();
    return library;
}

inline void uninstall()
{
    // The window object goes first, while the fake loader is still set; only then does a
    // default-constructed loader take its place.
    orvel::kiln::PropertyWnd::destroy_instance();
    orvel::kiln::PropertyWnd::set_loader(orvel::kiln::PropertyWnd::Loader());
}

} // namespace fake_wnd
