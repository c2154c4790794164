/*
 * Binds the clothing catalogue to its properties, and tracks which pieces the hero owns and wears
 * and what each worn piece did to the hero's parameters. Activation opens the root holder only;
 * the first look-up calls ensure_loaded(), which listens to the group list, and each group then
 * listens to its own list of pieces. A list edit rebuilds the records below it, so record pointers
 * are short-lived and values are copied before the hero is changed. Owned and worn tables are
 * separate from the bound records and survive a reload. put_on() stores the amounts that took
 * effect so that take_off() can take back just those.
 */
#include "sun_vale/catalogues/ClothingsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/ListText.h"
#include "orvel/LogStream.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/ScenePaths.h"

#include <algorithm>
#include <set>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<ClothingsSceneObject, 2>
    clothings_scene_object_registration("class orvel::kiln_game::sun_vale::ClothingsSceneObject");

using ClothingDataProp = ClothingsSceneObject::ClothingDataProp;

// The maps keep names no longer listed until the record is rebuilt, as the
// shops' tooltips have always shown them.
void listen_clothing_map(orvel::kiln::KilnPropertyHolder& holder, const HolderPtr& record_holder,
                         const boost::shared_ptr<ClothingDataProp>& record, const std::string& key,
                         std::map<std::string, float> ClothingDataProp::*map)
{
    // The listed names' values are read below the list's own key: for a record at path P and the
    // key "skills" the base is "P/skills". It is captured by value because the listener outlives
    // this call.
    const std::string base = holder_path(*record_holder) + "/" + key;
    // The pointer to member lets one listener body serve the three maps of a record.
    listen_record_list(holder, key, record, [base, map](ClothingDataProp& item, const std::string& text) {
        read_listed_values(text, base, item.holder->manager_id(), item.*map, true);
    });
}

void on_clothings_changed(const boost::weak_ptr<ClothingsSceneObject::GroupData>& weak,
                          const std::string& text)
{
    const boost::shared_ptr<ClothingsSceneObject::GroupData> group = weak.lock();
    // The group may have been dropped by a newer group list; there is then nothing to fill.
    if (!group)
        return;
    group->items.clear();
    orvel::split_list(group->item_names, text);
    // A copy: a read below may deliver an edit that rebuilds this group.
    const std::vector<std::string> names = group->item_names;
    for (const std::string& name : names) {
        auto record = boost::shared_ptr<ClothingDataProp>(new ClothingDataProp);
        record->name = name;
        record->holder = make_child_holder(*group->holder, name);
        orvel::kiln::KilnPropertyHolder& holder = *record->holder;
        bind_string(holder, "sub_group", record->sub_group);
        bind_float(holder, "price", record->price);
        listen_clothing_map(holder, record->holder, record, "skills", &ClothingDataProp::skills);
        listen_clothing_map(holder, record->holder, record, "skills_change",
                            &ClothingDataProp::skills_change);
        listen_clothing_map(holder, record->holder, record, "defence", &ClothingDataProp::defence);
        offer_skills_picker(holder, "skills", false, true);
        offer_skills_picker(holder, "skills_change", false, true);
        // Keyed by name, so a piece listed twice has one record, the later one, while item_names
        // keeps both positions.
        group->items[name] = record;
    }
}

// Bounds check for the index look-ups: with 3 items, 0 to 2 pass and 3 throws. The reference is
// good only until the vector changes.
template <class T> const T& at_or_throw(const std::vector<T>& items, unsigned index)
{
    if (index >= items.size())
        throw_invalid_subscript();
    return items[index];
}

void log_clothings(const std::string& text)
{
    orvel::LogMessage message = log_channels::clothings().message();
    // Without a stream the text is dropped.
    if (message.stream)
        *message.stream << text << std::endl;
}

} // namespace

ClothingsSceneObject::~ClothingsSceneObject() = default;

// Does nothing while a holder exists, so activate() and ensure_loaded() can both call it. After
// reload() it makes a new holder and binds the morale bonus again. Without a scene, the path and
// the manager id are built from an empty name.
void ClothingsSceneObject::open_holder()
{
    if (holder_)
        return;
    const std::string scene_name = scene() ? scene()->name() : std::string();
    holder_ = HolderPtr(new orvel::kiln::KilnPropertyHolder(clothings_path(scene_name), scene_name));
    bind_float(*holder_, "morale_bonus", morale_bonus_);
}

void ClothingsSceneObject::activate()
{
    SceneObject::activate();
    // Only the root holder and the morale bonus are bound at this point. The groups wait for
    // ensure_loaded(), since their paths contain the hero's image name.
    loaded_ = false;
    open_holder();
}

