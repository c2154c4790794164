/*
 * Makes the building's picture from the scene resources under the object's own name: an image
 * first, then an animation frozen at time 0, otherwise an empty pointer. The constructors switch
 * off the clouds and closes_on_close_screen, and image_ carries the image from one
 * create_renderable call to the next.
 */
#include "ash_hollow/hero/AHBuildingSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyWndInfoContext.h"
#include "properties/PropertyWndInfoHolder.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHBuildingSceneObject, 3>
    ah_building_scene_object_registration("class orvel::kiln_game::ash_hollow::AHBuildingSceneObject");

} // namespace

AHBuildingSceneObject::AHBuildingSceneObject()
{
    // Neither constructor calls the other, so a change to these flags has to be made in both.
    clouds_enabled = false;
    closes_on_close_screen = false;
}

AHBuildingSceneObject::AHBuildingSceneObject(const std::string& name) : BuildingSceneObject(name)
{
    clouds_enabled = false;
    closes_on_close_screen = false;
}

AHBuildingSceneObject::~AHBuildingSceneObject() = default;

boost::shared_ptr<sun_vale::SceneObjectRenderableInterface> AHBuildingSceneObject::create_renderable()
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::object_scene_resources(*this);
    if (!resources)
        return {};
    // The resources hand an image to its first taker only: kept for every
    // later picture (a lock change makes the picture again).
    if (!image_)
        image_ = resources->image(name());
    // While no image has been found, image_ stays empty and each call asks the resources again.
    if (const boost::shared_ptr<Kiln::Image> image = image_) {
        // Affects the property window alone: without an info holder, or with an image of another
        // kind, the picture is returned just the same.
        if (orvel::kiln::PropertyWndInfoHolder* info = orvel::kiln::PropertyWndInfoHolder::instance())
            if (auto memory = boost::dynamic_pointer_cast<Kiln::MemoryImage>(image))
                info->add(property_path(), boost::make_shared<orvel::kiln::PropertyWndImageInfoContext>(memory), 3);
        return boost::make_shared<sun_vale::ImageSceneObjectRenderable>(image);
    }
    // Unlike the image, the animation is not kept here but asked for on each call.
    if (const auto animation = resources->animation(name())) {
        auto building = boost::make_shared<sun_vale::A3dBuildingRenderable>(animation);
        building->render().set_scale(scale);
        building->playing = false;
        building->finishing = false;
        building->render().set_time(0);
        return building;
    }
    return {};
}

} // namespace orvel::kiln_game::ash_hollow
