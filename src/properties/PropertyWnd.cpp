/*
 * Loads the optional window library when it is first needed and turns calls on the process-wide
 * object into calls on the library's interface, or into nothing when there is none. load() ties
 * the two sides together: the library gets the callback object, the callback gets the interface,
 * and the listeners kept here are served through the callback's handlers. unload(), run by the
 * destructor, undoes these ties before it frees the library. One object tries to load once, so the
 * design registries must exist before its first operation that loads.
 */
#include "properties/PropertyWnd.h"

#include <map>
#include <utility>

#include "orvel/Paths.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWndCallback.h"
#include "properties/PropertyWndInterface.h"
#include "properties/PropertyWndStyle.h"

namespace orvel::kiln {
namespace {

std::unique_ptr<PropertyWnd>& window_slot()
{
    static std::unique_ptr<PropertyWnd> window;
    return window;
}

PropertyWnd::Loader& loader_slot()
{
    static PropertyWnd::Loader loader;
    return loader;
}

// The library is looked for beside the program only, never along a search
// path where a stranger's file could stand in for it.
std::string library_path()
{
    PathBuffer program;
    std::string folder;
    if (module_path(program) > 0) {
        const std::string path = program.str();
        const size_t last = path.find_last_of("\\/");
        // The separator is kept, so "C:\game\app.exe" gives the folder "C:\game\" and the result
        // "C:\game\property_wnd".
        if (last != std::string::npos)
            folder = path.substr(0, last + 1);
    }
    return folder + "property_wnd";
}

} // namespace

// Holds all state of the window object. The listeners live here and not in the library, so they
// can be added before it is loaded and also when it never is.
class PropertyWnd::Impl
{
public:
    PropertyWndCallback callback;
    HMODULE library = nullptr;
    prop_wnd::PropertyWndInterfaceGetter getter = nullptr;
    bool shown = false;
    bool load_tried = false;
    std::map<int32_t, std::pair<ListQuery, Notify>> listeners;
    std::map<int32_t, std::pair<CommandListQuery, CommandNotify>> command_listeners;
    int32_t next_listener_id = 0;
    int32_t next_command_listener_id = 0;
    Loader loader;

    // The interface is asked for anew on each use and not stored here. A null getter means not
    // loaded, no such export, or unloaded, so this one test covers every way the library can be
    // absent.
    prop_wnd::PropertyWndInterface* wnd() const { return getter ? getter() : nullptr; }
    void load();
    void unload();
    // The node and, when the other standing manager has a node of the same
    // path, that one too.
    std::list<properties::Properties*> with_counterpart(properties::Properties* node) const;
};

void PropertyWnd::Impl::load()
{
    if (load_tried)
        return;
    // Set before the outcome is known, so a failure is final for this object. That includes a
    // first call made before create_value_selecters(): creating the registries later does not
    // bring the window back until destroy_instance() and a new instance().
    load_tried = true;
    // Design mode only: the design registries exist.
    if (!properties::value_selecters())
        return;
    library = loader.load(library_path().c_str());
    if (!library)
        return;
    getter = reinterpret_cast<prop_wnd::PropertyWndInterfaceGetter>(
        loader.find(library, "property_wnd_interface"));
    // The library stays loaded here although it is of no use; library is still set, so unload()
    // frees it.
    if (!getter)
        return;
    prop_wnd::PropertyWndInterface* interface = getter();
    if (interface)
        interface->set_callback(&callback);
    callback.set_wnd(interface);
    if (properties::PropertyWndStyleHolder* styles = properties::property_wnd_style_holder())
        styles->set_on_change([this](std::string& path) {
            if (prop_wnd::PropertyWndInterface* now = wnd())
                now->style_changed(path);
        });
    callback.set_list_handlers(
        [this](const std::string& key, std::vector<std::string>& result) {
            // The walk goes over a copy because a listener may add or remove listeners while it
            // runs, which could invalidate the map's iterators. A listener added meanwhile is
            // first asked next time, and one removed meanwhile still gets its turn in this round.
            // All listeners receive the same result vector, in order of their ids, so each should
            // append to it and not assign.
            const auto copy = listeners;
            for (const auto& [id, pair] : copy)
                if (pair.first)
                    pair.first(key, result);
        },
        [this](const std::string& key, const std::string& value) {
            const auto copy = listeners;
            for (const auto& [id, pair] : copy)
                if (pair.second)
                    pair.second(key, value);
        });
    callback.set_list_handlers2(
        [this](const std::string& key, const std::string& argument, std::vector<std::string>& result) {
            const auto copy = command_listeners;
            for (const auto& [id, pair] : copy)
                if (pair.first)
                    pair.first(key, argument, result);
        },
        [this](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
            const auto copy = command_listeners;
            for (const auto& [id, pair] : copy)
                if (pair.second)
                    pair.second(a, b, c, d);
        });
}

void PropertyWnd::Impl::unload()
{
    // Without a library load() returned before it installed anything, so there is nothing to undo.
    if (!library)
        return;
    // The order matters. Both directions between callback and interface are cut while the
    // library's code is still mapped, and the style handler goes because it captured this object.
    // The getter points into the library, so it must be null once the library is freed, or wnd()
    // would jump into unmapped code.
    callback.set_wnd(nullptr);
    if (prop_wnd::PropertyWndInterface* interface = wnd())
        interface->set_callback(nullptr);
    if (properties::PropertyWndStyleHolder* styles = properties::property_wnd_style_holder())
        styles->set_on_change({});
    loader.free(library);
    library = nullptr;
    getter = nullptr;
}

std::list<properties::Properties*> PropertyWnd::Impl::with_counterpart(properties::Properties* node) const
{
    std::list<properties::Properties*> nodes;
    if (!node)
        return nodes;
    nodes.push_back(node);
    properties::PropertyManager* common = common_property_manager();
    // A node of the common manager is paired with the language one; a node of any other manager, a
    // level's included, is paired with the common one. The node itself stays first in the list.
    properties::PropertyManager* other = node->manager() == common ? lang_property_manager() : common;
    if (other && other != node->manager())
        if (boost::shared_ptr<properties::Properties> twin = other->find_properties(node->name()))
            nodes.push_back(twin.get());
    return nodes;
}

PropertyWnd::PropertyWnd() : impl_(std::make_unique<Impl>())
{
    // The loader is copied when the object is made, so set_loader() has no effect on an object
    // that already exists; tests call it before instance().
    impl_->loader = loader_slot();
}

PropertyWnd::~PropertyWnd()
{
    impl_->unload();
}

PropertyWnd* PropertyWnd::instance()
{
    std::unique_ptr<PropertyWnd>& slot = window_slot();
    if (!slot)
        slot = std::make_unique<PropertyWnd>();
    return slot.get();
}

PropertyWnd* PropertyWnd::existing()
{
    return window_slot().get();
}

void PropertyWnd::destroy_instance()
{
    window_slot().reset();
}

void PropertyWnd::set_loader(const Loader& loader)
{
    loader_slot() = loader;
}

bool PropertyWnd::is_shown() const
{
    return impl_->shown;
}

void PropertyWnd::manager_added(properties::PropertyManager* manager)
{
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->manager_added(manager);
}

void PropertyWnd::manager_removed(properties::PropertyManager* manager)
{
    // Done even without a library, and before the window hears of it, so that a window that asks
    // for the nodes in response no longer sees the manager's. The manager must still hold its
    // nodes at this point, since forget_manager() reads them from its registry.
    impl_->callback.forget_manager(manager);
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->manager_removed(manager);
}

void PropertyWnd::show()
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd()) {
        // The flag records the last show() or hide() made through this object; a window closed in
        // some other way does not change it. The refresh comes before show() so that the window
        // opens on the current nodes.
        impl_->shown = true;
        impl_->callback.refresh();
        wnd->show();
    }
}

