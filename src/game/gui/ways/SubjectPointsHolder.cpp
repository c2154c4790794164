/*
 * Keeps a scene's way points and links in memory and mirrors them in the property tree, as one
 * "names" list and a "linked_points" list on the points' nodes. The constructor first converts an
 * older "count" property, then reads the names with a listener attached, so a later change of that
 * list rebuilds both maps through load(). In memory a link between two points is kept under both
 * names, while the tree may hold it at one end only; loading and unlinking therefore treat both
 * directions.
 */
#include "game/gui/ways/SubjectPointsHolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/WayText.h"
#include "game/gui/ways/WayUpdater.h"
#include "orvel/LogChannel.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"

namespace orvel::kiln_game::gui {

namespace {

orvel::LogChannel ways_log("kiln_game.ways", orvel::LogChannel::warning, 0);

const char kNames[] = "names";
const char kCount[] = "count";
const char kLinkedPoints[] = "linked_points";
const char kPointPrefix[] = "point_";

// The number of a made point name: the name without its first "point_",
// read whole as a decimal int with an optional sign.
bool point_number(const std::string& name, int& number)
{
    std::string rest = name;
    const std::size_t prefix = rest.find(kPointPrefix);
    if (prefix != std::string::npos)
        rest.erase(prefix, sizeof(kPointPrefix) - 1);
    std::size_t digits = 0;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-'))
        digits = 1;
    // Refuses an empty rest, a lone sign and anything with a non-digit: "point_7" and "7" both
    // give 7, while "point_" and "point_7a" fail.
    if (digits >= rest.size() || rest.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not clear it, so an older ERANGE would otherwise be
    // taken for this call's.
    errno = 0;
    const long long value = std::strtoll(rest.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    number = int(value);
    return true;
}

// Takes a long long because new_point_name() may pass the highest int plus 1.
std::string point_name(long long number)
{
    return kPointPrefix + std::to_string(number);
}

} // namespace

SubjectPointsHolder::SubjectPointsHolder(const std::string& path, std::string manager_id)
    : path_(path), manager_id_(std::move(manager_id)),
      holder_(new properties::PropertyHolder(way_property_manager(manager_id_), path))
{
    // Must come before the read of "names" below, which creates the property when it is missing
    // and would make the migration stop at its first check.
    migrate_legacy();
    const std::string names = holder_->value(
        kNames, std::string(), make_way_updater([this](const std::string& text) { load(text); }));
    // A detached holder tells no listener.
    if (!holder_->properties())
        load(names);
}

SubjectPointsHolder::~SubjectPointsHolder() = default;

void SubjectPointsHolder::migrate_legacy()
{
    properties::Properties* node = holder_->properties();
    if (!node || node->property(kNames))
        return;
    properties::Property* count = node->property(kCount);
    if (!count)
        return;
    const std::string& text = count->value();
    // Text that does not start with a number reads as 0 and gives an empty list; a count of 3
    // gives point_1, point_2 and point_3.
    long long points = std::strtoll(text.c_str(), nullptr, 10);
    if (points < 0 || points > kMaxLegacyCount) {
        if (orvel::LogMessage m = ways_log.message(); m.stream)
            *m.stream << "way points " << path_ << ": count \"" << text
                      << "\" is out of range, no points made" << std::endl;
        points = 0;
    }
    std::vector<std::string> names;
    for (long long i = 1; i <= points; ++i)
        names.push_back(point_name(i));
    holder_->value(kNames, join_names(names));
    count->set_transient(true);
}

void SubjectPointsHolder::load(const std::string& text)
{
    ++revision_;
    // The old point objects are dropped and new ones made, so a pointer kept from before is no
    // longer the one in the set; look it up again by name.
    points_.clear();
    links_.clear();
    // A name listed twice ends as one point, since the map holds one entry per name.
    for (const std::string& name : split_names(text))
        points_[name] = PointPtr(new SubjectPoint(name, point_path(name), manager_id_));
    properties::PropertyManager* manager = way_property_manager(manager_id_);
    if (!manager)
        return;
    for (const auto& entry : points_) {
        properties::PropertyHolder node(manager, point_path(entry.first));
        // Entering both directions makes a one-sided entry whole: if only point_1 lists point_2,
        // each still finds the other. Names that are not points are kept here and skipped by
        // linked_points().
        for (const std::string& linked : split_names(node.value(kLinkedPoints, std::string()))) {
            links_[entry.first].insert(linked);
            links_[linked].insert(entry.first);
        }
    }
}

void SubjectPointsHolder::write_names()
{
    std::vector<std::string> names;
    for (const auto& entry : points_)
        names.push_back(entry.first);
    // The list comes out in text order, so point_10 stands before point_2.
    write_property(*holder_, kNames, join_names(names));
}

SubjectPointsHolder::PointPtr SubjectPointsHolder::find_point(const std::string& name) const
{
    auto found = points_.find(name);
    return found == points_.end() ? PointPtr() : found->second;
}

void SubjectPointsHolder::all_points(std::vector<PointPtr>& out) const
{
    out.clear();
    for (const auto& entry : points_)
        out.push_back(entry.second);
}

void SubjectPointsHolder::all_points(std::list<PointPtr>& out) const
{
    out.clear();
    for (const auto& entry : points_)
        out.push_back(entry.second);
}

void SubjectPointsHolder::linked_points(const std::string& name, std::vector<PointPtr>& out) const
{
    out.clear();
    auto linked = links_.find(name);
    if (linked == links_.end())
        return;
    for (const std::string& other : linked->second) {
        if (PointPtr point = find_point(other))
            out.push_back(point);
    }
}

void SubjectPointsHolder::linked_points(const std::string& name, std::list<PointPtr>& out) const
{
    std::vector<PointPtr> points;
    linked_points(name, points);
    out.assign(points.begin(), points.end());
}

bool SubjectPointsHolder::are_linked(const std::string& a, const std::string& b) const
{
    // Uses find rather than the index operator, which would add an empty entry and cannot be used
    // in a const method.
    auto linked = links_.find(a);
    return linked != links_.end() && linked->second.count(b) != 0;
}

// Takes the first gap between neighbouring numbers, else the count plus 1, else the highest plus
// 1. Numbers 1, 2, 4 give point_3; 1, 2 give point_3; a lone 5 gives point_2. A single name
// without a number makes it throw.
std::string SubjectPointsHolder::new_point_name() const
{
    std::vector<int> numbers;
    for (const auto& entry : points_) {
        int number = 0;
        if (!point_number(entry.first, number))
            throw WayPointNameError(
                "way point \"" + entry.first + "\" of " + path_ +
                " is not named \"point_\" and a number, so no new point name can follow it; "
                "rename it to add points");
        numbers.push_back(number);
    }
    if (numbers.empty())
        return point_name(1);
    // The map is ordered by text, which puts 10 before 2, so the gap search needs its own numeric
    // order.
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        // Widened first, because the difference of two distant ints can overflow an int.
        if ((long long)numbers[i] - numbers[i - 1] > 1)
            return point_name((long long)numbers[i - 1] + 1);
    }
    // Numbers that do not start at 1 can put the count plus 1 among them
    // (point_2, point_3 give 3); a new point must never take an existing
    // point's node, so the next number after the highest is taken then.
    const long long by_count = (long long)points_.size() + 1;
    if (!std::binary_search(numbers.begin(), numbers.end(), by_count))
        return point_name(by_count);
    return point_name((long long)numbers.back() + 1);
}

SubjectPointsHolder::PointPtr SubjectPointsHolder::create_point(const orvel::math::Point2<int>& centre)
{
    // Comes first because it may throw, and at this point nothing has been created yet.
    const std::string name = new_point_name();
    PointPtr point(new SubjectPoint(name, point_path(name), manager_id_));
    // The centre goes into the tree before the name list is written, because a reload set off by
    // that list builds its points from the tree.
    point->set_position(centre);
    points_[name] = point;
    write_names();
    return point;
}

void SubjectPointsHolder::link(const std::string& a, const std::string& b)
{
    // Stops self-links and keeps a second call from adding the name to the list twice.
    if (a == b || are_linked(a, b))
        return;
    ++revision_;
    links_[a].insert(b);
    links_[b].insert(a);
    // Only a's node records the link; load() restores the other direction.
    properties::PropertyHolder node(way_property_manager(manager_id_), point_path(a));
    std::vector<std::string> list = split_names(node.value(kLinkedPoints, std::string()));
    list.push_back(b);
    write_property(node, kLinkedPoints, join_names(list));
}

namespace {

// Removes the first `other` from the owner's "linked_points", when the
// property exists and holds it.
void remove_linked_name(const std::string& manager_id, const std::string& owner_path,
                        const std::string& other)
{
    properties::PropertyManager* manager = way_property_manager(manager_id);
    if (!manager)
        return;
    boost::shared_ptr<properties::Properties> node = manager->find_properties(owner_path);
    properties::Property* property = node ? node->property(kLinkedPoints) : nullptr;
    if (!property)
        return;
    std::vector<std::string> list = split_names(property->value());
    auto found = std::find(list.begin(), list.end(), other);
    if (found == list.end())
        return;
    list.erase(found);
    property->set_value(join_names(list));
}

} // namespace

void SubjectPointsHolder::unlink(const std::string& a, const std::string& b)
{
    if (!are_linked(a, b))
        return;
    ++revision_;
    links_[a].erase(b);
    links_[b].erase(a);
    // Either end may hold the entry, depending on the order in which the two were linked, so both
    // lists are searched.
    remove_linked_name(manager_id_, point_path(a), b);
    remove_linked_name(manager_id_, point_path(b), a);
}

void SubjectPointsHolder::remove_point(const std::string& name)
{
    // The names are copied first because unlink() erases from the very set being walked.
    std::vector<std::string> linked;
    if (auto found = links_.find(name); found != links_.end()) {
        for (const std::string& other : found->second) {
            if (points_.count(other))
                linked.push_back(other);
        }
    }
    for (const std::string& other : linked)
        unlink(name, other);
    ++revision_;
    links_.erase(name);
    // Must precede write_names(), which builds the list from points_ and would otherwise write the
    // removed name back.
    points_.erase(name);
    write_names();
    if (properties::PropertyManager* manager = way_property_manager(manager_id_))
        manager->remove_properties(point_path(name));
}

} // namespace orvel::kiln_game::gui