void ClothingsSceneObject::deactivate()
{
    SceneObject::deactivate();
    // Drops what was bound from the properties. The owned, worn and added tables are not touched
    // here.
    group_names_.clear();
    groups_.clear();
    holder_.reset();
    loaded_ = false;
}

void ClothingsSceneObject::ensure_loaded()
{
    if (loaded_)
        return;
    // Set before binding, so a call that comes back here while the list is being delivered returns
    // at once instead of binding twice.
    loaded_ = true;
    // The groups are bound for the image the hero has now. A later change of image does not move
    // them by itself; that takes reload() and a new look-up.
    loaded_image_name_ = image_name();
    open_holder();
    listen_list(*holder_, "groups", [this](const std::string& text) { on_groups_changed(text); });
}

// Only empties: the next look-up loads again with the image name of that moment. Record pointers
// obtained earlier must not be used after this.
void ClothingsSceneObject::reload()
{
    group_names_.clear();
    groups_.clear();
    // A fresh holder: the old one's "groups" listener would fill the groups
    // a second time.
    holder_.reset();
    loaded_ = false;
}

std::string ClothingsSceneObject::image_name() const
{
    const HeroView* hero = hero_view(scene());
    return hero ? hero->character_image_name() : std::string();
}

void ClothingsSceneObject::on_groups_changed(const std::string& text)
{
    // The whole set is rebuilt on each edit, even for groups whose names did not change.
    group_names_.clear();
    groups_.clear();
    if (!holder_)
        return;
    std::vector<std::string> names;
    orvel::split_list(names, text);
    group_names_.reserve(names.size());
    for (const std::string& name : names) {
        auto group = boost::shared_ptr<GroupData>(new GroupData);
        group->name = name;
        // The pieces are kept per group and image: group "hats" with image "girl" is the child
        // "hats/girl".
        group->holder = make_child_holder(*holder_, name + "/" + image_name());
        // Weak, because the group owns the holder that carries this listener; a strong pointer
        // would make a cycle and keep the group alive for good.
        const boost::weak_ptr<GroupData> weak = group;
        listen_list(*group->holder, "clothings",
                    [weak](const std::string& items) { on_clothings_changed(weak, items); });
        // A group named twice keeps only the later record here, but stands twice in group_names_.
        groups_[name] = group;
        group_names_.push_back(name);
    }
}

// Null means an unknown group or piece. The pointer is valid until the group is rebuilt, so copy
// what is needed before any call that may deliver an edit.
const ClothingDataProp* ClothingsSceneObject::find_item(const std::string& group, const std::string& item)
{
    ensure_loaded();
    const auto found = groups_.find(group);
    if (found == groups_.end())
        return nullptr;
    const auto record = found->second->items.find(item);
    return record == found->second->items.end() ? nullptr : record->second.get();
}

unsigned ClothingsSceneObject::group_item_count(const std::string& group)
{
    ensure_loaded();
    const auto found = groups_.find(group);
    // Counts listed names with repeats, to match the indices of item_at(), and not the distinct
    // records.
    return found == groups_.end() ? 0u : static_cast<unsigned>(found->second->item_names.size());
}

const ClothingDataProp* ClothingsSceneObject::item_at(const std::string& group, unsigned index)
{
    ensure_loaded();
    const auto found = groups_.find(group);
    if (found == groups_.end())
        return nullptr;
    // An unknown group gives null, but a bad index in a known group throws. Null also comes back
    // for a listed name that has no record.
    const std::string& name = at_or_throw(found->second->item_names, index);
    const auto record = found->second->items.find(name);
    return record == found->second->items.end() ? nullptr : record->second.get();
}

void ClothingsSceneObject::distinct_item_values(const std::string& group, std::vector<std::string>& out)
{
    // The set removes repeats and sorts: pieces of sub groups hat, coat, hat give coat, hat. The
    // catalogue's order is lost.
    std::set<std::string> values;
    const unsigned count = group_item_count(group);
    for (unsigned i = 0; i < count; ++i)
        if (const ClothingDataProp* item = item_at(group, i))
            values.insert(item->sub_group);
    out.assign(values.begin(), values.end());
}

void ClothingsSceneObject::items_of_sub_group(const std::string& group, const std::string& sub_group,
                                              std::vector<std::string>& out)
{
    out.clear();
    const unsigned count = group_item_count(group);
    // Unlike the sub group names, the pieces keep the catalogue's order.
    for (unsigned i = 0; i < count; ++i)
        if (const ClothingDataProp* item = item_at(group, i); item && item->sub_group == sub_group)
            out.push_back(item->name);
}

