#include "game/gui/ways/SubjectWay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "game/gui/ways/SubjectPoint.h"
#include "kiln/base/RandomNumbers.h"

namespace orvel::kiln_game::gui {

float centre_distance(const SubjectPoint& from, const SubjectPoint& to)
{
    // In 64 bits: centres may lie anywhere in the int range.
    const float dx = float(std::int64_t(to.position().x) - from.position().x);
    const float dy = float(std::int64_t(to.position().y) - from.position().y);
    return std::sqrt(dx * dx + dy * dy);
}

void SubjectWay::set_start(const PointPtr& point)
{
    start_ = point;
    successors_.clear();
    if (point)
        successors_[point->name()];
}

void SubjectWay::add_link(const std::string& from, const PointPtr& point)
{
    auto entry = successors_.find(from);
    if (entry == successors_.end() || !point)
        return;
    entry->second.insert(point);
    // The point's entry is made afresh: a route that comes back to a point
    // already on the way (a walker between S and N sent to S goes on to N
    // and back) ends there instead of looping through what followed it.
    successors_[point->name()].clear();
}

const SubjectWay::Successors& SubjectWay::successors(const std::string& name) const
{
    static const Successors none;
    auto entry = successors_.find(name);
    return entry == successors_.end() ? none : entry->second;
}

SubjectWay::PointPtr SubjectWay::next_point(const std::string& name) const
{
    const Successors& next = successors(name);
    if (next.empty())
        return PointPtr();
    auto chosen = next.begin();
    std::advance(chosen, std::size_t(Kiln::RandomNumber()) % next.size());
    return *chosen;
}

float SubjectWay::length() const
{
    float total = 0;
    PointPtr at = start_;
    // A way is a chain, but one made by hand may loop: stop after as many
    // steps as the way has points.
    std::size_t steps = 0;
    while (at && steps++ <= successors_.size()) {
        const Successors& next = successors(at->name());
        if (next.empty())
            break;
        if (next.size() > 1)
            return FLT_MAX;
        total += centre_distance(*at, **next.begin());
        at = *next.begin();
    }
    return total;
}

std::list<SubjectWay::PointPtr> SubjectWay::points() const
{
    std::list<PointPtr> list;
    if (!start_)
        return list;
    list.push_back(start_);
    for (;;) {
        const Successors& next = successors(list.back()->name());
        if (next.empty())
            break;
        const std::size_t before = list.size();
        for (const PointPtr& point : next) {
            if (std::find(list.begin(), list.end(), point) == list.end())
                list.push_back(point);
        }
        if (list.size() == before)
            break;
    }
    return list;
}

} // namespace orvel::kiln_game::gui
