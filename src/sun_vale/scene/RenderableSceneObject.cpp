/*
 * Keeps a map picture's position, depth and visibility apart from the picture itself, which exists
 * only between on_ready and deactivate. Activation reads the values from the scene description,
 * and rebuild_renderable later pushes them into the new picture. The setters store the value first
 * and forward it to the picture if there is one, so they work at any moment of the object's life.
 */
#include "sun_vale/scene/RenderableSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/PropertyWndInfoContext.h"
#include "properties/PropertyWndInfoHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/scene/ScenePaths.h"
#include "win/dialogs.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<RenderableSceneObject, 2>
    renderable_scene_object_registration("class orvel::kiln_game::sun_vale::RenderableSceneObject");

// The stand-in for a missing picture in design mode: a red square.
boost::shared_ptr<SceneObjectRenderableInterface> missing_picture_placeholder()
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(100, 100);
    image->ClearBits();
    image->FillRect(Kiln::Rect(0, 0, 100, 100), Kiln::Color(255, 0, 0, 255), 0);
    return boost::make_shared<ImageSceneObjectRenderable>(image);
}

} // namespace

RenderableSceneObject::RenderableSceneObject(const std::string& name) : name_(name) {}

RenderableSceneObject::~RenderableSceneObject() = default;

void RenderableSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{2});
    SceneObject::write(stream);
    stream.write_string(name_);
    stream.write_bool(visible_initialised_);
    stream.write_bool(visible_);
}

void RenderableSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    SceneObject::read(stream);
    stream.read_string(name_);
    // A version 0 block ends after the name and a version 1 block after the first flag; reading
    // further would consume bytes of whatever follows. Fields that are not stored keep the values
    // they had.
    if (version >= 1)
        stream.read_bool(visible_initialised_);
    if (version >= 2)
        stream.read_bool(visible_);
}

std::string RenderableSceneObject::property_path() const
{
    return scene() ? scene_object_path(scene()->name(), name_) : std::string();
}

void RenderableSceneObject::activate()
{
    set_ready_pending(true);
    const std::string manager = scene() ? scene()->name() : std::string();
    properties_ = boost::make_shared<orvel::kiln::RectanglePropertyHolder>(
        property_path(), position_, orvel::math::Dimensions2<int>(50, 50), manager);
    using orvel::properties::make_property_value_updater;
    // The current position is handed in as the default, so a position set from the layout before
    // activation holds when the description has none. The updater brings later property changes
    // back through set_position.
    position_ = properties_->value<orvel::math::Point2<int>>(
        "position", position_,
        make_property_value_updater<orvel::math::Point2<int>>(
            [this](const orvel::math::Point2<int>& value) { set_position(value); }));
    set_deep_level(properties_->int_value(
        "deep_level", deep_level_,
        make_property_value_updater<int>([this](const int& value) { set_deep_level(value); })));
    // The description decides the visibility at the first activation only. An object hidden during
    // play and saved comes back with visible_initialised_ true and visible_ false, and the
    // description's "visible" is not consulted again.
    if (!visible_initialised_) {
        visible_ = properties_->bool_value(
            "visible", visible_, make_property_value_updater<bool>([this](const bool& value) { set_visible(value); }));
    } else if (renderable_) {
        renderable_->set_visible(visible_);
    }
    visible_initialised_ = true;
}

void RenderableSceneObject::deactivate()
{
    set_ready_pending(false);
    if (renderable_) {
        // The picture was sent out as a shared pointer, so dropping ours alone would not end it
        // for other holders; die() marks it first.
        renderable_->die();
        renderable_.reset();
    }
    properties_.reset();
}

void RenderableSceneObject::on_ready()
{
    rebuild_renderable();
}

void RenderableSceneObject::rebuild_renderable()
{
    // A rebuild may happen while an older picture is still shown, so that one is ended before its
    // pointer is overwritten.
    if (renderable_)
        renderable_->die();
    renderable_ = create_renderable();
    const bool design = orvel::kiln::startup_config::design_mode.get();
    if (!renderable_) {
        // Outside design mode a missing picture ends here quietly: nothing is announced and
        // on_renderable_created is not called.
        if (!design)
            return;
        MessageBoxA(nullptr, ("scene object resource not found: " + name_).c_str(), "Error",
                    MB_OK | MB_ICONWARNING);
        renderable_ = missing_picture_placeholder();
    } else if (design && properties_ && properties_->dimensions() == orvel::math::Dimensions2<int>(50, 50)) {
        // The property window then shows the picture's real size.
        properties_->set_dimensions(renderable_->dimensions());
    }
    renderable_->set_position(position_);
    renderable_->set_deep_level(deep_level_);
    if (auto* table = dynamic_cast<SceneObjectTable*>(scene()))
        table->resort_material(*this);
    renderable_->set_visible(visible_);
    // Sent after position, depth and visibility are set, so a receiver never sees a half-prepared
    // picture.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(renderable_, 0, 0));
    // Runs for the design-mode placeholder too, so an override cannot assume the picture came from
    // the resources.
    on_renderable_created();
}

boost::shared_ptr<SceneObjectRenderableInterface> RenderableSceneObject::create_renderable()
{
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    // Without a resources object the result is empty, which rebuild_renderable treats like a
    // missing picture.
    if (!resources)
        return {};
    if (boost::shared_ptr<Kiln::Image> image = resources->image(name_)) {
        if (orvel::kiln::PropertyWndInfoHolder* info = orvel::kiln::PropertyWndInfoHolder::instance()) {
            if (auto memory = boost::dynamic_pointer_cast<Kiln::MemoryImage>(image))
                info->add(property_path(), boost::make_shared<orvel::kiln::PropertyWndImageInfoContext>(memory), 3);
        }
        return boost::make_shared<ImageSceneObjectRenderable>(image);
    }
    if (auto animation = resources->animation(name_))
        return boost::make_shared<A3dSceneObjectRenderable>(animation);
    return {};
}

void RenderableSceneObject::set_position(const orvel::math::Point2<int>& position)
{
    position_ = position;
    if (renderable_)
        renderable_->set_position(position);
}

void RenderableSceneObject::set_deep_level(std::int32_t level)
{
    deep_level_ = level;
    if (renderable_)
        renderable_->set_deep_level(level);
    // Sorting comes after the new level is stored, since the table is handed the object itself and
    // not the level. Outside a scene the cast gives null and nothing is sorted.
    if (auto* table = dynamic_cast<SceneObjectTable*>(scene()))
        table->resort_material(*this);
}

void RenderableSceneObject::set_visible(bool visible)
{
    visible_ = visible;
    if (renderable_)
        renderable_->set_visible(visible);
}

} // namespace orvel::kiln_game::sun_vale
