#pragma once
// Helpers through which the catalogues tie record fields to properties and
// read the nested lists of their records. A bound field is written now and
// on every later edit, through an updater that points into the record: the
// record's holder (declared after the fields) drops the updater before the
// field goes. Main thread only.
#include "sun_vale/catalogues/CatalogueGroups.h"

#include <boost/function.hpp>

#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

// The field's current value is the property's default.
void bind_float(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, float& field);
void bind_bool(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, bool& field);
void bind_int(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, std::int32_t& field);
void bind_unsigned(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, std::uint32_t& field);
void bind_string(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, std::string& field);

// One field of a record for bind_fields: its key and the field, of a type
// one of the bind_ calls above takes.
class FieldBinding
{
public:
    FieldBinding(const char* key, float& field);
    FieldBinding(const char* key, bool& field);
    FieldBinding(const char* key, std::int32_t& field);
    FieldBinding(const char* key, std::uint32_t& field);
    FieldBinding(const char* key, std::string& field);

private:
    friend void bind_fields(orvel::kiln::KilnPropertyHolder& holder,
                            std::initializer_list<FieldBinding> fields);
    using Updater = boost::shared_ptr<orvel::properties::PropertyValueUpdaterBase>;

    const char* key_;
    void* field_;
    // The typed read of the field's bind_ call, with the given updater.
    void (*read_)(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, void* field,
                  const Updater& updater);
    // What the value updater of the field's type does with a delivered text.
    void (*store_)(const std::string& text, void* field);
};

// Binds the fields in order, each as its bind_ call does, with one block for
// all their updaters instead of an allocation each: a catalogue binds every
// field of thousands of records when its scene is activated.
void bind_fields(orvel::kiln::KilnPropertyHolder& holder, std::initializer_list<FieldBinding> fields);

// Registers a list property (empty default) whose every delivered text goes
// to `changed`.
void listen_list(orvel::kiln::KilnPropertyHolder& holder, const std::string& key,
                 const boost::function<void(const std::string&)>& changed);

// Registers a list property of a record: `changed` runs with the record and
// the text while the record lives, and does nothing after.
template <class Record, class Changed>
void listen_record_list(orvel::kiln::KilnPropertyHolder& holder, const std::string& key,
                        const boost::shared_ptr<Record>& record, Changed changed)
{
    const boost::weak_ptr<Record> weak = record;
    listen_list(holder, key, [weak, changed](const std::string& text) {
        if (const boost::shared_ptr<Record> alive = weak.lock())
            changed(*alive, text);
    });
}

// The skills of a list read once each: the float "value" (default 0) of a
// temporary holder at `base` + "/" + name. The map is emptied first unless
// `keep_old`; a repeated name keeps the last value.
void read_listed_values(const std::string& text, const std::string& base, const std::string& manager_id,
                        std::map<std::string, float>& values, bool keep_old = false);

// The skills of a list bound for good: one holder per name at `base` + "/"
// + name, kept in `holders` (emptied first, before the map), whose "value"
// (and with `max_key`, that key too) stay tied to the map's entry.
struct SkillPair
{
    float value = 0.0f;
    float max_value = 0.0f;
};
void bind_listed_pairs(const std::string& text, const std::string& base, const std::string& manager_id,
                       float value_default, float max_default, std::map<std::string, SkillPair>& values,
                       std::list<HolderPtr>& holders);
void bind_listed_values(const std::string& text, const std::string& base, const std::string& manager_id,
                        std::map<std::string, float>& values, std::list<HolderPtr>& holders);

// Whether the "conditions" of the node at `path` hold now in the scene (the
// action language's check_conditions; a scene without its condition view
// answers as the language does for a missing scene).
bool node_conditions_met(const logic::BaseScene* scene, const std::string& path,
                         const std::string& manager_id);

// Registers the skills picker of the developer property window for the key
// with the window's two options (nothing outside design mode).
void offer_skills_picker(const orvel::kiln::KilnPropertyHolder& holder, const std::string& key, bool option1,
                         bool option2);
// Registers a fixed-list picker for the key (nothing outside design mode).
void offer_strings_picker(const orvel::kiln::KilnPropertyHolder& holder, const std::string& key,
                          const std::string& list, bool option1, bool option2, bool option3);

} // namespace orvel::kiln_game::sun_vale