unsigned ClothingsSceneObject::owned_count(const std::string& group) const
{
    const auto found = owned_items_.find(group);
    return found == owned_items_.end() ? 0u : static_cast<unsigned>(found->second.size());
}

// The position in the owned list, which is in order of acquiring, not the position in the
// catalogue. It can shift whenever a piece is removed or owned again.
int ClothingsSceneObject::item_index(const std::string& group, const std::string& item) const
{
    const auto found = owned_items_.find(group);
    if (found == owned_items_.end())
        return -1;
    const std::vector<OwnedItem>& owned = found->second;
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (owned[i].name == item)
            return static_cast<int>(i);
    return -1;
}

const std::string& ClothingsSceneObject::owned_name_at(const std::string& group, unsigned index) const
{
    // A shared empty string, so that a reference can be returned for a group with nothing owned.
    // In a group that has pieces, an index past the end throws.
    static const std::string empty;
    const auto found = owned_items_.find(group);
    return found == owned_items_.end() ? empty : at_or_throw(found->second, index).name;
}

const std::vector<PartColor>& ClothingsSceneObject::owned_colors_at(const std::string& group,
                                                                    unsigned index) const
{
    static const std::vector<PartColor> empty;
    const auto found = owned_items_.find(group);
    return found == owned_items_.end() ? empty : at_or_throw(found->second, index).colors;
}

bool ClothingsSceneObject::is_owned(const std::string& group, const std::string& item) const
{
    return item_index(group, item) >= 0;
}

void ClothingsSceneObject::set_owned(const std::string& group, const std::string& item,
                                     const std::vector<PartColor>& colors)
{
    // Removing first keeps a name at most once per group. A piece owned again gets the new colours
    // and moves to the end: a, b becomes b, a after setting a.
    remove_owned(group, item);
    owned_items_[group].push_back(OwnedItem{item, colors});
}

void ClothingsSceneObject::set_owned_colors(const std::string& group, const std::string& item,
                                            const std::vector<PartColor>& colors)
{
    const auto found = owned_items_.find(group);
    if (found == owned_items_.end())
        return;
    // Recolours in place, so the piece keeps its position, unlike with set_owned(). A piece that
    // is not owned is not added.
    for (OwnedItem& piece : found->second)
        if (piece.name == item)
            piece.colors = colors;
}

void ClothingsSceneObject::remove_owned(const std::string& group, const std::string& item)
{
    const auto found = owned_items_.find(group);
    if (found == owned_items_.end())
        return;
    std::vector<OwnedItem>& owned = found->second;
    const auto entry =
        std::find_if(owned.begin(), owned.end(), [&](const OwnedItem& piece) { return piece.name == item; });
    if (entry == owned.end())
        return;
    owned.erase(entry);
    // A group goes with its last piece, after which look-ups treat it like one that never had any.
    if (owned.empty())
        owned_items_.erase(found);
}

unsigned ClothingsSceneObject::worn_count(const std::string& group) const
{
    const auto found = worn_items_.find(group);
    return found == worn_items_.end() ? 0u : static_cast<unsigned>(found->second.size());
}

const std::string& ClothingsSceneObject::worn_at(const std::string& group, unsigned index) const
{
    static const std::string empty;
    const auto found = worn_items_.find(group);
    return found == worn_items_.end() ? empty : at_or_throw(found->second, index);
}

// Returns the change each parameter really took, for put_on() to store. With `negate` the values
// are subtracted. Without a hero the result is empty, and taking the piece off later changes
// nothing either.
std::map<std::string, float> ClothingsSceneObject::apply_changes(const std::map<std::string, float>& changes,
                                                                bool negate)
{
    std::map<std::string, float> done;
    HeroView* hero = hero_view(scene());
    if (!hero)
        return done;
    for (const auto& [param, value] : changes) {
        const float delta = negate ? -value : value;
        // Read before the change, because the effect on a skill is the difference between the two
        // readings.
        const float before = hero->skill(param);
        hero->change_param(param, delta, 0.0f);
        // A skill is capped at its maximum: what it took is measured. Other
        // parameters count as changed by the whole value.
        const std::vector<std::string> skills = hero->skill_names();
        const bool skill = std::find(skills.begin(), skills.end(), param) != skills.end();
        // With a skill at 95 and a maximum of 100, a change of +10 is recorded as 5.
        done[param] = skill ? hero->skill(param) - before : delta;
    }
    return done;
}

