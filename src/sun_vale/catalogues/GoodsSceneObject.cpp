/*
 * Connects goods records to a scene's properties, keeps which goods are owned, enabled and
 * selected, and answers the custom action that enables or disables an item. Activation opens the
 * catalogue first and then registers for actions; deactivation gives up the registration before
 * closing the catalogue. Ownership changes pass their skill changes to the hero, while enabling
 * only edits a set. The counting of owned items at the end works on a plain set map, so other
 * catalogues can share it.
 */
#include "sun_vale/catalogues/GoodsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/catalogues/CatalogueState.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// Constructed during static initialisation; the registration is the constructor's effect, and the
// object is not used afterwards.
const logic::GameClassRegistration<GoodsSceneObject, 2>
    goods_scene_object_registration("class orvel::kiln_game::sun_vale::GoodsSceneObject");

using GoodsData = GoodsSceneObject::GoodsDataProp;

void bind_goods(const GoodsSceneObject::GoodsPtr& record, const GoodsSceneObject::GroupData& /*group*/)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_float(holder, "price", record->price);
    bind_bool(holder, "enabled", record->enabled);
    bind_bool(holder, "inventory", record->inventory);
    bind_bool(holder, "buy_once", record->buy_once);

    // Each nested block has its own holder, stored in the record before listening starts, because
    // the handler reaches it through the record and dereferences it.
    record->improved_skills_holder = make_child_holder(holder, "improved_skills");
    listen_record_list(*record->improved_skills_holder, "skills", record,
                       [](GoodsData& goods, const std::string& text) {
                           // Each improved skill carries a pair, the change of the value and the
                           // change of its maximum; add_owned and remove_owned pass both to the
                           // hero.
                           bind_listed_pairs(text, holder_path(*goods.improved_skills_holder),
                                             goods.improved_skills_holder->manager_id(), 0.0f, 10.0f,
                                             goods.improved_skills, goods.improved_skill_holders);
                       });
    listen_record_list(holder, "defence", record, [](GoodsData& goods, const std::string& text) {
        read_listed_values(text, holder_path(*goods.holder) + "/defence", goods.holder->manager_id(),
                           goods.defence, true);
    });
    record->sleep_holder = make_child_holder(holder, "sleep");
    listen_record_list(
        *record->sleep_holder, "skills", record, [](GoodsData& goods, const std::string& text) {
            // Sleep and relax skills are bound rather than read once, so the record also keeps the
            // holders of the single skills next to the values.
            bind_listed_values(text, holder_path(*goods.sleep_holder), goods.sleep_holder->manager_id(),
                               goods.sleep_skills, goods.sleep_skill_holders);
        });
    record->relax_holder = make_child_holder(holder, "relax");
    listen_record_list(
        *record->relax_holder, "skills", record, [](GoodsData& goods, const std::string& text) {
            bind_listed_values(text, holder_path(*goods.relax_holder), goods.relax_holder->manager_id(),
                               goods.relax_skills, goods.relax_skill_holders);
        });
    record->actions_holder = make_child_holder(holder, "actions");
    listen_record_list(*record->actions_holder, "actions", record,
                       [](GoodsData& goods, const std::string& text) {
                           read_action_list(text, holder_path(*goods.actions_holder),
                                            goods.actions_holder->manager_id(), goods.actions);
                       });
    offer_skills_picker(*record->improved_skills_holder, "skills", true, false);
    offer_skills_picker(*record->sleep_holder, "skills", true, false);
    offer_skills_picker(*record->relax_holder, "skills", true, false);
}

} // namespace

GoodsSceneObject::~GoodsSceneObject() = default;

void GoodsSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // open() provides catalogue_.holder, which the morale binding below dereferences.
    catalogue_.open(goods_path(scene_name), scene_name);
    catalogue_.listen_groups("goods", &bind_goods);
    morale_bonus = 0.0f;
    bind_float(*catalogue_.holder, "morale_bonus", morale_bonus);
    // An object without a dispatcher still gets its catalogue; it just receives no custom actions.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // The callback captures a bare this, so the registration must not outlive the object;
        // deactivate() lets go of it.
        registrator_->register_action(logic::custom_action_action,
                                      [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
}

void GoodsSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    catalogue_.close();
}

// Handles "enable_goods" and ignores other custom actions. The item is not looked up in the
// catalogue, so an id without a record can be enabled too.
void GoodsSceneObject::on_custom_action(const logic::BaseAction& action)
{
    // The id has to be checked before the static_cast, which does no check of its own.
    if (action.id != logic::custom_action_action)
        return;
    const NamedProperties& record = static_cast<const CustomAction&>(action).properties;
    if (record.name != "enable_goods")
        return;
    std::string group;
    std::string goods;
    bool enable = false;
    // All three values are required; if one cannot be read, enabled_items stays as it is instead
    // of taking the default false.
    if (record.get_value("group_name", group) && record.get_value("item_name", goods) &&
        record.get_value("enable", enable))
        set_enabled(group, goods, enable);
}

