/*
 * Carries altar visits through the scene's custom actions and handles the altar's picture and
 * saved fields. request_altar_visit sends the move as named text values, activate_altar registers
 * the callback that receives custom actions, and AltarMoveRequest::parse turns such an action back
 * into a building and a flag. The functions keep no state: the point, the registrator and the
 * saved fields belong to the caller.
 */
#include "sun_vale/home/AltarParts.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/A3dAlphaSceneObjectRenderable.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId altar_parts_custom_action_id("custom_action");

} // namespace

void activate_altar(RenderableSceneObject& altar, std::string& subject_point,
                    boost::shared_ptr<logic::PacketActionRegistrator>& registrator,
                    const boost::function<void(const logic::BaseAction&)>& on_custom_action)
{
    // The point is set at once from the returned value and later through the captured pointer. An
    // altar without properties keeps the point it had.
    if (const auto& holder = altar.properties())
        subject_point = holder->value("subject_point", "",
                                      orvel::properties::make_property_value_updater<std::string>(
                                          [point = &subject_point](const std::string& text) { *point = text; }));
    // The old registrator is dropped before the dispatcher is looked up, so a second activation
    // does not keep the earlier one even when no dispatcher is found.
    registrator.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(altar)) {
        registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator->register_action(altar_parts_custom_action_id, on_custom_action);
    }
}

boost::shared_ptr<orvel::kiln::a3d::Animation> altar_animation(const RenderableSceneObject& altar,
                                                               bool complete)
{
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(altar);
    if (!resources)
        return {};
    // A completed altar named "altar" gets "animations/altar/altar-complete".
    return resources->animation("animations/" + altar.name() +
                                (complete ? "/altar-complete" : "/altar-normal"));
}

void request_altar_visit(RenderableSceneObject& altar)
{
    auto move = boost::make_shared<NamedProperties>("move_hero_to_building");
    move->set_value("building_name", altar.name());
    // The flag travels as text, and parse takes nothing but the exact "true" as yes.
    move->set_value("instantly", "false");
    dispatch_custom_actions(ActionVector{move}, dynamic_cast<Scene*>(altar.scene()));
}

void leave_altar_fading_copy(RenderableSceneObject& altar,
                             const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation)
{
    auto copy = boost::make_shared<A3dAlphaSceneObjectRenderable>(animation);
    copy->fader().speed = 0.3f;
    // The altar's renderable decides the depth while there is one, otherwise the altar object
    // does.
    copy->set_deep_level(altar.renderable() ? altar.renderable()->deep_level() : altar.deep_level());
    copy->set_position(altar.position());
    if (logic::BaseScene* town = altar.scene())
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
            dispatcher->dispatch(AddRenderableEvent(copy, 0, 0));
}

bool AltarMoveRequest::parse(const logic::BaseAction& action)
{
    // This check must come first: the id is what justifies the unchecked cast to CustomAction
    // below.
    if (action.id != altar_parts_custom_action_id)
        return false;
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    if (custom.name != "move_hero_to_building")
        return false;
    std::string instantly_text;
    // The building may already be filled in when "instantly" turns out to be absent, so the
    // members count only after parse returns true.
    if (!custom.get_value("building_name", building) || !custom.get_value("instantly", instantly_text))
        return false;
    instantly = instantly_text == "true";
    return true;
}

// Every field is written whatever the version, so the block around them must carry at least
// all_fields for read to take them all back. The order is the saved format and has to match read.
void AltarSavedFields::write(orvel::io::OStream& stream) const
{
    stream.write_string(target_point);
    stream.write_bool(complete);
    stream.write_float(reserved_value_1);
    stream.write_float(reserved_value_2);
    stream.write_bool(reserved_flag_1);
    stream.write_bool(reserved_flag_2);
}

void AltarSavedFields::read(orvel::io::IStream& stream, std::int32_t version)
{
    stream.read_string(target_point);
    // Reading a field that an older block lacks would consume the bytes that follow it. A version
    // 1 block gives the target point and the visit state and leaves the reserved members as they
    // were.
    if (version >= 1)
        stream.read_bool(complete);
    if (version >= 2) {
        stream.read_float(reserved_value_1);
        stream.read_float(reserved_value_2);
        stream.read_bool(reserved_flag_1);
        stream.read_bool(reserved_flag_2);
    }
}

} // namespace orvel::kiln_game::sun_vale
