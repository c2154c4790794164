#include "sun_vale/home/BloodAltarSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/AltarParts.h"
#include "sun_vale/home/AltarTooltip.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BloodAltarSceneObject, 2>
    blood_altar_registration("class orvel::kiln_game::sun_vale::BloodAltarSceneObject");

} // namespace

struct BloodAltarSceneObject::Impl
{
    explicit Impl(BloodAltarSceneObject& altar) : owner(&altar) {}

    HeroSceneObject* hero() const
    {
        auto* town = dynamic_cast<Scene*>(owner->scene());
        return town ? town->hero.get() : nullptr;
    }

    // Ends the slow walk: the hero walks freely at his speed from before.
    void end_slow_walk(HeroSceneObject& walker_hero)
    {
        walker_hero.set_free_walk(true);
        if (slowed) {
            walker_hero.subject_walker().set_speed(speed_before);
            slowed = false;
        }
    }

    void on_move(const logic::BaseAction& action)
    {
        AltarMoveRequest request;
        if (!request.parse(action))
            return;
        const bool instantly = request.instantly;
        HeroSceneObject* walker_hero = hero();
        if (request.building != owner->name()) {
            saved.target_point.clear();
            if (walker_hero)
                end_slow_walk(*walker_hero);
            return;
        }
        saved.target_point = subject_point;
        if (saved.target_point.empty() || !walker_hero)
            return;
        gui::WayWalkController& walker = walker_hero->subject_walker();
        walker.go_to_point(saved.target_point, instantly);
        walker.update(0);
        if (!walker.way())
            return;
        const std::vector<std::string> points = way_points(*walker.way());
        if (points.empty())
            return;
        saved.target_point = points[cut_index(points.size(), owner->way_stop_fraction)];
        walker.go_to_point(saved.target_point, instantly);
        walker.update(0);
        walker_hero->set_free_walk(false);
        // Slowed once per walk: a second request keeps the speed it found.
        if (!slowed) {
            speed_before = walker.speed();
            slowed = true;
        }
        walker.set_speed(speed_before / 3.0f);
        start_morale = walker_hero->params.morale;
        start_magic_units = walker_hero->params.magic_units;
    }

    BloodAltarSceneObject* owner;
    boost::function<void()> visit_callback;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    std::string subject_point;
    AltarSavedFields saved;
    float start_morale = 0.0f;
    float start_magic_units = 0.0f;
    bool slowed = false;
    float speed_before = 0.0f;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;
};

BloodAltarSceneObject::BloodAltarSceneObject()
    : MaterialSceneObject("blood_altar"), impl_(std::make_unique<Impl>(*this))
{
}

BloodAltarSceneObject::~BloodAltarSceneObject()
{
    if (impl_->tooltip)
        impl_->tooltip->detach();
    impl_->registrator.reset();
}

std::vector<std::string> BloodAltarSceneObject::way_points(const gui::SubjectWay& way)
{
    std::vector<std::string> listed;
    if (!way.start())
        return listed;
    listed.push_back(way.start()->name());
    for (;;) {
        const std::string last = listed.back();
        bool added = false;
        for (const auto& point : way.successors(last)) {
            if (point && std::find(listed.begin(), listed.end(), point->name()) == listed.end()) {
                listed.push_back(point->name());
                added = true;
            }
        }
        if (!added)
            return listed;
    }
}

std::size_t BloodAltarSceneObject::cut_index(std::size_t count, float fraction)
{
    if (count == 0)
        return 0;
    // A fraction outside 0..1 (or not a number) must not index past the way.
    const float clamped = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    return static_cast<std::size_t>(static_cast<float>(count - 1) * clamped);
}

void BloodAltarSceneObject::set_visit_callback(const boost::function<void()>& callback)
{
    impl_->visit_callback = callback;
}

const std::string& BloodAltarSceneObject::target_point() const
{
    return impl_->saved.target_point;
}

bool BloodAltarSceneObject::complete() const
{
    return impl_->saved.complete;
}

void BloodAltarSceneObject::set_visited(bool visited)
{
    impl_->saved.reserved_flag_1 = visited;
}

bool BloodAltarSceneObject::visited() const
{
    return impl_->saved.reserved_flag_1;
}

boost::shared_ptr<SceneObjectRenderableInterface> BloodAltarSceneObject::create_renderable()
{
    return boost::make_shared<A3dSceneObjectRenderable>(altar_animation(*this, impl_->saved.complete));
}

void BloodAltarSceneObject::activate()
{
    MaterialSceneObject::activate();
    activate_altar(*this, impl_->subject_point, impl_->registrator,
                   [impl = impl_.get()](const logic::BaseAction& action) { impl->on_move(action); });
}

void BloodAltarSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    impl_->registrator.reset();
    if (impl_->tooltip) {
        impl_->tooltip->detach();
        impl_->tooltip.reset();
    }
}

void BloodAltarSceneObject::on_update(float seconds)
{
    MaterialSceneObject::on_update(seconds);
    if (impl_->saved.target_point.empty())
        return;
    HeroSceneObject* walker_hero = impl_->hero();
    if (!walker_hero)
        return;
    gui::WayWalkController& walker = walker_hero->subject_walker();
    if (walker.current_point() == impl_->saved.target_point) {
        impl_->saved.target_point.clear();
        impl_->end_slow_walk(*walker_hero);
        if (!impl_->visit_callback)
            return;
        if (run_to_end) {
            impl_->saved.complete = true;
            rebuild_renderable();
        }
        const boost::function<void()> callback = impl_->visit_callback;
        callback();
        return;
    }
    if (walker.is_stopped() || !walker.way())
        return;
    const float length = walker.way()->length();
    const float walked = length > 0.0f ? walker.walked_distance() / length : 0.0f;
    const float w = std::clamp(walked, 0.0f, 1.0f);
    walker_hero->params.morale = morale_limit + impl_->start_morale * (1.0f - w);
    walker_hero->params.magic_units = mana_limit + impl_->start_magic_units * (1.0f - w);
}

void BloodAltarSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    request_altar_visit(*this);
}

void BloodAltarSceneObject::on_over()
{
    MaterialSceneObject::on_over();
    if (impl_->tooltip)
        impl_->tooltip->detach();
    impl_->tooltip = show_altar_tooltip(*this);
}

void BloodAltarSceneObject::on_leave()
{
    MaterialSceneObject::on_leave();
    if (impl_->tooltip) {
        impl_->tooltip->detach();
        impl_->tooltip.reset();
    }
}

void BloodAltarSceneObject::create_fading_copy()
{
    leave_altar_fading_copy(*this, altar_animation(*this, impl_->saved.complete));
}

void BloodAltarSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    MaterialSceneObject::write(stream);
    impl_->saved.write(stream);
}

void BloodAltarSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    MaterialSceneObject::read(stream);
    // Every field: the blood altar\'s only block has them all.
    impl_->saved.read(stream, AltarSavedFields::all_fields);
}

} // namespace orvel::kiln_game::sun_vale
