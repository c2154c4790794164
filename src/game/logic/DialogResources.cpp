/*
 * Looks up a dialog's images, animations and fonts, with the common flag choosing between the
 * scene's resources object and the GameResources reached through it. The results go into the
 * caller's pointer, which is emptied first, so a failed lookup cannot leave an earlier resource
 * behind. Only a weak reference to the resources object is kept, and write() and read() save and
 * restore it.
 */
#include "game/logic/DialogResources.h"

#include "game/gui/resources/GameResources.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

namespace orvel::kiln_game::sun_vale {

namespace {

constexpr std::int32_t dialog_resources_block_version = 0;

const logic::GameClassRegistration<DialogResources, 2>
    dialog_resources_registration("class orvel::kiln_game::sun_vale::DialogResources");

} // namespace

DialogResources::DialogResources(const boost::weak_ptr<SceneResourcesObject>& scene_resources)
    : scene_resources_(scene_resources)
{
}

void DialogResources::write(orvel::io::OStream& stream) const
{
    if (stream.good())
        stream.write_raw32(dialog_resources_block_version);
    // The reference is written only if the version went through. An expired resources object is
    // stored as null.
    if (stream.good())
        orvel::io::write_shared_ptr(stream, scene_resources_.lock());
}

void DialogResources::read(orvel::io::IStream& stream)
{
    if (!stream.good())
        return;
    std::int32_t version = 0;
    stream.read_raw32(version);
    // If the version cannot be read, the function leaves early and the reference held before stays
    // as it was.
    if (!stream.good())
        return;
    boost::shared_ptr<SceneResourcesObject> resources;
    orvel::io::read_shared_ptr(stream, resources);
    scene_resources_ = resources;
}

boost::shared_ptr<GameResources> DialogResources::common_resources() const
{
    // The local strong reference keeps the resources object alive while the game resources are
    // fetched from it.
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources_.lock();
    return resources ? object_game_resources(*resources) : boost::shared_ptr<GameResources>();
}

void DialogResources::image(boost::shared_ptr<Kiln::Image>& image, const std::string& name, bool common)
{
    // Clearing comes before the owner is looked up, so the caller gets an empty pointer when that
    // owner is gone.
    image.reset();
    if (common) {
        if (const boost::shared_ptr<GameResources> resources = common_resources())
            resources->get_image(image, name);
    } else if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources_.lock()) {
        image = resources->image(name);
    }
}

void DialogResources::animation(boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
                                const std::string& name, bool common)
{
    animation.reset();
    if (common) {
        // The pointer declared in the condition holds the game resources for the length of the
        // call.
        if (const boost::shared_ptr<GameResources> resources = common_resources())
            resources->get_animation(animation, name);
    } else if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources_.lock()) {
        animation = resources->animation(name);
    }
}

void DialogResources::font(boost::shared_ptr<Kiln::Font>& font, const std::string& name, bool common)
{
    font.reset();
    // A scene's folder holds no fonts of the dialogs.
    if (!common)
        return;
    if (const boost::shared_ptr<GameResources> resources = common_resources())
        resources->get_font(font, name);
}

void DialogResources::release_resource(const std::string&, bool) {}

} // namespace orvel::kiln_game::sun_vale
