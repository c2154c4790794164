/*
 * Connects an altar to the town around it. A click goes out as a visit request, move requests come
 * back through the action registrator to on_move, and the derived kind ends the walk with
 * report_visit. Both the normal picture and the fading copy are chosen by saved_.complete, so a
 * change of that flag needs rebuild_renderable after it. Deactivation and destruction both drop
 * the registrator and the tooltip.
 */
#include "sun_vale/home/BaseAltarSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/AltarTooltip.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

BaseAltarSceneObject::BaseAltarSceneObject(const std::string& name, std::int32_t io_version)
    : MaterialSceneObject(name), io_version_(io_version)
{
}

BaseAltarSceneObject::~BaseAltarSceneObject()
{
    hide_tooltip_();
    registrator_.reset();
}

void BaseAltarSceneObject::set_visit_callback(const boost::function<void()>& callback)
{
    visit_callback_ = callback;
}

HeroSceneObject* BaseAltarSceneObject::town_hero() const
{
    // Null both outside a scene and in a scene that is not a town, so callers need only one test.
    auto* town = dynamic_cast<Scene*>(scene());
    return town ? town->hero.get() : nullptr;
}

boost::shared_ptr<SceneObjectRenderableInterface> BaseAltarSceneObject::create_renderable()
{
    return boost::make_shared<A3dSceneObjectRenderable>(altar_animation(*this, saved_.complete));
}

void BaseAltarSceneObject::activate()
{
    MaterialSceneObject::activate();
    // The handler captures this, so the registrator must not outlive the altar.
    activate_altar(*this, subject_point_, registrator_, [this](const logic::BaseAction& action) {
        AltarMoveRequest request;
        if (request.parse(action))
            on_move(request);
    });
}

void BaseAltarSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    registrator_.reset();
    hide_tooltip_();
}

void BaseAltarSceneObject::report_visit(bool completes)
{
    // Without a callback even a completing visit leaves saved_.complete and the picture as they
    // were.
    if (!visit_callback_)
        return;
    if (completes) {
        // Set before the rebuild, because create_renderable reads it.
        saved_.complete = true;
        rebuild_renderable();
    }
    // A copy: the callback may replace the altar's callback or drop the altar.
    const boost::function<void()> callback = visit_callback_;
    // Must stay last: the altar may be gone when the call returns.
    callback();
}

void BaseAltarSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    request_altar_visit(*this);
}

void BaseAltarSceneObject::hide_tooltip_()
{
    if (!tooltip_)
        return;
    tooltip_->detach();
    tooltip_.reset();
}

void BaseAltarSceneObject::on_over()
{
    MaterialSceneObject::on_over();
    // Two entries without a leave between them would otherwise lose the first tooltip without
    // detaching it.
    hide_tooltip_();
    tooltip_ = show_altar_tooltip(*this);
}

void BaseAltarSceneObject::on_leave()
{
    MaterialSceneObject::on_leave();
    hide_tooltip_();
}

void BaseAltarSceneObject::create_fading_copy()
{
    leave_altar_fading_copy(*this, altar_animation(*this, saved_.complete));
}

void BaseAltarSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version_);
    MaterialSceneObject::write(stream);
    saved_.write(stream);
}

void BaseAltarSceneObject::read_block(orvel::io::IStream& stream, std::int32_t fields_version)
{
    MaterialSceneObject::read(stream);
    saved_.read(stream, fields_version);
}

} // namespace orvel::kiln_game::sun_vale