void ClothingsSceneObject::put_on(const std::string& group, const std::string& item)
{
    const ClothingDataProp* piece = find_item(group, item);
    if (!piece)
        return;
    // Copied: a hero change may deliver an edit that rebuilds the group.
    const std::string sub_group = piece->sub_group;
    const std::map<std::string, float> changes = piece->skills_change;
    // A copy, because take_off() below edits the worn list and may erase the group.
    const std::vector<std::string> worn = worn_items_[group];
    // Already worn: going on would apply the piece's changes a second time.
    if (std::find(worn.begin(), worn.end(), item) != worn.end())
        return;
    // At most one piece per sub group is worn, so the others of the same one come off first. This
    // precedes the new changes, so a skill at its maximum regains room before the new piece adds
    // to it.
    for (const std::string& other : worn) {
        const ClothingDataProp* record = find_item(group, other);
        if (record && record->sub_group == sub_group)
            take_off(group, other);
    }
    // Ownership is not checked here. The amounts are stored under group and piece, where
    // take_off() looks for them.
    worn_added_[group][item] = apply_changes(changes, false);
    worn_items_[group].push_back(item);
}

void ClothingsSceneObject::take_off(const std::string& group, const std::string& item)
{
    const auto found = worn_items_.find(group);
    if (found == worn_items_.end())
        return;
    const auto position = std::find(found->second.begin(), found->second.end(), item);
    if (position == found->second.end())
        return;
    const auto added_group = worn_added_.find(group);
    // The default iterator is only a placeholder for a missing group; the test below checks the
    // group first and so never compares it.
    const auto added = added_group == worn_added_.end() ? AddedTable::iterator()
                                                        : added_group->second.find(item);
    if (added_group != worn_added_.end() && added != added_group->second.end()) {
        // Copied because the erase destroys the stored map. For the skill that rose from 95 to
        // 100, this takes back 5 and returns to 95, where the listed 10 would leave 90.
        const std::map<std::string, float> taken = added->second;
        added_group->second.erase(added);
        if (added_group->second.empty())
            worn_added_.erase(added_group);
        apply_changes(taken, true);
    } else if (const ClothingDataProp* record = find_item(group, item)) {
        // No amounts are stored for this piece, so the listed changes are taken back in full.
        const std::map<std::string, float> changes = record->skills_change;
        apply_changes(changes, true);
    }
    // Found again: the hero's changes run outside code that may put pieces
    // on or off.
    std::vector<std::string>& worn = worn_items_[group];
    worn.erase(std::find(worn.begin(), worn.end(), item));
    if (worn.empty())
        worn_items_.erase(group);
}

// Dresses the hero to match the parts the image shows: each sub group's current set becomes an
// owned and worn piece with the image's colours. It works in two passes, first collecting the
// choices and then applying them, because put_on() changes the hero and may cause the groups being
// walked to be rebuilt.
void set_default_clothings(const boost::shared_ptr<ClothingsSceneObject>& catalogue,
                           const boost::shared_ptr<SubjectImage>& image)
{
    if (!catalogue || !image)
        return;
    struct Choice
    {
        std::string id;
        std::vector<PartColor> colors;
    };
    log_clothings("Set default clothings");
    // group_names() is read directly below, so the groups must be bound first.
    catalogue->ensure_loaded();
    std::map<std::string, std::vector<Choice>> choices;
    for (std::size_t g = 0; g < catalogue->group_names().size(); ++g) {
        const std::string group = catalogue->group_names()[g];
        log_clothings("Group: " + group);
        std::vector<std::string> sub_groups;
        catalogue->distinct_item_values(group, sub_groups);
        for (const std::string& sub_group : sub_groups) {
            const std::int32_t set = image->part_set(sub_group);
            log_clothings("  Sub group: " + sub_group + ", index: " + std::to_string(set));
            // The image has no set for this sub group, so nothing is chosen.
            if (set == -1)
                continue;
            // Set indices start at 0 and the names of the pieces at 1: sub group "hat" with set 2
            // gives "hat_3".
            Choice choice{sub_group + "_" + std::to_string(set + 1), {}};
            image->part_colors(sub_group, choice.colors);
            choices[group].push_back(std::move(choice));
        }
    }
    for (const auto& [group, list] : choices)
        for (const Choice& choice : list) {
            // Owned first, with its colours, then worn. An id the catalogue does not list is still
            // recorded as owned, but put_on() ignores it.
            catalogue->set_owned(group, choice.id, choice.colors);
            catalogue->put_on(group, choice.id);
        }
}

} // namespace orvel::kiln_game::sun_vale
