#pragma once
// orvel::kiln_game::gui::SubjectPoint: one named way point of a scene. Its
// rectangle lives in the property tree at P/<name> ("position", the top
// left, and "dimensions", 15 x 15 unless set) with a drawing depth
// ("deep_level", 100); walking, distances and drawing use the rectangle's
// centre, position + dimensions / 2 with integer division. The point
// listens to "position" and "deep_level", so an edit in the property window
// moves it at once; a change of "dimensions" alone leaves the centre until
// "position" changes. Held by boost::shared_ptr. Main thread only.

#include <memory>
#include <string>

#include "orvel/Math2D.h"

namespace orvel::properties {
class PropertyHolder;
}

namespace orvel::kiln_game::gui {

class SubjectPoint
{
public:
    static constexpr int kDefaultDeepLevel = 100;
    static constexpr int kDefaultSize = 15;

    // Binds to the node at `path` in the manager registered under the id,
    // creating "position", "dimensions" and "deep_level" with their defaults
    // when missing. Without such a manager the point keeps its defaults.
    SubjectPoint(const std::string& name, const std::string& path, std::string manager_id);
    ~SubjectPoint();
    SubjectPoint(const SubjectPoint&) = delete;
    SubjectPoint& operator=(const SubjectPoint&) = delete;

    const std::string& name() const { return name_; }
    // The centre.
    const orvel::math::Point2<int>& position() const { return centre_; }
    int deep_level() const { return deep_level_; }
    // Writes "position" = centre - dimensions / 2 (integer division); the
    // listener of "position" then sets the centre.
    void set_position(const orvel::math::Point2<int>& centre);

    // The rectangle as the property tree holds it now.
    orvel::math::Point2<int> top_left() const;
    orvel::math::Dimensions2<int> dimensions() const;
    const std::string& manager_id() const { return manager_id_; }

private:
    void apply_position(const std::string& text);
    void apply_deep_level(const std::string& text);

    std::string name_;
    orvel::math::Point2<int> centre_;
    int deep_level_ = kDefaultDeepLevel;
    std::string manager_id_;
    std::unique_ptr<properties::PropertyHolder> rectangle_;
};

} // namespace orvel::kiln_game::gui
