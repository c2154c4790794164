/*
 * Answers the property window's questions from the program's managers and design registries, and
 * carries its edits, copies, removals and saves back to them. refresh() rebuilds a flat list of
 * nodes and a count of holders per node from the selecter's managers and subscribes to those
 * managers. Their notifications then update both and are passed on while a window is set. The
 * nodes are borrowed pointers, so a manager that goes away has to pass through forget_manager()
 * while its nodes still exist.
 */
#include "properties/PropertyWndCallback.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/ConfigValue.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyView.h"
#include "properties/PropertyWndInfoHolder.h"
#include "properties/PropertyWndStyle.h"

namespace orvel::kiln {
namespace {

std::string text_of(const char* text)
{
    // The window passes C strings, and building a std::string from null is undefined, so null is
    // treated as empty text.
    return text ? std::string(text) : std::string();
}

// Without a selecter the list is empty, which lets callers loop with no test of their own. The
// pointers are borrowed from the selecter.
std::vector<properties::PropertyManager*> selecter_managers()
{
    std::vector<properties::PropertyManager*> managers;
    if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance())
        for (const boost::shared_ptr<KilnPropertyManager>& manager : selecter->managers())
            managers.push_back(manager.get());
    return managers;
}

} // namespace

PropertyWndCallback::~PropertyWndCallback()
{
    // A manager outlives this object when only the window is destroyed, and would go on notifying
    // a deleted listener.
    for (properties::PropertyManager* manager : selecter_managers())
        manager->remove_listener(this);
}

int PropertyWndCallback::properties_count()
{
    return int(nodes_.size());
}

properties::Properties* PropertyWndCallback::properties_at(unsigned index)
{
    // The index is unsigned, so a negative number from the caller turns into a huge one and throws
    // as well.
    if (index >= nodes_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return nodes_[index];
}

bool PropertyWndCallback::has_holders(properties::Properties* node)
{
    // Presence alone answers the question, because on_holder_removed() erases an entry as soon as
    // its count reaches zero.
    return holder_counts_.count(node) != 0;
}

bool PropertyWndCallback::save_window_pos()
{
    Config* config = application_config();
    return config && detail::config_get(*config, "app/@save_window_pos", false);
}

bool PropertyWndCallback::is_wide_screen()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    // Sizes of zero are turned away here because two zeros have the divisor 0, and the divisions
    // below would fail.
    if (!app || app->mWidth <= 0 || app->mHeight <= 0)
        return false;
    const int divisor = std::gcd(app->mWidth, app->mHeight);
    // Every shape but exactly 4:3 counts as wide. 1024 by 768 has the divisor 256 and reduces to
    // 4:3, so the answer is false; 1920 by 1080 has the divisor 120 and reduces to 16:9, so it is
    // true.
    return !(app->mWidth / divisor == 4 && app->mHeight / divisor == 3);
}

properties::PropertyValueSelecter* PropertyWndCallback::value_selecter(const char* group, const char* name)
{
    return properties::value_selecter(text_of(group), text_of(name));
}

properties::PropertyView* PropertyWndCallback::property_view(const char* holder_path, const char* name)
{
    return properties::view(text_of(holder_path), text_of(name));
}

properties::PropertyWndStyle* PropertyWndCallback::node_style(const char* path)
{
    return properties::node_style(text_of(path));
}

properties::PropertyWndStyle* PropertyWndCallback::property_style(const char* path, const char* name)
{
    return properties::property_style(text_of(path), text_of(name));
}

void PropertyWndCallback::set_property_value(properties::Property* property, const std::string& value)
{
    if (property)
        property->set_value(value);
}

