#pragma once
// orvel::kiln_game::gui::WayWalkController: the walker every moving scene
// object embeds. It moves a position along a route of way points toward a
// target point at a speed, reports the facing direction and the drawing
// depth of the point it stands at, tells its listener of every walking step,
// answers the distance to a point along the routes, and writes its state
// into its owner's block of a saved game. The owner calls update every
// frame. A route is built once per target (on the update after
// go_to_point), never per frame; direction and depth are cached until the
// current point changes.
//
// A walker whose point disappears from the set (the way designer removes
// points while walkers move) stops where it is and drops its route and
// target. Main thread only.

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

#include "orvel/Math2D.h"

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::gui {

class SubjectPointsHolder;
class SubjectWay;

class WayWalkController
{
public:
    class WalkListener
    {
    public:
        virtual ~WalkListener() = default;
        // Called by update before the walker moves, in every update that has
        // a way and a next point. It may send the walker elsewhere
        // (go_to_point); the update then takes no step.
        virtual void on_walk(float elapsed) = 0;
    };

    static constexpr float kMaxSpeed = 2500;
    static constexpr float kDefaultSpeed = 100;
    // The direction code of a walker with no segment to face along (down).
    static constexpr int kStandingDirection = 3;

    // `blocked` (names routes must avoid) stays the caller's and may be null.
    WayWalkController(boost::shared_ptr<SubjectPointsHolder> ways, const std::set<std::string>* blocked);

    // Position, names, progress and route stay; an owner that changes the set
    // places the walker itself with go_to_point(name, true).
    void set_ways(boost::shared_ptr<SubjectPointsHolder> ways) { ways_ = std::move(ways); }
    const boost::shared_ptr<SubjectPointsHolder>& ways() const { return ways_; }
    void set_blocked_points(const std::set<std::string>* blocked) { blocked_ = blocked; }
    void set_listener(WalkListener* listener) { listener_ = listener; }

    // At most kMaxSpeed.
    void set_speed(float speed);
    float speed() const { return speed_; }

    const orvel::math::Point2<int>& position() const { return position_; }
    const std::string& current_point() const { return current_; }
    const std::string& next_point() const { return next_; }
    const std::string& target_point() const { return target_; }
    const boost::shared_ptr<SubjectWay>& way() const { return way_; }
    float progress() const { return progress_; }
    // The segments completed since the last go_to_point plus the progress on
    // the current one.
    float walked_distance() const { return walked_ + progress_; }
    bool is_stopped() const { return target_.empty(); }

    int direction();
    int deep_level();

    // instantly: onto the point (nothing for an unknown name). Otherwise the
    // point becomes the target; a walker between two points goes on or turns
    // back, whichever gives the shorter route; one that has not left its
    // current point yet (no progress) starts from that point.
    void go_to_point(const std::string& name, bool instantly);
    // The distance along the shorter candidate route, from the position;
    // -1 when there is none.
    float distance_to_point(const std::string& name);
    void update(float elapsed);

    void write(orvel::io::OStream& out) const;
    // Accepts versions 0 and 1; the route is rebuilt by the next update.
    void read(orvel::io::IStream& in);

private:
    void stop_lost();

    boost::shared_ptr<SubjectPointsHolder> ways_;
    const std::set<std::string>* blocked_ = nullptr;
    WalkListener* listener_ = nullptr;
    boost::shared_ptr<SubjectWay> way_;
    int direction_ = kStandingDirection;
    int deep_level_ = 0;
    bool deep_level_stale_ = true;
    bool direction_stale_ = true;
    float speed_ = kDefaultSpeed;
    orvel::math::Point2<int> position_;
    std::string current_;
    std::string next_;
    std::string target_;
    float progress_ = 0;
    float walked_ = 0;
};

} // namespace orvel::kiln_game::gui
