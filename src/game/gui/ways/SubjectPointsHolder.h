#pragma once
// orvel::kiln_game::gui::SubjectPointsHolder: the way points of a scene and
// the links between them, read from the property node P (in the manager of
// the holder's id) and written back there. "names" lists the points (";"
// separated, written joined by "; " in name order); each point lives at
// P/<name> with its rectangle, "deep_level" and "linked_points". Links are
// undirected: a name in either point's list links both. The legacy form, a
// "count" of points named point_1 .. point_<count>, is migrated to "names"
// when the holder is made.
//
// Every change of "names" (also by create_point and remove_point) rebuilds
// all point objects, so callers keep names, not point objects, across such
// calls; an old object still reads and writes its node. "linked_points" has
// no listener: links edited outside the holder take effect at the next load.
// Shared by boost::shared_ptr with the walkers on it; main thread only.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvel/Math2D.h"

namespace orvel::properties {
class PropertyHolder;
}

namespace orvel::kiln_game::gui {

class SubjectPoint;

// A point name from which no new point name can be made: it is not
// "point_" followed by a decimal integer. Nothing was created.
class WayPointNameError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class SubjectPointsHolder
{
public:
    using PointPtr = boost::shared_ptr<SubjectPoint>;
    using Points = std::map<std::string, PointPtr>;
    using Links = std::map<std::string, std::set<std::string>>;

    // Legacy counts above this are refused as damaged (no points are made).
    static constexpr long long kMaxLegacyCount = 100000;

    SubjectPointsHolder(const std::string& path, std::string manager_id);
    ~SubjectPointsHolder();
    SubjectPointsHolder(const SubjectPointsHolder&) = delete;
    SubjectPointsHolder& operator=(const SubjectPointsHolder&) = delete;

    // Empty when there is no such point.
    PointPtr find_point(const std::string& name) const;
    // Every point in name order (the output is emptied first).
    void all_points(std::vector<PointPtr>& out) const;
    void all_points(std::list<PointPtr>& out) const;
    // The points of the name's link set that exist, in name order.
    void linked_points(const std::string& name, std::vector<PointPtr>& out) const;
    void linked_points(const std::string& name, std::list<PointPtr>& out) const;
    bool are_linked(const std::string& a, const std::string& b) const;

    // Editing, as the way designer calls it. create_point returns the object
    // it made; after the reload the set holds a new object of that name.
    // Throws WayPointNameError (nothing created) when a point's name cannot
    // be read as "point_" and a number.
    PointPtr create_point(const orvel::math::Point2<int>& centre);
    void remove_point(const std::string& name);
    // Only a's "linked_points" is written; nothing when already linked or a
    // equals b.
    void link(const std::string& a, const std::string& b);
    // Both lists lose the other name, when they have it.
    void unlink(const std::string& a, const std::string& b);

    // The name create_point would give: the first gap in the points'
    // numbers, else the number of points plus 1, else (when that is taken)
    // the highest number plus 1. Throws WayPointNameError.
    std::string new_point_name() const;

    const Points& points() const { return points_; }
    const Links& links() const { return links_; }
    const std::string& path() const { return path_; }
    const std::string& manager_id() const { return manager_id_; }
    // Grows with every change of the points or their links, so a caller can
    // keep an answer about the graph (no route between two points) until
    // the graph changes. Moving a point does not count.
    std::uint64_t revision() const { return revision_; }

private:
    void migrate_legacy();
    void load(const std::string& names);
    void write_names();
    std::string point_path(const std::string& name) const { return path_ + "/" + name; }

    std::string path_;
    std::string manager_id_;
    Points points_;
    Links links_;
    std::uint64_t revision_ = 0;
    std::unique_ptr<properties::PropertyHolder> holder_;
};

} // namespace orvel::kiln_game::gui
