/*
 * Binds the pet records of a scene, tracks which pets the hero owns and holds the shop keeper's
 * picture. Activation opens the catalogue and hands it bind_pet, which ties each record's fields
 * and skill lists to its properties; the picture follows in on_ready. Ownership is kept by group
 * and name apart from the records, so it outlasts deactivation. Giving, removing and listing pets
 * therefore check for both a record and an ownership entry.
 */
#include "sun_vale/catalogues/PetsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueState.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/ScenePaths.h"

#include <set>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<PetsSceneObject, 2>
    pets_scene_object_registration("class orvel::kiln_game::sun_vale::PetsSceneObject");

void bind_pet(const PetsSceneObject::PetPtr& record, const PetsSceneObject::GroupData& /*group*/)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_string(holder, "sub_group", record->sub_group);
    bind_float(holder, "price", record->price);
    bind_float(holder, "morale", record->morale);
    // Captured by value below, because the listeners can run on a later change, when this
    // function's locals are gone.
    const std::string path = holder_path(holder);
    listen_record_list(holder, "skills", record,
                       [path](PetsSceneObject::PetDataProp& pet, const std::string& text) {
                           read_listed_values(text, path + "/skills", pet.holder->manager_id(), pet.skills);
                       });
    listen_record_list(
        holder, "skills_sleep", record, [path](PetsSceneObject::PetDataProp& pet, const std::string& text) {
            read_listed_values(text, path + "/skills_sleep", pet.holder->manager_id(), pet.skills_sleep);
        });
    offer_skills_picker(holder, "skills", false, true);
    offer_skills_picker(holder, "skills_sleep", false, true);
}

} // namespace

PetsSceneObject::~PetsSceneObject() = default;

void PetsSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    catalogue_.open(pets_path(scene_name), scene_name);
    catalogue_.listen_groups("pets", &bind_pet);
    // Bound on the catalogue's own holder, not on a group or a pet, so one value serves the whole
    // scene.
    if (catalogue_.holder)
        bind_float(*catalogue_.holder, "morale_bonus", morale_bonus_);
}

void PetsSceneObject::deactivate()
{
    SceneObject::deactivate();
    keeper_image_.release();
    catalogue_.close();
}

void PetsSceneObject::on_ready()
{
    const logic::BaseScene* town = scene();
    // The picture's folder is built from the scene's name, so without a scene none is made.
    if (!town)
        return;
    // The pictures lie in the level's folder, which only the scene's
    // resources serve: the game's resources would answer every piece with
    // nothing and leave the shop's zoom blank.
    SceneResourcesImageLoader loader(object_scene_resources(*this));
    // For a scene named "town" the folder is the data folder plus
    // "/game/levels/town/character/zooshop". The loader is a local object and serves this call
    // only.
    keeper_image_.create(data_folder() + "/game/levels/" + town->name() + "/character/zooshop", "pets",
                         "zooshop", &loader);
}

bool PetsSceneObject::contains(const std::string& group, const std::string& pet) const
{
    return set_contains(owned_pets_, group, pet);
}

void PetsSceneObject::add_pet(const std::string& group, const std::string& pet)
{
    const PetPtr record = find_item(group, pet);
    if (!record || contains(group, pet))
        return;
    // The ownership test above keeps these changes to one round: a second call for an owned pet
    // returns before reaching them. Without a hero view the pet is still entered as owned.
    if (HeroView* hero = hero_view(scene()))
        for (const auto& [param, value] : record->skills)
            hero->change_param(param, value, 0.0f);
    owned_pets_[group].insert(pet);
}

void PetsSceneObject::remove_pet(const std::string& group, const std::string& pet)
{
    if (!find_item(group, pet) || !contains(group, pet))
        return;
    set_enabled(owned_pets_, group, pet, false);
}

void PetsSceneObject::sub_groups(const std::string& group, std::vector<std::string>& out) const
{
    // The set drops repeats and sorts: records with "b", "a", "b" give "a", "b". An unknown group
    // has a count of 0 and so empties out.
    std::set<std::string> values;
    const unsigned count = group_item_count(group);
    for (unsigned i = 0; i < count; ++i)
        if (const PetPtr record = item_at(group, i))
            values.insert(record->sub_group);
    out.assign(values.begin(), values.end());
}

void PetsSceneObject::sub_group_items(const std::string& group, const std::string& sub_group,
                                      std::vector<std::string>& out) const
{
    out.clear();
    const unsigned count = group_item_count(group);
    // The match is exact, so an empty sub_group picks the records that have none set. Names keep
    // the order of the group's list.
    for (unsigned i = 0; i < count; ++i)
        if (const PetPtr record = item_at(group, i); record && record->sub_group == sub_group)
            out.push_back(record->name);
}

void PetsSceneObject::owned_records(std::vector<PetPtr>& out) const
{
    out.clear();
    // Walks the catalogue instead of owned_pets_, which gives list order and leaves out an owned
    // pet that has no record.
    for (const std::string& group : group_names()) {
        const unsigned count = group_item_count(group);
        for (unsigned i = 0; i < count; ++i)
            if (const PetPtr record = item_at(group, i); record && contains(group, record->name))
                out.push_back(record);
    }
}

void PetsSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_set_map(stream, owned_pets_);
    if (stream.good())
        keeper_image_.write(stream);
}

void PetsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    read_set_map(stream, owned_pets_);
    // The order must match write: owned pets, then the picture. A version 0 block ends after the
    // pets, so reading on would take bytes that are not a picture.
    if (version >= 1 && stream.good())
        keeper_image_.read(stream);
}

} // namespace orvel::kiln_game::sun_vale
