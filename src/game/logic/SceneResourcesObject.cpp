/*
 * Ties a ResourcesLoader to the life of a scene object. Joining a scene or being activated builds
 * the loader through load, and the lookups by name and the progress counts are then answered from
 * it. Until a loader is installed they give empty pointers, -1 or 0. The loading thread advances
 * the same loader through load_next, which publishes its progress in stepped_.
 */
#include "game/logic/SceneResourcesObject.h"

#include "game/core/BaseScene.h"
#include "game/gui/resources/ResourcesLoader.h"
#include "game/gui/resources/ResourcesWalkerUseLang.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_sound/Sound.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

constexpr std::int32_t scene_resources_block_version = 0;

// The level's layer placement file is read by the scene builder, not loaded.
const char* const excluded_files = "layer_positions.xml";

const logic::GameClassRegistration<SceneResourcesObject, 2>
    scene_resources_registration("class orvel::kiln_game::sun_vale::SceneResourcesObject");

} // namespace

SceneResourcesObject::SceneResourcesObject() = default;

SceneResourcesObject::~SceneResourcesObject() = default;

void SceneResourcesObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(scene_resources_block_version);
}

void SceneResourcesObject::read(orvel::io::IStream& stream)
{
    // The version has to be read although nothing examines it, so that the stream moves past what
    // write put there.
    std::int32_t version = 0;
    stream.read_raw32(version);
}

void SceneResourcesObject::on_added()
{
    // A loader from an earlier join or from set_loader stays; loading again would replace it and
    // repeat the walk.
    if (!loader_)
        load();
}

void SceneResourcesObject::activate()
{
    if (!loader_)
        load();
}

void SceneResourcesObject::load()
{
    // The level folder comes from the scene's name. Without a scene loader_ stays null, so a later
    // on_added or activate tries again.
    if (!scene())
        return;
    ResourcesWalkerUseLang walker(level_path(scene()->name()), data_folder(), language_data_folder());
    walker.walk("", excluded_files, "*");
    auto loader = boost::make_shared<ResourcesLoader>();
    set_loader(loader);
    loader->build(walker);
}

void SceneResourcesObject::set_loader(const boost::shared_ptr<ResourcesLoader>& loader)
{
    loader_ = loader;
    stepped_ = loader_ ? loader_->step_count() : 0;
}

boost::shared_ptr<Kiln::Image> SceneResourcesObject::image(const std::string& name) const
{
    return loader_ ? loader_->take_image(name) : boost::shared_ptr<Kiln::Image>();
}

boost::shared_ptr<orvel::kiln::a3d::Animation> SceneResourcesObject::animation(const std::string& name) const
{
    return loader_ ? loader_->get_animation(name) : boost::shared_ptr<orvel::kiln::a3d::Animation>();
}

std::int32_t SceneResourcesObject::sound(const std::string& name)
{
    // Checked before the map is touched, so unknown names leave no empty entries in it.
    if (!loader_ || !loader_->find(name))
        return -1;
    // The lowered name is the key, so "Door" and "door" share one held sound and one id. A sound
    // that could not be had leaves its entry empty, and the next call asks the loader again.
    boost::shared_ptr<orvel::kiln::Sound>& held = sounds_[lower_name(name)];
    if (!held)
        held = loader_->get_sound(name);
    return held ? held->id : -1;
}

std::int32_t SceneResourcesObject::total_count() const
{
    return loader_ ? loader_->entry_count() : 0;
}

bool SceneResourcesObject::load_next()
{
    if (!loader_)
        return false;
    const bool more = loader_->step();
    stepped_ = loader_->step_count();
    return more;
}

} // namespace orvel::kiln_game::sun_vale
