/*
 * Leads the hero to a point part of the way to the blood altar and reports the visit when he gets
 * there. on_move picks the cut point, slows the hero and notes his starting values; on_update then
 * sets his morale and magic units from the share of the way walked, until he stands on the target.
 * An empty saved_.target_point means that no walk is followed.
 */
#include "sun_vale/home/BloodAltarSceneObject.h"

#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BloodAltarSceneObject, 2>
    blood_altar_registration("class orvel::kiln_game::sun_vale::BloodAltarSceneObject");

} // namespace

// State of the walk in progress. None of it is written with the altar, unlike the target point.
struct BloodAltarSceneObject::Impl
{
    // Ends the slow walk: the hero walks freely at his speed from before.
    void end_slow_walk(HeroSceneObject& walker_hero)
    {
        walker_hero.set_free_walk(true);
        // Guarded because speed_before holds a real speed only after a walk was slowed.
        if (slowed) {
            walker_hero.subject_walker().set_speed(speed_before);
            slowed = false;
        }
    }

    float start_morale = 0.0f;
    float start_magic_units = 0.0f;
    bool slowed = false;
    float speed_before = 0.0f;
};

BloodAltarSceneObject::BloodAltarSceneObject()
    : BaseAltarSceneObject("blood_altar", io_version), impl_(std::make_unique<Impl>())
{
}

BloodAltarSceneObject::~BloodAltarSceneObject() = default;

void BloodAltarSceneObject::on_move(const AltarMoveRequest& request)
{
    const bool instantly = request.instantly;
    HeroSceneObject* walker_hero = town_hero();
    // A request for another building gives up this walk: the cleared target stops on_update from
    // changing the hero, and his own speed returns.
    if (request.building != name()) {
        saved_.target_point.clear();
        if (walker_hero)
            impl_->end_slow_walk(*walker_hero);
        return;
    }
    saved_.target_point = subject_point_;
    if (saved_.target_point.empty() || !walker_hero)
        return;
    gui::WayWalkController& walker = walker_hero->subject_walker();
    // Sent to the full subject point first, only to get the whole way; the cut point is chosen
    // from its points and the hero is sent again.
    walker.go_to_point(saved_.target_point, instantly);
    walker.update(0);
    // Here and when no points are listed, the target stays the subject point at normal speed, and
    // standing there still counts as the visit.
    if (!walker.way())
        return;
    const std::vector<std::string> points = way_points(*walker.way());
    if (points.empty())
        return;
    saved_.target_point = points[cut_index(points.size(), way_stop_fraction)];
    walker.go_to_point(saved_.target_point, instantly);
    walker.update(0);
    walker_hero->set_free_walk(false);
    // Slowed once per walk: a second request keeps the speed it found.
    if (!impl_->slowed) {
        impl_->speed_before = walker.speed();
        impl_->slowed = true;
    }
    // Taken from the stored speed, not the current one: with 90 before the walk, a repeated
    // request gives 30 again, not 10.
    walker.set_speed(impl_->speed_before / 3.0f);
    // Unlike the speed, these are taken anew at each request, so a repeated one starts from the
    // values the hero has by then.
    impl_->start_morale = walker_hero->params.morale;
    impl_->start_magic_units = walker_hero->params.magic_units;
}

std::vector<std::string> BloodAltarSceneObject::way_points(const gui::SubjectWay& way)
{
    std::vector<std::string> listed;
    if (!way.start())
        return listed;
    listed.push_back(way.start()->name());
    for (;;) {
        // Fixed before the pass: if A links to B and C, the pass lists both, and the next one
        // follows only the links of C.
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
    // Rounds down: 5 points with 0.5 give index 2, with 0.9 index 3, and only 1 reaches the last,
    // index 4.
    return static_cast<std::size_t>(static_cast<float>(count - 1) * clamped);
}

void BloodAltarSceneObject::set_visited(bool visited)
{
    saved_.reserved_flag_1 = visited;
}

bool BloodAltarSceneObject::visited() const
{
    return saved_.reserved_flag_1;
}

void BloodAltarSceneObject::on_update(float seconds)
{
    BaseAltarSceneObject::on_update(seconds);
    if (saved_.target_point.empty())
        return;
    HeroSceneObject* walker_hero = town_hero();
    if (!walker_hero)
        return;
    gui::WayWalkController& walker = walker_hero->subject_walker();
    if (walker.current_point() == saved_.target_point) {
        // Cleared before the report so that one arrival counts once. The hero is also freed first,
        // since the report may drop the altar, and nothing of it may be used afterwards.
        saved_.target_point.clear();
        impl_->end_slow_walk(*walker_hero);
        report_visit(run_to_end);
        return;
    }
    if (walker.is_stopped() || !walker.way())
        return;
    const float length = walker.way()->length();
    // A way of no length counts as not walked, which avoids a division by zero.
    const float walked = length > 0.0f ? walker.walked_distance() / length : 0.0f;
    const float w = std::clamp(walked, 0.0f, 1.0f);
    walker_hero->params.morale = morale_limit + impl_->start_morale * (1.0f - w);
    walker_hero->params.magic_units = mana_limit + impl_->start_magic_units * (1.0f - w);
}

void BloodAltarSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    // Every field: the blood altar's only block has them all.
    read_block(stream, AltarSavedFields::all_fields);
}

} // namespace orvel::kiln_game::sun_vale
