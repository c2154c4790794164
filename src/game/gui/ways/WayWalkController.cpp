#include "game/gui/ways/WayWalkController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "game/gui/ways/CreateSubjectWay.h"
#include "game/gui/ways/DirectionCode.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/SubjectWay.h"
#include "orvel/IStream.h"
#include "orvel/NumberText.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::gui {

namespace {

using PointPtr = boost::shared_ptr<SubjectPoint>;
using WayPtr = boost::shared_ptr<SubjectWay>;

constexpr std::int32_t kStateVersion = 1;

float way_length(const WayPtr& way)
{
    return way ? way->length() : FLT_MAX;
}

// to - from without overflow: positions come from design files and saves,
// and may lie anywhere in the int range.
float difference(int to, int from)
{
    return float(std::int64_t(to) - from);
}

float point_distance(const orvel::math::Point2<int>& from, const orvel::math::Point2<int>& to)
{
    const float dx = difference(to.x, from.x);
    const float dy = difference(to.y, from.y);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

WayWalkController::WayWalkController(boost::shared_ptr<SubjectPointsHolder> ways,
                                     const std::set<std::string>* blocked)
    : ways_(std::move(ways)), blocked_(blocked)
{
}

void WayWalkController::set_speed(float speed)
{
    speed_ = speed > kMaxSpeed ? kMaxSpeed : speed;
}

int WayWalkController::direction()
{
    if (direction_stale_) {
        direction_ = kStandingDirection;
        if (ways_ && !current_.empty() && !next_.empty()) {
            PointPtr from = ways_->find_point(current_);
            PointPtr to = ways_->find_point(next_);
            if (from && to) {
                direction_ = direction_code(difference(to->position().x, from->position().x),
                                            difference(to->position().y, from->position().y));
                direction_stale_ = false;
            }
        }
    }
    return direction_;
}

int WayWalkController::deep_level()
{
    if (deep_level_stale_) {
        deep_level_ = 0;
        if (ways_ && !current_.empty()) {
            if (PointPtr point = ways_->find_point(current_)) {
                deep_level_ = point->deep_level();
                deep_level_stale_ = false;
            }
        }
    }
    return deep_level_;
}

void WayWalkController::stop_lost()
{
    way_.reset();
    next_.clear();
    target_.clear();
    walked_ += progress_;
    progress_ = 0;
    direction_stale_ = true;
    deep_level_stale_ = true;
}

void WayWalkController::update(float elapsed)
{
    if (current_.empty() || !ways_)
        return;
    if (!way_ && !target_.empty()) {
        way_ = create_subject_way(ways_, current_, target_, blocked_);
        if (!way_)
            target_.clear();
    }
    if (!way_)
        return;

    PointPtr next;
    if (next_.empty()) {
        walked_ += progress_;
        progress_ = 0;
        next = way_->next_point(current_);
        if (!next) {
            way_.reset();
            target_.clear();
            return;
        }
        next_ = next->name();
    } else {
        next = ways_->find_point(next_);
    }
    PointPtr current = ways_->find_point(current_);
    if (!current || !next) {
        stop_lost();
        return;
    }

    if (listener_) {
        const WayPtr walking = way_;
        listener_->on_walk(elapsed);
        // The listener may send the walker elsewhere (a hero whose day ends
        // on the way is put home at once): this step is no longer its to take.
        if (way_ != walking)
            return;
    }

    float segment = centre_distance(*current, *next);
    progress_ += elapsed * speed_;
    // The walker never stands behind its current point.
    if (!(progress_ >= 0))
        progress_ = 0;
    // One update never walks more than the way has left: it passes each
    // point of the way at most once (a way is a chain; one made by hand may
    // fork and be picked through at random), and what remains of a step at
    // the way's end is dropped. A huge progress from a damaged save would
    // otherwise be worked off segment by segment, and never once it dwarfs
    // them.
    std::size_t passes = way_->all_successors().size() + 1;
    while (segment <= progress_ && passes-- > 0) {
        direction_stale_ = true;
        deep_level_stale_ = true;
        walked_ += segment;
        progress_ -= segment;
        current_ = next->name();
        current = ways_->find_point(current_);
        next = way_->next_point(current_);
        if (!next) {
            next_.clear();
            break;
        }
        next_ = next->name();
        if (!current) {
            stop_lost();
            return;
        }
        segment = centre_distance(*current, *next);
    }

    if (next) {
        // Out of passes: the walker stands at the next point.
        if (progress_ > segment)
            progress_ = segment;
        const orvel::math::Point2<int>& from = current->position();
        const orvel::math::Point2<int>& to = next->position();
        const float share = segment > 0 ? progress_ / segment : 0.0f;
        position_ = orvel::math::Point2<int>(
            orvel::math::round_to_int(float(from.x) + difference(to.x, from.x) * share),
            orvel::math::round_to_int(float(from.y) + difference(to.y, from.y) * share));
    } else {
        if (current)
            position_ = current->position();
        // What is left of the step lies beyond the last point and was not
        // walked: `walked` sums completed segments only, and the owners spend
        // time by it.
        progress_ = 0;
        next_.clear();
        target_.clear();
    }
}

void WayWalkController::go_to_point(const std::string& name, bool instantly)
{
    if (instantly) {
        PointPtr point = ways_ ? ways_->find_point(name) : PointPtr();
        if (!point)
            return;
        position_ = point->position();
        current_ = name;
        next_.clear();
        target_.clear();
        walked_ = 0;
        progress_ = 0;
        way_.reset();
        direction_stale_ = true;
        deep_level_stale_ = true;
        return;
    }

    walked_ = 0;
    way_.reset();
    if (!next_.empty() && progress_ == 0) {
        // No way along the segment yet: the walker stands on its current
        // point. Treated as between two points it would turn back from its
        // next point when sent there (the route from a point to itself is
        // empty), the swapped segment passed at once and counted as walked
        // though nobody moved, and the segment walked again after it.
        next_.clear();
        direction_stale_ = true;
    }
    if (!current_.empty() && !next_.empty()) {
        WayPtr back = create_subject_way(ways_, current_, name, blocked_);
        WayPtr on = create_subject_way(ways_, next_, name, blocked_);
        const float back_length = way_length(back);
        const float on_length = way_length(on);
        if (on_length > back_length || !on) {
            // Turning back keeps the position: the segment is walked the
            // other way from the same spot.
            PointPtr current = ways_->find_point(current_);
            PointPtr next = ways_->find_point(next_);
            if (current && next)
                progress_ = centre_distance(*current, *next) - progress_;
            else
                progress_ = 0;
            way_ = back;
            std::swap(current_, next_);
            direction_stale_ = true;
            deep_level_stale_ = true;
        } else {
            WayPtr onward(new SubjectWay(current_ + "_to_" + name));
            onward->set_start(ways_->find_point(current_));
            std::string previous = current_;
            for (const PointPtr& point : on->points()) {
                onward->add_link(previous, point);
                previous = point->name();
            }
            way_ = onward;
        }
    }
    target_ = name;
}

float WayWalkController::distance_to_point(const std::string& name)
{
    WayPtr back = create_subject_way(ways_, current_, name, blocked_);
    WayPtr on = create_subject_way(ways_, next_, name, blocked_);
    const float back_length = way_length(back);
    const float on_length = way_length(on);
    const WayPtr& chosen = on_length > back_length ? back : on;
    if (!chosen || !chosen->start())
        return -1;
    return point_distance(position_, chosen->start()->position()) + chosen->length();
}

void WayWalkController::write(orvel::io::OStream& out) const
{
    out.write_int(kStateVersion);
    out.write_float(speed_);
    out.write_int(position_.x);
    out.write_int(position_.y);
    out.write_string(current_);
    out.write_string(next_);
    out.write_string(target_);
    out.write_float(progress_);
    out.write_float(walked_);
}

void WayWalkController::read(orvel::io::IStream& in)
{
    const std::int32_t version = in.read_int();
    float speed = speed_;
    in.read_float(speed);
    position_.x = in.read_int();
    position_.y = in.read_int();
    in.read_string(current_);
    in.read_string(next_);
    in.read_string(target_);
    float progress = 0;
    in.read_float(progress);
    float walked = walked_;
    if (version >= 1)
        in.read_float(walked);
    // A damaged save must not put non-numbers into the walk: they would
    // reach the integer position.
    speed_ = std::isfinite(speed) ? (speed > kMaxSpeed ? kMaxSpeed : speed) : kDefaultSpeed;
    walked_ = std::isfinite(walked) ? walked : 0.0f;
    // Nor more progress than the segment being walked has: a standing walker
    // has none, one between two points at most their distance.
    progress_ = std::isfinite(progress) && progress > 0 && !next_.empty() ? progress : 0.0f;
    if (progress_ > 0 && ways_ && !current_.empty()) {
        PointPtr from = ways_->find_point(current_);
        PointPtr to = ways_->find_point(next_);
        if (from && to)
            progress_ = std::min(progress_, centre_distance(*from, *to));
    }
    way_.reset();
    direction_stale_ = true;
    deep_level_stale_ = true;
}

} // namespace orvel::kiln_game::gui