void* PropertyWnd::hide()
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd()) {
        impl_->shown = false;
        return wnd->hide();
    }
    return nullptr;
}

bool PropertyWnd::selected_nodes(std::list<properties::Properties*>& nodes)
{
    impl_->load();
    prop_wnd::PropertyWndInterface* wnd = impl_->wnd();
    if (!wnd)
        return false;
    prop_wnd::NodeVector* selected = wnd->selected_nodes();
    if (!selected)
        return false;
    bool any = false;
    for (properties::Properties* node : *selected) {
        // Nodes are appended and the caller's list is not cleared, so the result tells whether
        // this call added something, not whether the list has entries.
        nodes.push_back(node);
        any = true;
    }
    return any;
}

void PropertyWnd::show_node_at(properties::Properties* node, int x, int y)
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->show_nodes_at(impl_->with_counterpart(node), x, y);
}

void PropertyWnd::select_node(properties::Properties* node)
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->select_nodes(impl_->with_counterpart(node));
}

void PropertyWnd::add_node_to_selection(properties::Properties* node)
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->add_to_selection(impl_->with_counterpart(node));
}

void PropertyWnd::clear_selection()
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->clear_selection();
}

void PropertyWnd::refresh()
{
    if (impl_->wnd())
        impl_->callback.refresh();
}

void PropertyWnd::show_path(const std::string& path)
{
    // Tested without load(): a request to show a path does not bring the library in by itself,
    // unlike select_node().
    if (!impl_->wnd())
        return;
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    if (!selecter)
        return;
    // The first manager in registration order that has the path decides which node leads the
    // selection; select_node() then adds the counterpart from the other standing manager.
    for (const boost::shared_ptr<KilnPropertyManager>& manager : selecter->managers())
        if (const boost::shared_ptr<properties::Properties> node = manager->find_properties(path)) {
            select_node(node.get());
            return;
        }
}

bool PropertyWnd::is_available()
{
    impl_->load();
    return impl_->wnd() != nullptr;
}

void PropertyWnd::dialog_reset()
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->dialog_reset();
}

void PropertyWnd::dialog_started(void* dialog)
{
    impl_->load();
    if (prop_wnd::PropertyWndInterface* wnd = impl_->wnd())
        wnd->dialog_started(dialog);
}

int32_t PropertyWnd::add_listener(const ListQuery& list_query, const Notify& notify)
{
    // Ids start at 0 and are not given out again after a removal. Command listeners have their own
    // counter, so both kinds can hold the same number and each must be removed with its own
    // method.
    const int32_t id = impl_->next_listener_id++;
    impl_->listeners[id] = {list_query, notify};
    return id;
}

void PropertyWnd::remove_listener(int32_t id)
{
    impl_->listeners.erase(id);
}

int32_t PropertyWnd::add_command_listener(const CommandListQuery& list_query, const CommandNotify& notify)
{
    const int32_t id = impl_->next_command_listener_id++;
    impl_->command_listeners[id] = {list_query, notify};
    return id;
}

void PropertyWnd::remove_command_listener(int32_t id)
{
    impl_->command_listeners.erase(id);
}

PropertyWndCallback& PropertyWnd::callback()
{
    return impl_->callback;
}

} // namespace orvel::kiln
