#include "sun_vale/home/AltarSceneObject.h"
#include "sun_vale/home/AltarTooltip.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/A3dAlphaSceneObjectRenderable.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<AltarSceneObject, 2>
    altar_registration("class orvel::kiln_game::sun_vale::AltarSceneObject");

const logic::ActionId altar_custom_action_id("custom_action");

} // namespace

struct AltarSceneObject::Impl
{
    explicit Impl(AltarSceneObject& altar) : owner(&altar) {}

    boost::shared_ptr<orvel::kiln::a3d::Animation> animation() const
    {
        const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*owner);
        if (!resources)
            return {};
        return resources->animation(std::string("animations/altar/") + (complete ? "altar-complete" : "altar-normal"));
    }

    gui::WayWalkController* walker() const
    {
        auto* town = dynamic_cast<Scene*>(owner->scene());
        return town && town->hero ? &town->hero->subject_walker() : nullptr;
    }

    void on_move(const logic::BaseAction& action)
    {
        if (action.id != altar_custom_action_id)
            return;
        const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
        if (custom.name != "move_hero_to_building")
            return;
        std::string building;
        std::string instantly;
        if (!custom.get_value("building_name", building) || !custom.get_value("instantly", instantly))
            return;
        if (building != owner->name()) {
            target_point.clear();
            return;
        }
        target_point = subject_point;
        if (target_point.empty())
            return;
        if (gui::WayWalkController* walk = walker())
            walk->go_to_point(target_point, instantly == "true");
    }

    void hide_tooltip()
    {
        if (!tooltip)
            return;
        tooltip->detach();
        tooltip.reset();
    }

    void show_tooltip()
    {
        hide_tooltip();
        tooltip = show_altar_tooltip(*owner);
    }

    AltarSceneObject* owner;
    boost::function<void()> visit_callback;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    std::string subject_point;
    std::string target_point;
    bool complete = false;
    bool reserved_flag_1 = false;
    bool reserved_flag_2 = false;
    float reserved_value_1 = 1.0f;
    float reserved_value_2 = 0.2f;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;
};

AltarSceneObject::AltarSceneObject() : MaterialSceneObject("altar"), impl_(std::make_unique<Impl>(*this)) {}

AltarSceneObject::~AltarSceneObject()
{
    impl_->hide_tooltip();
    impl_->registrator.reset();
}

void AltarSceneObject::set_visit_callback(const boost::function<void()>& callback)
{
    impl_->visit_callback = callback;
}

const std::string& AltarSceneObject::target_point() const
{
    return impl_->target_point;
}

bool AltarSceneObject::complete() const
{
    return impl_->complete;
}

bool AltarSceneObject::tooltip_shown() const
{
    return static_cast<bool>(impl_->tooltip);
}

boost::shared_ptr<SceneObjectRenderableInterface> AltarSceneObject::create_renderable()
{
    return boost::make_shared<A3dSceneObjectRenderable>(impl_->animation());
}

void AltarSceneObject::activate()
{
    MaterialSceneObject::activate();
    if (const auto& holder = properties())
        impl_->subject_point = holder->value(
            "subject_point", "",
            orvel::properties::make_property_value_updater<std::string>(
                [impl = impl_.get()](const std::string& text) { impl->subject_point = text; }));
    impl_->registrator.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        impl_->registrator->register_action(
            altar_custom_action_id, [impl = impl_.get()](const logic::BaseAction& action) { impl->on_move(action); });
    }
}

void AltarSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    impl_->registrator.reset();
    impl_->hide_tooltip();
}

void AltarSceneObject::on_update(float seconds)
{
    MaterialSceneObject::on_update(seconds);
    if (impl_->target_point.empty())
        return;
    gui::WayWalkController* walk = impl_->walker();
    if (!walk || walk->current_point() != impl_->target_point)
        return;
    impl_->target_point.clear();
    if (!impl_->visit_callback)
        return;
    impl_->complete = true;
    rebuild_renderable();
    // A copy: the callback may replace the altar's callback or drop the altar.
    const boost::function<void()> callback = impl_->visit_callback;
    callback();
}

void AltarSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    auto move = boost::make_shared<NamedProperties>("move_hero_to_building");
    move->set_value("building_name", name());
    move->set_value("instantly", "false");
    dispatch_custom_actions(ActionVector{move}, dynamic_cast<Scene*>(scene()));
}

void AltarSceneObject::on_over()
{
    MaterialSceneObject::on_over();
    impl_->show_tooltip();
}

void AltarSceneObject::on_leave()
{
    MaterialSceneObject::on_leave();
    impl_->hide_tooltip();
}

void AltarSceneObject::create_fading_copy()
{
    auto copy = boost::make_shared<A3dAlphaSceneObjectRenderable>(impl_->animation());
    copy->fader().speed = 0.3f;
    copy->set_deep_level(renderable() ? renderable()->deep_level() : deep_level());
    copy->set_position(position());
    if (logic::BaseScene* town = scene())
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
            dispatcher->dispatch(AddRenderableEvent(copy, 0, 0));
}

void AltarSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    MaterialSceneObject::write(stream);
    stream.write_string(impl_->target_point);
    stream.write_bool(impl_->complete);
    stream.write_float(impl_->reserved_value_1);
    stream.write_float(impl_->reserved_value_2);
    stream.write_bool(impl_->reserved_flag_1);
    stream.write_bool(impl_->reserved_flag_2);
}

void AltarSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    MaterialSceneObject::read(stream);
    stream.read_string(impl_->target_point);
    if (version >= 1)
        stream.read_bool(impl_->complete);
    if (version >= 2) {
        stream.read_float(impl_->reserved_value_1);
        stream.read_float(impl_->reserved_value_2);
        stream.read_bool(impl_->reserved_flag_1);
        stream.read_bool(impl_->reserved_flag_2);
    }
}

} // namespace orvel::kiln_game::sun_vale