void PropertyWndCallback::copy_properties(const char* source_text, const char* target_text)
{
    const std::string source = text_of(source_text);
    const std::string target = text_of(target_text);
    properties::PropertyManager* language = lang_property_manager();
    properties::PropertyManager* target_manager = nullptr;
    std::vector<properties::Properties*> collected;
    for (properties::Properties* node : nodes_) {
        const std::string& path = node->name();
        // Takes the source node and everything below it. The test for "/" keeps "menu2" out when
        // the source is "menu", and the size test before it makes that index valid.
        if (path == source || (path.size() > source.size() && path.compare(0, source.size(), source) == 0 &&
                               path[source.size()] == '/'))
            collected.push_back(node);
        if (!target_manager && path.compare(0, target.size(), target) == 0 && node->manager() &&
            node->manager() != language)
            target_manager = node->manager();
    }
    // Without a node at the target in another manager, the rest go to the
    // common file, the one that keeps the program's layout.
    if (!target_manager)
        target_manager = common_property_manager();
    // Copying starts after the walk over nodes_ has ended, because a node added on the way comes
    // back through on_properties_added(), which appends to nodes_ and could invalidate the
    // iterators. It also keeps fresh copies from being copied again when the target lies below the
    // source.
    for (properties::Properties* node : collected) {
        // Language nodes stay in the language file, so translated text does not move into a
        // level's or the common file; all other nodes go to the one target manager.
        properties::PropertyManager* manager =
            node->manager() && node->manager() == language ? language : target_manager;
        if (!manager)
            continue;
        // With source "menu/ok" and target "menu/no", the node "menu/ok/text" loses its first 7
        // characters and becomes "menu/no/text". The source node itself leaves nothing over and
        // becomes the target.
        const std::string path = target + node->name().substr(source.size());
        // The node may go while its properties are copied (a listener
        // removes it); a copy of the list is walked.
        std::vector<std::pair<std::string, std::string>> values;
        for (properties::Property* property : node->properties_in_order())
            values.emplace_back(property->name(), property->value());
        properties::PropertyHolder holder(manager, path);
        for (const auto& [name, value] : values) {
            // Asked again for each value, because setting one can run listeners that remove the
            // target node; the rest of its values are then dropped.
            properties::Properties* into = holder.properties();
            if (!into)
                break;
            if (properties::Property* existing = into->property(name))
                existing->set_value(value);
            else
                holder.value(name, value);
        }
    }
}

void PropertyWndCallback::remove_properties(const char* path_text)
{
    const std::string path = text_of(path_text);
    // The entries go first, while the nodes can still be asked for their names; once the managers
    // have removed them, the pointers may dangle. Only the exact path is dropped here, and nodes
    // below it leave the list when a manager reports their removal.
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                [&](properties::Properties* node) { return node->name() == path; }),
                 nodes_.end());
    for (properties::PropertyManager* manager : selecter_managers())
        manager->remove_properties(path);
}

void PropertyWndCallback::property_info_size(const char* path, const char* name, const char* manager_id,
                                             int* width, int* height, int* row_bytes, int* format, int mask)
{
    // Without an info holder the output values are left untouched, so the caller must set them
    // beforehand.
    if (PropertyWndInfoHolder* holder = PropertyWndInfoHolder::instance())
        holder->property_info_size(text_of(path), text_of(name), text_of(manager_id), width, height,
                                   row_bytes, format, mask);
}

void PropertyWndCallback::info_size(const char* name, int* width, int* height, int* row_bytes, int* format,
                                    int mask)
{
    if (PropertyWndInfoHolder* holder = PropertyWndInfoHolder::instance())
        holder->info_size(text_of(name), width, height, row_bytes, format, mask);
}

int PropertyWndCallback::property_info_image(const char* path, const char* name, const char* manager_id,
                                             void* buffer, int buffer_size, int mask)
{
    PropertyWndInfoHolder* holder = PropertyWndInfoHolder::instance();
    // A negative size would become a huge one in the conversion to size_t below, so it is refused
    // together with zero.
    if (!holder || buffer_size <= 0)
        return 0;
    return holder->property_info_image(text_of(path), text_of(name), text_of(manager_id), buffer,
                                       size_t(buffer_size), mask);
}

int PropertyWndCallback::info_image(const char* name, void* buffer, int buffer_size, int mask)
{
    PropertyWndInfoHolder* holder = PropertyWndInfoHolder::instance();
    if (!holder || buffer_size <= 0)
        return 0;
    return holder->info_image(text_of(name), buffer, size_t(buffer_size), mask);
}

std::vector<std::string>* PropertyWndCallback::query_list(const std::string& key)
{
    // The answer lives in a member that the next query_list() clears, so the caller must read or
    // copy it before asking again and must not delete it. query_list2() has its own vector and
    // leaves this one alone.
    list_result_.clear();
    if (list_query_)
        list_query_(key, list_result_);
    return &list_result_;
}

