/*
 * Ties record fields to properties and reads or binds the lists nested in records. The single
 * bind_ calls make one updater per field, while bind_fields puts all updaters of a record into one
 * shared block and skips the full read where that changes nothing. The list helpers split a text
 * into names and open a holder at base + "/" + name for each, either for one read or kept so that
 * later edits land in the map. Updaters hold raw addresses, so a field or map entry has to stay in
 * place until the holder it is bound through is gone.
 */
#include "sun_vale/catalogues/CatalogueBinding.h"

#include "game/core/BaseScene.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/ActionScene.h"
#include "game/logic/CataloguePickers.h"
#include "orvel/ListText.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyView.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SkillsPropertyValueSelecter.h"

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

using orvel::kiln::KilnPropertyHolder;
using orvel::properties::make_value_updater;

// The qualified call picks the base class's name, the node path; a plain holder.name() would give
// the manager id.
std::string holder_path(const KilnPropertyHolder& holder)
{
    return holder.orvel::properties::PropertyHolder::name();
}

HolderPtr make_child_holder(const KilnPropertyHolder& parent, const std::string& child)
{
    // The path made in one piece: a catalogue makes a holder per record.
    const orvel::properties::Properties* node = parent.properties();
    // A node named "a/b" with child "c" gives "a/b/c", for which 3 + 1 + 1 characters are
    // reserved. A parent without a node gives "/c".
    std::string path;
    path.reserve((node ? node->name().size() : 0) + 1 + child.size());
    if (node)
        path += node->name();
    path += '/';
    path += child;
    return boost::make_shared<KilnPropertyHolder>(path, parent.manager_id());
}

void throw_invalid_subscript()
{
    throw std::out_of_range("invalid vector<T> subscript");
}

// The field serves twice, by value as the default and by address as the updater's target, so set
// its default before binding and don't move the record afterwards.
void bind_float(KilnPropertyHolder& holder, const std::string& key, float& field)
{
    holder.float_value(key, field, make_value_updater<float>(&field));
}

void bind_bool(KilnPropertyHolder& holder, const std::string& key, bool& field)
{
    holder.bool_value(key, field, make_value_updater<bool>(&field));
}

void bind_int(KilnPropertyHolder& holder, const std::string& key, std::int32_t& field)
{
    holder.int_value(key, field, make_value_updater<int>(&field));
}

// The default passes through int, but the updater converts to unsigned int, so a delivered text is
// never narrowed to int on its way to the field.
void bind_unsigned(KilnPropertyHolder& holder, const std::string& key, std::uint32_t& field)
{
    holder.int_value(key, static_cast<int>(field), make_value_updater<unsigned int>(&field));
}

void bind_string(KilnPropertyHolder& holder, const std::string& key, std::string& field)
{
    holder.value(key, field, make_value_updater<std::string>(&field));
}

namespace {

// The updater of one field of a bind_fields block.
class FieldUpdater final : public orvel::properties::PropertyValueUpdaterBase
{
public:
    // The type lives in the function pointer, not in the class, so updaters for fields of
    // different types can sit in one array.
    void update(std::string& text) override { store(text, field); }

    // Called without a null check, so both members must be set before the updater is handed to a
    // listener or a read.
    void (*store)(const std::string& text, void* field) = nullptr;
    void* field = nullptr;
};

// As ValueUpdater<T> stores a text (it has no notification here).
template <class T> void store_text(const std::string& text, void* field)
{
    // Converting into a local first means a text that convert_text refuses leaves the field with
    // its old value.
    T value{};
    if (orvel::properties::convert_text(text, value, false))
        *static_cast<T*>(field) = value;
}

} // namespace

// Each constructor pairs a read and a store for the same type as the field. The address is kept as
// void*, so both must cast back to exactly that type. The lambdas capture nothing, which lets them
// be plain function pointers.
FieldBinding::FieldBinding(const char* key, float& field)
    : key_(key), field_(&field),
      read_([](KilnPropertyHolder& holder, const std::string& name, void* at, const Updater& updater) {
          holder.float_value(name, *static_cast<float*>(at), updater);
      }),
      store_(&store_text<float>)
{
}

