/*
 * Loads a scene's market items from its properties and keeps a separate count of the units held.
 * Activation opens the catalogue and binds the item records; deactivation closes it and leaves the
 * stock alone. Only the stock is saved, by group and item name, so reading it does not need the
 * records to be loaded.
 */
#include "sun_vale/catalogues/SuperMarketSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SuperMarketSceneObject, 2>
    super_market_scene_object_registration("class orvel::kiln_game::sun_vale::SuperMarketSceneObject");

void bind_super_market_item(const SuperMarketSceneObject::ItemPtr& record,
                            const SuperMarketSceneObject::GroupData& /*group*/)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_float(holder, "price", record->price);
    bind_float(holder, "morale", record->morale);
    bind_float(holder, "time_units", record->time_units);
    bind_float(holder, "magic_units", record->magic_units);
    // The property's default differs from the record's preset.
    record->requiered_furniture_group = "lavka_chudes";
    bind_string(holder, "requiered_furniture_group", record->requiered_furniture_group);
    // Each change replaces the whole set, so removed names disappear and a name listed twice
    // counts once.
    listen_record_list(holder, "furnitures", record,
                       [](SuperMarketSceneObject::ItemDataProp& item, const std::string& text) {
                           std::vector<std::string> names;
                           orvel::split_list(names, text);
                           item.furnitures = std::set<std::string>(names.begin(), names.end());
                       });
    // The picker is offered only when a selecter registry exists. It is given the path and name of
    // the group property, not the group's present value.
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(*registry, holder_path(holder), "furnitures",
                                                    make_furniture_pvs(holder_path(holder),
                                                                       "requiered_furniture_group",
                                                                       holder.manager_id(), true, false));
}

} // namespace

SuperMarketSceneObject::~SuperMarketSceneObject() = default;

void SuperMarketSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Opened before listening, with an empty scene name when the object has no scene.
    catalogue_.open(super_market_path(scene_name), scene_name);
    catalogue_.listen_groups("items", &bind_super_market_item);
}

void SuperMarketSceneObject::deactivate()
{
    SceneObject::deactivate();
    catalogue_.close();
}

std::int32_t SuperMarketSceneObject::stock_count(const std::string& group, const std::string& item) const
{
    // Uses find() on both levels because operator[] would insert entries and cannot be used in a
    // const method.
    const auto found = stock.find(group);
    if (found == stock.end())
        return 0;
    const auto entry = found->second.find(item);
    return entry == found->second.end() ? 0 : entry->second;
}

void SuperMarketSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_count_table(stream, stock);
}

void SuperMarketSceneObject::read(orvel::io::IStream& stream)
{
    // The returned version is not needed: version 0 is the only layout, and the header call
    // rejects newer blocks.
    read_catalogue_header(stream, io_version);
    read_count_table(stream, stock);
}

} // namespace orvel::kiln_game::sun_vale
