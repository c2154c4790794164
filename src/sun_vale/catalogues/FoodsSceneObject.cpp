/*
 * Binds a scene's food records to their properties while the scene object is active, and saves
 * which food was last selected in each group. Activation opens the catalogue at the scene's path
 * and has bind_food connect each record; deactivation closes it. The selections are separate from
 * the catalogue, so closing it does not clear them.
 */
#include "sun_vale/catalogues/FoodsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<FoodsSceneObject, 2>
    foods_scene_object_registration("class orvel::kiln_game::sun_vale::FoodsSceneObject");

void bind_food(const FoodsSceneObject::FoodPtr& record, const FoodsSceneObject::GroupData& /*group*/)
{
    // The bindings write straight into the record's fields, so the record owns both the holder and
    // the storage behind it.
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_float(holder, "price", record->price);
    bind_float(holder, "time", record->time);
    bind_float(holder, "morale", record->morale);
    bind_bool(holder, "food", record->food);
    bind_string(holder, "bonus_name", record->bonus_name);
    listen_record_list(holder, "skills", record,
                       [](FoodsSceneObject::FoodDataProp& food, const std::string& text) {
                           // Read once per delivery: a skill's "value" edit alone waits for the
                           // next "skills" delivery.
                           read_listed_values(text, holder_path(*food.holder) + "/skills",
                                              food.holder->manager_id(), food.skills);
                       });
    offer_skills_picker(holder, "skills", false, true);
}

} // namespace

FoodsSceneObject::~FoodsSceneObject() = default;

void FoodsSceneObject::activate()
{
    SceneObject::activate();
    // Without a scene the name is empty, and the catalogue is still opened, at the path foods_path
    // makes of that.
    const std::string scene_name = scene() ? scene()->name() : std::string();
    catalogue_.open(foods_path(scene_name), scene_name);
    catalogue_.listen_groups("foods", &bind_food);
}

void FoodsSceneObject::deactivate()
{
    SceneObject::deactivate();
    catalogue_.close();
}

std::string FoodsSceneObject::selected_item(const std::string& group) const
{
    // Uses find rather than operator[], which would add an empty entry that write() would then
    // save.
    const auto found = selected_items.find(group);
    return found == selected_items.end() ? std::string() : found->second;
}

void FoodsSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_name_map(stream, selected_items);
}

void FoodsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    // A version 0 block ends after its header, so selected_items keeps what it held.
    if (version >= 1)
        read_name_map(stream, selected_items);
}

} // namespace orvel::kiln_game::sun_vale