FieldBinding::FieldBinding(const char* key, bool& field)
    : key_(key), field_(&field),
      read_([](KilnPropertyHolder& holder, const std::string& name, void* at, const Updater& updater) {
          holder.bool_value(name, *static_cast<bool*>(at), updater);
      }),
      store_(&store_text<bool>)
{
}

FieldBinding::FieldBinding(const char* key, std::int32_t& field)
    : key_(key), field_(&field),
      read_([](KilnPropertyHolder& holder, const std::string& name, void* at, const Updater& updater) {
          holder.int_value(name, *static_cast<std::int32_t*>(at), updater);
      }),
      store_(&store_text<int>)
{
}

FieldBinding::FieldBinding(const char* key, std::uint32_t& field)
    : key_(key), field_(&field),
      read_([](KilnPropertyHolder& holder, const std::string& name, void* at, const Updater& updater) {
          // The default is taken from the field when the read runs, not when the binding is made,
          // and is cast because int_value takes an int.
          holder.int_value(name, static_cast<int>(*static_cast<std::uint32_t*>(at)), updater);
      }),
      store_(&store_text<unsigned int>)
{
}

FieldBinding::FieldBinding(const char* key, std::string& field)
    : key_(key), field_(&field),
      read_([](KilnPropertyHolder& holder, const std::string& name, void* at, const Updater& updater) {
          holder.value(name, *static_cast<std::string*>(at), updater);
      }),
      store_(&store_text<std::string>)
{
}

// Works through the fields in order and picks one of two routes for each: straight registration on
// the node when the holder is plain and the property exists, or the ordinary typed read.
void bind_fields(KilnPropertyHolder& holder, std::initializer_list<FieldBinding> fields)
{
    if (fields.size() == 0)
        return;
    // Each updater shares the block's count: the block goes with the last
    // listener entry that names one of them.
    const boost::shared_ptr<FieldUpdater[]> block = boost::make_shared<FieldUpdater[]>(fields.size());
    // A plain holder (no owner, no other standing manager to move the key
    // from, no override of its reads) with no property window to tell, whose
    // node answers the key, does nothing in a read but tie the updater to the
    // name and hand it the text, which only ends in the field: that is done
    // here without the read's keep-alives and copies. Anything else takes the
    // read.
    const bool plain =
        typeid(holder) == typeid(KilnPropertyHolder) && !holder.owner() && !holder.reads_other_manager();
    // Counts along with the loop to pair each binding with its own updater. The block is sized
    // once and never grows, so the updaters' addresses hold.
    std::size_t i = 0;
    // Reused for every field, so its buffer can serve several keys.
    std::string key;
    for (const FieldBinding& binding : fields) {
        FieldUpdater& updater = block[i++];
        updater.store = binding.store_;
        updater.field = binding.field_;
        key = binding.key_;
        // The aliasing constructor points at one updater but shares ownership of the whole block:
        // with 12 fields there are 12 such pointers and a single count.
        FieldBinding::Updater shared(block,
                                     static_cast<orvel::properties::PropertyValueUpdaterBase*>(&updater));
        orvel::properties::Properties* node = holder.properties();
        if (plain && node && !orvel::properties::property_view_holder()) {
            // A key the node does not answer falls through to the typed read, which also knows the
            // default.
            if (const orvel::properties::Property* property = node->property(key)) {
                // The move empties `shared`, but `updater` stays valid because the local `block`
                // still owns it.
                node->add_listener(key, &holder, std::move(shared));
                // A copy, because update takes a text it may change.
                std::string text = property->value();
                updater.update(text);
                // Must skip the read below: `shared` has been moved from, and the field is already
                // registered and filled.
                continue;
            }
        }
        binding.read_(holder, key, binding.field_, shared);
    }
}

void listen_list(KilnPropertyHolder& holder, const std::string& key,
                 const boost::function<void(const std::string&)>& changed)
{
    holder.value(key, "", orvel::properties::make_property_value_updater<const std::string&>(changed));
}