void PropertyWndCallback::notify_handlers(const std::string& key, const std::string& value)
{
    if (notify_)
        notify_(key, value);
}

std::vector<std::string>* PropertyWndCallback::query_list2(const std::string& key,
                                                           const std::string& argument)
{
    list_result2_.clear();
    if (list_query2_)
        list_query2_(key, argument, list_result2_);
    return &list_result2_;
}

void PropertyWndCallback::notify_handlers2(const std::string& first, const std::string& second,
                                           const std::string& third, const std::string& fourth)
{
    if (notify2_)
        notify2_(first, second, third, fourth);
}

void PropertyWndCallback::save_all()
{
    for (properties::PropertyManager* manager : selecter_managers())
        manager->save();
}

void PropertyWndCallback::refresh()
{
    // Both collections are rebuilt from nothing, so calling this again does not double the counts.
    // A manager the selecter takes on later is picked up by the next refresh.
    nodes_.clear();
    holder_counts_.clear();
    for (properties::PropertyManager* manager : selecter_managers()) {
        for (const auto& [path, node] : manager->registry_unlocked())
            nodes_.push_back(node.get());
        for (properties::PropertyHolder* holder : manager->holders())
            if (holder->properties())
                ++holder_counts_[holder->properties()];
        manager->add_listener(this);
    }
}

void PropertyWndCallback::on_properties_added(properties::Properties* node)
{
    // The list is updated before the window is told, so a window that asks for the count or the
    // nodes in response already finds the new one.
    nodes_.push_back(node);
    if (wnd_)
        wnd_->properties_added(node);
}

void PropertyWndCallback::on_properties_removed(properties::Properties* node)
{
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), node), nodes_.end());
    // The count must go with the node: a later node could get the same address and would seem to
    // have holders.
    holder_counts_.erase(node);
    if (wnd_)
        wnd_->properties_removed(node);
}

void PropertyWndCallback::on_property_value_change(properties::Property* property)
{
    if (wnd_)
        wnd_->property_changed(property);
}

void PropertyWndCallback::on_holder_added(properties::PropertyHolder* holder)
{
    ++holder_counts_[holder->properties()];
    if (wnd_)
        wnd_->holder_added(holder);
}

void PropertyWndCallback::on_holder_removed(properties::PropertyHolder* holder)
{
    auto found = holder_counts_.find(holder->properties());
    // An unknown node was usually removed before its holder, which erased the count; the window
    // has heard of that removal and is not told about the holder.
    if (found == holder_counts_.end())
        return;
    // With two holders the first removal leaves 1 and the node still has holders; the second
    // reaches 0 and erases the entry.
    if (--found->second <= 0)
        holder_counts_.erase(found);
    if (wnd_)
        wnd_->holder_removed(holder);
}

void PropertyWndCallback::forget_manager(properties::PropertyManager* manager)
{
    if (!manager)
        return;
    manager->remove_listener(this);
    // The nodes are gathered into a set so that one pass clears the list, instead of one full pass
    // for each node as in on_properties_removed(). The list is compared by address and its nodes
    // are not read. The window gets no notice from here; PropertyWnd::manager_removed() sends it
    // afterwards.
    const std::set<properties::Properties*> gone = [&] {
        std::set<properties::Properties*> nodes;
        for (const auto& [path, node] : manager->registry_unlocked())
            nodes.insert(node.get());
        return nodes;
    }();
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                [&](properties::Properties* node) { return gone.count(node) != 0; }),
                 nodes_.end());
    for (properties::Properties* node : gone)
        holder_counts_.erase(node);
}

void PropertyWndCallback::set_list_handlers(const ListQuery& list_query, const Notify& notify)
{
    // Both handlers are replaced together. Empty functions are allowed: query_list() then answers
    // an empty list and notify_handlers() does nothing.
    list_query_ = list_query;
    notify_ = notify;
}

void PropertyWndCallback::set_list_handlers2(const ListQuery2& list_query, const Notify2& notify)
{
    list_query2_ = list_query;
    notify2_ = notify;
}

} // namespace orvel::kiln
