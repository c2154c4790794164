#pragma once
// The route finder over a scene's way points: the shortest chain of links
// from one point to another, avoiding blocked points. It numbers the points
// in name order, builds the whole points graph (links weighted by the
// distance between the centres; links to names that are not points are
// ignored) and runs the subject-way search afresh on every call: walkers call
// it once per target, not per frame.

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

namespace orvel::kiln_game::gui {

class SubjectPointsHolder;
class SubjectWay;

// A way named from + "_to_" + to, or empty when either name is not a point,
// is blocked, has no route to the other, or when from equals to. `blocked`
// may be null; names in it that are not points are ignored.
boost::shared_ptr<SubjectWay> create_subject_way(const boost::shared_ptr<SubjectPointsHolder>& ways,
                                                 const std::string& from, const std::string& to,
                                                 const std::set<std::string>* blocked);

} // namespace orvel::kiln_game::gui