// For a list naming a and b with base "x", reads "value" at "x/a" and "x/b". With `keep_old`,
// entries the list does not name keep their numbers and named ones are overwritten.
void read_listed_values(const std::string& text, const std::string& base, const std::string& manager_id,
                        std::map<std::string, float>& values, bool keep_old)
{
    if (!keep_old)
        values.clear();
    std::vector<std::string> names;
    orvel::split_list(names, text);
    for (const std::string& name : names) {
        // Lives for one round and registers no updater, so later edits of the value do not reach
        // the map.
        KilnPropertyHolder temporary(base + "/" + name, manager_id);
        values[name] = temporary.float_value("value", 0.0f);
    }
}

void bind_listed_pairs(const std::string& text, const std::string& base, const std::string& manager_id,
                       float value_default, float max_default, std::map<std::string, SkillPair>& values,
                       std::list<HolderPtr>& holders)
{
    // The holders go first: their updaters point into the map's entries.
    holders.clear();
    values.clear();
    std::vector<std::string> names;
    orvel::split_list(names, text);
    for (const std::string& name : names) {
        // A repeated name gets a second holder, while emplace keeps the first map entry; both
        // holders then write to that same entry.
        HolderPtr holder(new KilnPropertyHolder(base + "/" + name, manager_id));
        holders.push_back(holder);
        auto inserted = values.emplace(name, SkillPair{value_default, max_default});
        // A std::map does not move its entries when others are inserted, so the addresses given to
        // the updaters below survive the rest of the loop.
        SkillPair& entry = inserted.first->second;
        holder->float_value("value", value_default, make_value_updater<float>(&entry.value));
        holder->float_value("max_value", max_default, make_value_updater<float>(&entry.max_value));
    }
}

void bind_listed_values(const std::string& text, const std::string& base, const std::string& manager_id,
                        std::map<std::string, float>& values, std::list<HolderPtr>& holders)
{
    // The same order as in bind_listed_pairs: holders with their updaters go before the entries
    // they write to.
    holders.clear();
    values.clear();
    std::vector<std::string> names;
    orvel::split_list(names, text);
    for (const std::string& name : names) {
        HolderPtr holder(new KilnPropertyHolder(base + "/" + name, manager_id));
        holders.push_back(holder);
        float& entry = values.emplace(name, 0.0f).first->second;
        holder->float_value("value", 0.0f, make_value_updater<float>(&entry));
    }
}

// Copies the node's conditions into a record of its own, together with the path and manager id,
// and lets check_conditions judge that record.
bool node_conditions_met(const logic::BaseScene* scene, const std::string& path,
                         const std::string& manager_id)
{
    std::string conditions;
    {
        // The inner block ends the temporary holder before the conditions are checked; only the
        // text is carried out.
        KilnPropertyHolder temporary(path, manager_id);
        conditions = temporary.value("conditions", "");
    }
    NamedProperties record;
    record.set_value("conditions", conditions);
    record.set_value("conditions_prop_base", path);
    record.set_value("property_manager_id", manager_id);
    // A null scene and a scene that is no ActionScene both give null here. The const is cast away
    // because the language takes a mutable scene.
    auto* actions = dynamic_cast<ActionScene*>(const_cast<logic::BaseScene*>(scene));
    return check_conditions(record, actions);
}

void offer_skills_picker(const KilnPropertyHolder& holder, const std::string& key, bool option1, bool option2)
{
    // The picker is filed under the node path and key, so holder_path is used and not the holder's
    // own name(), which is the manager id.
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(*registry, holder_path(holder), key,
                                                    make_skills_selecter(option1, option2));
}

void offer_strings_picker(const KilnPropertyHolder& holder, const std::string& key, const std::string& list,
                          bool option1, bool option2, bool option3)
{
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, holder_path(holder), key,
            orvel::properties::make_strings_selecter(list, option1, option2, option3));
}

} // namespace orvel::kiln_game::sun_vale
