/*
 * Holds the one selecter of the process, which loads a property manager per file and finds it by
 * id or by file name. The id table and the manager list share ownership of each manager, while the
 * common and language managers are also kept as plain pointers that must be refreshed whenever the
 * id table changes. The free functions go through the current selecter and answer null or nothing
 * when none is set. The property window, if it exists, is told of each manager after it is loaded
 * and before it is released.
 */
#include "properties/PropertyManagerSelecter.h"

#include "orvel/Profiler.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyWnd.h"

namespace orvel::kiln {
namespace {

boost::shared_ptr<PropertyManagerSelecter>& selecter_slot()
{
    static boost::shared_ptr<PropertyManagerSelecter> selecter;
    return selecter;
}

// One manager shared by all callers that ask for the empty id; it is in none of the selecter's
// tables.
properties::PropertyManager& empty_manager()
{
    static properties::PropertyManager manager;
    return manager;
}

} // namespace

const char kCommonPropertyManagerId[] = "common_property_manager_id";
const char kLangPropertyManagerId[] = "lang_property_manager_id";

PropertyManagerSelecter::~PropertyManagerSelecter()
{
    ProfileScope scope("~PropertyManagerSelecter");
    // The property window's callback keeps node pointers; it forgets those
    // of the managers about to go.
    if (PropertyWnd* window = PropertyWnd::existing())
        for (const boost::shared_ptr<KilnPropertyManager>& manager : managers_)
            window->manager_removed(manager.get());
    // The list still owns the managers after this, so the standing pointers are already null when
    // the loop below lets them go one by one, in the order they were registered.
    by_id_.clear();
    refresh_standing();
    while (!managers_.empty())
        managers_.pop_front();
    by_file_.clear();
}

PropertyManagerSelecter* PropertyManagerSelecter::instance()
{
    return selecter_slot().get();
}

void PropertyManagerSelecter::set_instance(const boost::shared_ptr<PropertyManagerSelecter>& selecter)
{
    // The previous selecter is released after the slot holds the new one, so
    // that its managers' destructors see a consistent global.
    boost::shared_ptr<PropertyManagerSelecter> previous = selecter_slot();
    selecter_slot() = selecter;
    previous.reset();
}

void PropertyManagerSelecter::register_property_manager(std::string id, const std::string& file)
{
    ProfileScope scope("PropertyManagerSelecter::register_property_manager");
    boost::shared_ptr<KilnPropertyManager> manager(new KilnPropertyManager);
    // The skin reads the standing managers' files for its design values as
    // well: their documents are kept for it.
    manager->keep_parsed_file(id == kCommonPropertyManagerId || id == kLangPropertyManagerId);
    try {
        // Loading comes before the manager enters any table, so when it throws the selecter is
        // left as it was.
        manager->load(file);
    } catch (...) {
        // A manager that could not read its file must not write it.
        manager->close();
        throw;
    }
    // After close_files() a new manager can still be read, but it keeps no handle and never writes
    // its file.
    if (files_closed_)
        manager->close();
    by_id_[id].manager = manager;
    refresh_standing();
    by_file_[file] = id;
    managers_.push_back(manager);
    // Without a window object there is no library to tell; none is made here
    // (the application may already have destroyed it at exit).
    if (PropertyWnd* window = PropertyWnd::existing())
        window->manager_added(manager.get());
}

// The id is taken by value, so it stays valid even if the caller passes the text held in the file
// table, whose entry is erased at the end.
void PropertyManagerSelecter::unregister_property_manager(std::string id)
{
    ProfileScope scope("PropertyManagerSelecter::unregister_property_manager");
    // An unknown id gets an empty entry here, which is erased again below, so the call then
    // changes nothing.
    Entry& entry = by_id_[id];
    if (entry.manager) {
        // The window must hear of it while the manager and its nodes still exist, before the list
        // and the entry give up their references.
        if (PropertyWnd* window = PropertyWnd::existing())
            window->manager_removed(entry.manager.get());
        for (auto it = managers_.begin(); it != managers_.end(); ++it) {
            if (*it == entry.manager) {
                managers_.erase(it);
                break;
            }
        }
        entry.manager.reset();
    }
    by_id_.erase(id);
    refresh_standing();
    for (auto it = by_file_.begin(); it != by_file_.end(); ++it) {
        if (it->second == id) {
            by_file_.erase(it);
            break;
        }
    }
}

properties::PropertyManager* PropertyManagerSelecter::property_manager(const std::string& id) const
{
    auto found = by_id_.find(id);
    if (found != by_id_.end() && found->second.manager)
        return found->second.manager.get();
    if (!id.empty())
        return nullptr;
    properties::PropertyManager& empty = empty_manager();
    // Closed on each request, which is harmless when repeated, so that it can never hold or write
    // a file.
    empty.close();
    return &empty;
}

void PropertyManagerSelecter::refresh_standing()
{
    // A missing id and an entry without a manager both give null.
    auto of = [&](const char* id) -> properties::PropertyManager* {
        auto found = by_id_.find(id);
        return found == by_id_.end() ? nullptr : found->second.manager.get();
    };
    common_ = of(kCommonPropertyManagerId);
    lang_ = of(kLangPropertyManagerId);
}

std::string PropertyManagerSelecter::id_of_file(const std::string& file) const
{
    auto found = by_file_.find(file);
    return found == by_file_.end() ? std::string() : found->second;
}

void PropertyManagerSelecter::close_files()
{
    // Set as well as closing the present managers, so that those registered later are closed too.
    files_closed_ = true;
    for (const boost::shared_ptr<KilnPropertyManager>& manager : managers_)
        manager->close();
}

// Kept by the selecter as managers come and go: every read of a common or
// language property asks for both.
properties::PropertyManager* common_property_manager()
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->standing_manager(true) : nullptr;
}

