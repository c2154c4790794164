#include "sun_vale/home/AltarSceneObject.h"
#include "sun_vale/home/AltarParts.h"
#include "sun_vale/home/AltarTooltip.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<AltarSceneObject, 2>
    altar_registration("class orvel::kiln_game::sun_vale::AltarSceneObject");

} // namespace

struct AltarSceneObject::Impl
{
    explicit Impl(AltarSceneObject& altar) : owner(&altar) {}

    gui::WayWalkController* walker() const
    {
        auto* town = dynamic_cast<Scene*>(owner->scene());
        return town && town->hero ? &town->hero->subject_walker() : nullptr;
    }

    void on_move(const logic::BaseAction& action)
    {
        AltarMoveRequest request;
        if (!request.parse(action))
            return;
        if (request.building != owner->name()) {
            saved.target_point.clear();
            return;
        }
        saved.target_point = subject_point;
        if (saved.target_point.empty())
            return;
        if (gui::WayWalkController* walk = walker())
            walk->go_to_point(saved.target_point, request.instantly);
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
    AltarSavedFields saved;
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
    return impl_->saved.target_point;
}

bool AltarSceneObject::complete() const
{
    return impl_->saved.complete;
}

bool AltarSceneObject::tooltip_shown() const
{
    return static_cast<bool>(impl_->tooltip);
}

boost::shared_ptr<SceneObjectRenderableInterface> AltarSceneObject::create_renderable()
{
    return boost::make_shared<A3dSceneObjectRenderable>(altar_animation(*this, impl_->saved.complete));
}

void AltarSceneObject::activate()
{
    MaterialSceneObject::activate();
    activate_altar(*this, impl_->subject_point, impl_->registrator,
                   [impl = impl_.get()](const logic::BaseAction& action) { impl->on_move(action); });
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
    if (impl_->saved.target_point.empty())
        return;
    gui::WayWalkController* walk = impl_->walker();
    if (!walk || walk->current_point() != impl_->saved.target_point)
        return;
    impl_->saved.target_point.clear();
    if (!impl_->visit_callback)
        return;
    impl_->saved.complete = true;
    rebuild_renderable();
    // A copy: the callback may replace the altar's callback or drop the altar.
    const boost::function<void()> callback = impl_->visit_callback;
    callback();
}

void AltarSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    request_altar_visit(*this);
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
    leave_altar_fading_copy(*this, altar_animation(*this, impl_->saved.complete));
}

void AltarSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    MaterialSceneObject::write(stream);
    impl_->saved.write(stream);
}

void AltarSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    MaterialSceneObject::read(stream);
    impl_->saved.read(stream, version);
}

} // namespace orvel::kiln_game::sun_vale
