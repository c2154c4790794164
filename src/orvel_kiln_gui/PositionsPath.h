#pragma once
// orvel::kiln::PositionsPath: an ordered list of integer points along which
// controls and figures are moved (PositionsPathWalker).

#include <cstddef>
#include <utility>
#include <vector>

namespace orvel::kiln {

struct PathPoint
{
    int x = 0;
    int y = 0;
};

class PositionsPath
{
public:
    PositionsPath() = default;
    explicit PositionsPath(std::vector<PathPoint> points) : m_points(std::move(points)) {}

    int size() const { return int(m_points.size()); }
    const PathPoint& point(int index) const { return m_points.at(std::size_t(index)); }
    void add_point(int x, int y) { m_points.push_back(PathPoint{x, y}); }
    const std::vector<PathPoint>& points() const { return m_points; }

private:
    std::vector<PathPoint> m_points;
};

} // namespace orvel::kiln
