#pragma once
// orvel::kiln::PropertyManagerSelecter: the process-wide owner of the open
// property files' managers, found by a text id: the common file
// ("common_property_manager_id"), the language file
// ("lang_property_manager_id") and one file per game level (the level's
// name). Outside design mode the application closes the files after loading,
// so they are only read. Main thread only; each manager locks itself.

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>

namespace orvel::properties {
class PropertyManager;
}

namespace orvel::kiln {

class KilnPropertyManager;
class ParsedPropertyFile;

extern const char kCommonPropertyManagerId[]; // "common_property_manager_id"
extern const char kLangPropertyManagerId[];   // "lang_property_manager_id"

class PropertyManagerSelecter
{
public:
    struct Entry
    {
        boost::shared_ptr<KilnPropertyManager> manager;
    };

    PropertyManagerSelecter() = default;
    // Releases the managers in registration order; each writes its file when
    // it changed and is not closed.
    virtual ~PropertyManagerSelecter();
    PropertyManagerSelecter(const PropertyManagerSelecter&) = delete;
    PropertyManagerSelecter& operator=(const PropertyManagerSelecter&) = delete;

    // The global selecter, or null; set_instance releases the previous one.
    static PropertyManagerSelecter* instance();
    static void set_instance(const boost::shared_ptr<PropertyManagerSelecter>& selecter);

    // Makes and loads a manager (a load error propagates and nothing is
    // registered), closes it when the files are closed, and keeps it under
    // the id; a manager the id held before stays in the list until the
    // selecter goes.
    virtual void register_property_manager(std::string id, const std::string& file);
    // Releases the id's manager, which writes its file when it was the last
    // reference.
    virtual void unregister_property_manager(std::string id);

    // The id's manager; for an empty id the empty manager, which never
    // writes; null for an unknown id.
    properties::PropertyManager* property_manager(const std::string& id) const;
    // The common (true) or language manager, kept at hand: every read of a
    // holder of either asks for both.
    properties::PropertyManager* standing_manager(bool common) const { return common ? common_ : lang_; }
    std::string id_of_file(const std::string& file) const;
    // From now on no registered or later manager writes its file.
    void close_files();
    bool files_closed() const { return files_closed_; }

    const std::list<boost::shared_ptr<KilnPropertyManager>>& managers() const { return managers_; }

private:
    void refresh_standing();

    std::list<boost::shared_ptr<KilnPropertyManager>> managers_;
    properties::PropertyManager* common_ = nullptr;
    properties::PropertyManager* lang_ = nullptr;
    std::map<std::string, Entry> by_id_;
    std::map<std::string, std::string> by_file_;
    bool files_closed_ = false;
};

// Null when there is no selecter (or no such manager).
properties::PropertyManager* common_property_manager();
properties::PropertyManager* lang_property_manager();
// The selecter must exist.
properties::PropertyManager* property_manager(const std::string& id);
properties::PropertyManager* common_or_lang_property_manager(bool common);
// The document a registered manager kept of the file it loaded by this
// name (KilnPropertyManager::parsed_file); null when there is none.
boost::shared_ptr<const ParsedPropertyFile> parsed_property_file(const std::string& file);
// Moves the property of the node from the other standing manager into the
// common one (to_common) or the language one; a property the target already
// has stays and the moved text is dropped.
void move_property(const std::string& path, const std::string& name, bool to_common);

} // namespace orvel::kiln