properties::PropertyManager* lang_property_manager()
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->standing_manager(false) : nullptr;
}

properties::PropertyManager* property_manager(const std::string& id)
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->property_manager(id) : nullptr;
}

boost::shared_ptr<const ParsedPropertyFile> parsed_property_file(const std::string& file)
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    const std::string id = selecter ? selecter->id_of_file(file) : std::string();
    // This also covers a missing selecter, whose id is left empty, so the pointer is safe to use
    // below.
    if (id.empty())
        return {};
    auto* manager = dynamic_cast<KilnPropertyManager*>(selecter->property_manager(id));
    return manager ? manager->parsed_file() : boost::shared_ptr<const ParsedPropertyFile>();
}

properties::PropertyManager* common_or_lang_property_manager(bool common)
{
    return common ? common_property_manager() : lang_property_manager();
}

// Moves one property between the common and the language manager under the same path and name. It
// does nothing when either manager, the node or the property is missing.
void move_property(const std::string& path, const std::string& name, bool to_common)
{
    properties::PropertyManager* source = common_or_lang_property_manager(!to_common);
    properties::PropertyManager* target = common_or_lang_property_manager(to_common);
    if (!source || !target || source == target)
        return;
    boost::shared_ptr<properties::Properties> node = source->find_properties(path);
    if (!node)
        return;
    properties::Property* property = node->property(name);
    if (!property)
        return;
    // The text is copied first, since the property may be destroyed once its node lets it go.
    const std::string text = property->value();
    node->remove_property(name);
    // A node left without properties is removed from the source, which also detaches its holders
    // and cuts its links to parents and inheritors.
    if (node->properties_in_order().empty())
        source->remove_properties(path);
    boost::shared_ptr<properties::Properties> into = target->find_properties(path);
    if (!into)
        into = target->create_properties(path);
    // A property the target already has keeps its value: moving "b" to a node that holds "a" under
    // that name leaves "a", and "b" is gone from the source.
    if (!into->property(name))
        into->add_property(boost::shared_ptr<properties::Property>(new properties::Property(name, text)));
}

} // namespace orvel::kiln