std::string GoodsSceneObject::selected_item(const std::string& group) const
{
    const auto found = selected_items.find(group);
    return found == selected_items.end() ? std::string() : found->second;
}

bool GoodsSceneObject::contains(const std::string& group, const std::string& goods) const
{
    return set_contains(owned_items, group, goods);
}

// Position of the item in its group's list: in "a", "b", "c", the item "b" gives 1. The result 0
// means the first item, but also an unknown group or item, so a caller that must tell these apart
// needs find_item().
unsigned GoodsSceneObject::index_of(const std::string& group, const std::string& goods) const
{
    const auto found = groups().find(group);
    if (found == groups().end())
        return 0;
    const std::vector<std::string>& names = found->second->item_names;
    const auto at = std::find(names.begin(), names.end(), goods);
    return at == names.end() ? 0u : static_cast<unsigned>(at - names.begin());
}

// Applies the improved skills once, on the change from not owned to owned. Unknown goods and goods
// already owned return early, so a repeated call does not raise the hero's skills again.
void GoodsSceneObject::add_owned(const std::string& group, const std::string& goods)
{
    const GoodsPtr record = find_item(group, goods);
    if (!record || contains(group, goods))
        return;
    // With no hero view the skills are skipped, yet the item is still recorded as owned.
    if (HeroView* hero = hero_view(scene()))
        for (const auto& [skill, change] : record->improved_skills)
            hero->change_param(skill, change.value, change.max_value);
    owned_items[group].insert(goods);
}

void GoodsSceneObject::remove_owned(const std::string& group, const std::string& goods)
{
    const GoodsPtr record = find_item(group, goods);
    if (!record || !contains(group, goods))
        return;
    // Negates both halves of the pair: a change added as value 2 and maximum 1 is taken back as -2
    // and -1.
    if (HeroView* hero = hero_view(scene()))
        for (const auto& [skill, change] : record->improved_skills)
            hero->change_param(skill, -change.value, -change.max_value);
    // The qualification is needed: inside the class the plain name finds the member set_enabled,
    // which works on enabled_items and takes no set map.
    sun_vale::set_enabled(owned_items, group, goods, false);
}

// Changes the saved enabled_items only; the record's own enabled flag comes from the properties
// and is not touched.
void GoodsSceneObject::set_enabled(const std::string& group, const std::string& goods, bool enable)
{
    sun_vale::set_enabled(enabled_items, group, goods, enable);
}

void GoodsSceneObject::write(orvel::io::OStream& stream) const
{
    // read() depends on this order: owned, enabled, selected. Moving a part would make existing
    // saves unreadable.
    write_catalogue_header(stream, io_version);
    write_set_map(stream, owned_items);
    write_set_map(stream, enabled_items);
    write_name_map(stream, selected_items);
}

void GoodsSceneObject::read(orvel::io::IStream& stream)
{
    // Version 0 blocks hold only the owned set, version 1 adds the enabled set and version 2 the
    // selections; what a block lacks is left unchanged. The hero is not touched here, since the
    // sets are filled without add_owned.
    const std::int32_t version = read_catalogue_header(stream, io_version);
    read_set_map(stream, owned_items);
    if (version >= 1)
        read_set_map(stream, enabled_items);
    if (version >= 2)
        read_name_map(stream, selected_items);
}

// Tells whether at least needed of the ids are owned in the group, where 0 asks for all of them.
// With ids "a", "b", "c", needed 2 and "a" and "c" owned, the count goes 2, 1, 0 and the answer is
// true at "c".
bool has_owned_items(const StringSetMap& owned_items, const std::string& group,
                     const std::vector<std::string>& ids, unsigned needed)
{
    if (needed == 0)
        needed = static_cast<unsigned>(ids.size());
    // A repeated id counts each time it is listed. An empty list never enters the loop and gives
    // false, also when needed is 0, and so does a needed larger than the list.
    for (const std::string& id : ids) {
        if (set_contains(owned_items, group, id)) {
            --needed;
            if (needed == 0)
                return true;
        }
    }
    return false;
}

bool has_owned_items(const GoodsSceneObject& catalogue, const std::string& group,
                     const std::vector<std::string>& ids, unsigned needed)
{
    return has_owned_items(catalogue.owned_items, group, ids, needed);
}

} // namespace orvel::kiln_game::sun_vale
