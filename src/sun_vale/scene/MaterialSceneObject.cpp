/*
 * Makes a scene object react to the pointer with action lists set in its properties. Activation
 * binds three lists, for click, over and leave; the pointer handlers run them through the scene,
 * and a click is also announced on the dispatcher. The hovered flag pairs each over with a leave:
 * it is saved with the object, and both on_ready and deactivate settle a hover still open. An
 * optional input image, looked up in on_ready, replaces the visible picture for hit tests.
 */
#include "sun_vale/scene/MaterialSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/BaseScene.h"
#include "game/gui/common/ImageUtils.h"
#include "game/logic/ActionScene.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<MaterialSceneObject, 2>
    material_scene_object_registration("class orvel::kiln_game::sun_vale::MaterialSceneObject");

const logic::ActionId click_material_object_action("click_material_object");

} // namespace

MaterialSceneObject::MaterialSceneObject() = default;

MaterialSceneObject::MaterialSceneObject(const std::string& name) : RenderableSceneObject(name) {}

MaterialSceneObject::~MaterialSceneObject() = default;

void MaterialSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    RenderableSceneObject::write(stream);
    stream.write_bool(cursor_saved_);
    // The string is present only when the flag before it is true; read has to test the same flag
    // or everything after it shifts.
    if (cursor_saved_)
        stream.write_string(cursor_);
    stream.write_bool(hovered_);
}

void MaterialSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    RenderableSceneObject::read(stream);
    stream.read_bool(cursor_saved_);
    if (cursor_saved_)
        stream.read_string(cursor_);
    stream.read_bool(hovered_);
}

void MaterialSceneObject::activate()
{
    RenderableSceneObject::activate();
    // A cursor restored by read takes precedence over the property.
    if (!cursor_saved_)
        cursor_ = properties()->value("cursor", std::string("normal"));
    const std::string manager = scene() ? scene()->name() : std::string();
    const std::string base = property_path();
    struct List
    {
        // List holds references, so although the loop copies each entry, the assignments still
        // reach the object's own members.
        const char* suffix;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder>& holder;
        ActionVector& actions;
    };
    for (List list : {List{"/on_click_actions", click_properties_, click_actions_},
                      List{"/on_over_actions", over_properties_, over_actions_},
                      List{"/on_leave_actions", leave_properties_, leave_actions_}}) {
        const std::string path = base + list.suffix;
        list.holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager);
        // The listener outlives this loop iteration, so it captures a pointer to the member vector
        // and copies of the strings, not the local entry. The pointer is valid only as long as
        // this object; deactivate releases the holders.
        ActionVector* target = &list.actions;
        list.holder->value("actions", std::string(),
                           orvel::properties::make_property_value_updater<const std::string&>(
                               [target, path, manager](const std::string& text) {
                                   read_action_list(text, path, manager, *target);
                               }));
    }
}

void MaterialSceneObject::deactivate()
{
    // Done before the base class deactivates, while the object is still active, because the leave
    // actions need its scene to run.
    leave_if_hovered();
    RenderableSceneObject::deactivate();
    click_properties_.reset();
    over_properties_.reset();
    leave_properties_.reset();
}

void MaterialSceneObject::on_ready()
{
    rebuild_renderable();
    // A hover flag loaded from a save says nothing about where the pointer is now, so it is closed
    // with the leave actions; a later on_over starts a new one.
    leave_if_hovered();
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    // An object named "lamp" looks for "inputs/lamp_input"; without scene resources the image
    // stays empty and inside falls back to the picture.
    input_image_ = resources ? resources->image("inputs/" + name() + "_input") : boost::shared_ptr<Kiln::Image>();
    if (input_image_ && properties()) {
        input_offset_ = properties()->value<orvel::math::Vector2<int>>(
            "input_offset", input_offset_,
            orvel::properties::make_property_value_updater<orvel::math::Vector2<int>>(
                [this](const orvel::math::Vector2<int>& offset) { input_offset_ = offset; }));
    }
}

void MaterialSceneObject::leave_if_hovered()
{
    if (!hovered_)
        return;
    // Cleared before the actions run, so a nested call during them finds no hover and does not run
    // the list twice.
    hovered_ = false;
    run_actions(leave_actions_);
}

void MaterialSceneObject::on_over()
{
    hovered_ = true;
    run_actions(over_actions_);
}

void MaterialSceneObject::on_leave()
{
    hovered_ = false;
    run_actions(leave_actions_);
}

void MaterialSceneObject::on_click(const orvel::math::Point2<int>& /*point*/)
{
    // The object's own list runs before the click is announced, so listeners on the dispatcher see
    // the scene after those actions were dispatched.
    run_actions(click_actions_);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(logic::ObjectAction(click_material_object_action, scene()->find_object(this)));
}

void MaterialSceneObject::on_release(const orvel::math::Point2<int>& /*point*/) {}

bool MaterialSceneObject::inside(const orvel::math::Point2<int>& point) const
{
    // The input image decides alone: where it is transparent the object is not hit, even if the
    // picture is opaque there. At position (200, 100) with offset (5, -3) its corner is (205, 97),
    // so the point (210, 100) tests pixel (5, 3).
    if (input_image_) {
        const int left = position().x + input_offset_.x;
        const int top = position().y + input_offset_.y;
        const int x = point.x - left;
        const int y = point.y - top;
        if (x < 0 || y < 0 || x >= input_image_->GetWidth() || y >= input_image_->GetHeight())
            return false;
        return is_opaque_at(input_image_.get(), {x, y});
    }
    const auto& picture = renderable();
    return picture && picture->inside(point);
}

void MaterialSceneObject::run_actions(const ActionVector& actions)
{
    if (actions.empty())
        return;
    // The cast gives null for a missing scene as well as for one that is not an ActionScene; in
    // both cases the actions are skipped.
    if (auto* action_scene = dynamic_cast<ActionScene*>(scene()))
        dispatch_custom_actions(actions, action_scene);
}

} // namespace orvel::kiln_game::sun_vale
