#pragma once
// orvel::kiln_game::gui::SubjectWay: a route over way points as built for
// one walk: a start point and, for every point of the way, the set of points
// that follow it (empty for the last). The route finder makes chains (one
// successor per point); a way with a fork has no length of its own (the
// largest float) and a walker picks one of the successors at random. Held
// by boost::shared_ptr. Main thread only.

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <set>
#include <string>

namespace orvel::kiln_game::gui {

class SubjectPoint;

class SubjectWay
{
public:
    using PointPtr = boost::shared_ptr<SubjectPoint>;
    using Successors = std::set<PointPtr>;

    explicit SubjectWay(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const PointPtr& start() const { return start_; }

    // Clears the successors and makes an empty entry for the point.
    void set_start(const PointPtr& point);
    // The point follows `from`, which must already be on the way (otherwise
    // nothing happens), and gets an empty entry of its own: a point added
    // again loses the successors it had, so a way never loops.
    void add_link(const std::string& from, const PointPtr& point);
    // Empty when the name is not on the way.
    const Successors& successors(const std::string& name) const;
    // One of the name's successors (Kiln::RandomNumber modulo their count),
    // or empty when it has none.
    PointPtr next_point(const std::string& name) const;
    // The summed distance between the centres along the way; the largest
    // float when a point has more than one successor; 0 without a start.
    float length() const;
    // The start, then the successors of each last point that are not yet in
    // the list, in walking order.
    std::list<PointPtr> points() const;

    const std::map<std::string, Successors>& all_successors() const { return successors_; }

private:
    std::string name_;
    PointPtr start_;
    std::map<std::string, Successors> successors_;
};

// The straight-line distance between two points' centres, in single
// precision as every way length is summed.
float centre_distance(const SubjectPoint& from, const SubjectPoint& to);

} // namespace orvel::kiln_game::gui
