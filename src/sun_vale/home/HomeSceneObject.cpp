/*
 * Draws the hero's house at the level it has been upgraded to and redraws it when an upgrade is
 * announced. Activation subscribes to "home_upgrade" and the handler asks for a new renderable.
 * The level is read from the scene's table each time a picture is made and is not stored here, so
 * the table must hold the new level before the handler runs. Two free functions stand apart from
 * the object: one builds the tooltip for a home function that is not open yet, the other sends the
 * action that pops a modal state.
 */
#include "sun_vale/home/HomeSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/StaticText.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectTable.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<HomeSceneObject, 2>
    home_registration("class orvel::kiln_game::sun_vale::HomeSceneObject");

const logic::ActionId home_upgrade_id("home_upgrade");
const logic::ActionId home_pop_modal_state_id("pop_modal_state");

} // namespace

HomeSceneObject::HomeSceneObject() = default;

HomeSceneObject::HomeSceneObject(const std::string& name) : BuildingSceneObject(name) {}

HomeSceneObject::~HomeSceneObject()
{
    // The registered handler captures a bare this pointer, so the registrator is dropped before
    // the rest of the object is torn down.
    registrator.reset();
}

void HomeSceneObject::write(orvel::io::OStream& stream) const
{
    // The read method takes the version and the base block in this same order; a change here needs
    // its match there, or the base block is parsed from the wrong offset.
    stream.write_raw32(std::int32_t{0});
    BuildingSceneObject::write(stream);
}

void HomeSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BuildingSceneObject::read(stream);
}

void HomeSceneObject::activate()
{
    BuildingSceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator->register_action(home_upgrade_id,
                                     [this](const logic::BaseAction& action) { on_home_upgrade(action); });
    }
}

void HomeSceneObject::deactivate()
{
    BuildingSceneObject::deactivate();
    registrator.reset();
}

void HomeSceneObject::on_home_upgrade(const logic::BaseAction& action)
{
    // The method is public and can be called with another action, so the id is checked here as
    // well.
    if (action.id == home_upgrade_id)
        rebuild_renderable();
}

boost::shared_ptr<SceneObjectRenderableInterface> HomeSceneObject::create_renderable()
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    // A scene of another kind, or a table without an upgrade object, counts as level 0.
    const std::int32_t level =
        table && table->home_upgrade ? to_sv_home_upgrade(table->home_upgrade)->level : std::int32_t{0};
    if (level == 0)
        return BuildingSceneObject::create_renderable();
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    if (!resources)
        return {};
    // The lock state is not consulted: an upgraded house is drawn upgraded.
    const std::string resource = "home_upgrades/" + name() + "_" + std::to_string(level + 1);
    // Level 1 looks for "home_upgrades/<name>_2" and level 2 for the same name ending in "_3". A
    // still image wins over an animation of the same name.
    if (const boost::shared_ptr<Kiln::Image> image = resources->image(resource))
        return boost::make_shared<ImageSceneObjectRenderable>(image);
    if (const auto animation = resources->animation(resource)) {
        auto building = boost::make_shared<A3dBuildingRenderable>(animation);
        // The animation only supplies a pose: it is scaled like the building, neither playing nor
        // finishing, and set to time 0.
        building->render().set_scale(scale);
        building->playing = false;
        building->finishing = false;
        building->render().set_time(0);
        return building;
    }
    // An upgraded house with no picture under that name gets an empty pointer, not the plain
    // building.
    return {};
}

// Both property holders use one path but different managers: the common one names the frame image,
// the language one the text colour and font. Without game resources the frame and font stay null,
// and without a skin the text is empty; the tooltip is returned all the same.
boost::shared_ptr<orvel::kiln::Tooltip> make_disabled_function_tooltip(const std::string& function_name,
                                                                       const logic::BaseScene& scene)
{
    const std::string path = "root/common/tooltips/common_tooltip";
    orvel::kiln::KilnPropertyHolder design(path, "common_property_manager_id");
    orvel::kiln::KilnPropertyHolder language(path, "lang_property_manager_id");
    const boost::shared_ptr<GameResources> resources = game_resources(scene);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(path, "common_property_manager_id");
    boost::shared_ptr<Kiln::Image> frame;
    if (resources)
        resources->get_image(frame, design.value("frame_image", std::string()));
    tooltip->set_frame_image(frame);
    auto content = boost::make_shared<orvel::kiln::StaticText>(std::string());
    content->set_dimensions({512, 0});
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    content->set_text(skin ? skin->text("root/common/@disabled_home_function_" + function_name) : std::wstring());
    content->set_color(language.value<Kiln::Color>("color", Kiln::Color(255, 255, 255, 255)));
    boost::shared_ptr<Kiln::Font> font;
    if (resources)
        resources->get_font(font, language.value("font", std::string()));
    content->set_font(font);
    // The height starts at 0 and is settled here, so the text and the font must both be set before
    // this call.
    content->fit_to_text();
    tooltip->set_content(content);
    return tooltip;
}

void dispatch_pop_modal_state(logic::ActionDispatcher& dispatcher)
{
    dispatcher.dispatch(logic::BaseAction(home_pop_modal_state_id));
}

} // namespace orvel::kiln_game::sun_vale
