/*
 * Keeps a point's cached centre and depth in step with the text properties of its rectangle. A
 * move is written to the property tree and comes back through the listener set in the constructor,
 * which parses the text and updates the cache; only a point without a property node sets its
 * centre directly.
 */
#include "game/gui/ways/SubjectPoint.h"

#include <cstdlib>

#include "game/gui/ways/WayText.h"
#include "game/gui/ways/WayUpdater.h"
#include "properties/PropertyHolder.h"

namespace orvel::kiln_game::gui {

namespace {

const char kPosition[] = "position";
const char kDimensions[] = "dimensions";
const char kDeepLevel[] = "deep_level";

} // namespace

SubjectPoint::SubjectPoint(const std::string& name, const std::string& path, std::string manager_id)
    : name_(name), manager_id_(std::move(manager_id)),
      rectangle_(new properties::PropertyHolder(way_property_manager(manager_id_), path))
{
    // The rectangle's own properties first, as the controls' rectangle
    // holders make them, then the listeners that keep the centre and depth.
    rectangle_->value(kPosition, format_pair(0, 0));
    rectangle_->value(kDimensions, format_pair(kDefaultSize, kDefaultSize));
    // A detached holder calls no listener, so the values read are applied
    // here as well; applying twice is harmless.
    apply_position(
        rectangle_->value(kPosition, format_pair(0, 0),
                          make_way_updater([this](const std::string& text) { apply_position(text); })));
    apply_deep_level(
        rectangle_->value(kDeepLevel, std::to_string(kDefaultDeepLevel),
                          make_way_updater([this](const std::string& text) { apply_deep_level(text); })));
}

// Defined here because the unique_ptr needs the complete PropertyHolder type to delete it.
SubjectPoint::~SubjectPoint() = default;

void SubjectPoint::apply_position(const std::string& text)
{
    int x = 0;
    int y = 0;
    // Text that is not a pair leaves the last centre standing.
    if (!parse_pair(text, x, y))
        return;
    const orvel::math::Dimensions2<int> size = dimensions();
    // A 15 x 15 rectangle at (10, 20) has its centre at (17, 27).
    centre_ = orvel::math::Point2<int>(x + size.width / 2, y + size.height / 2);
}

void SubjectPoint::apply_deep_level(const std::string& text)
{
    deep_level_ = std::atoi(text.c_str());
}

orvel::math::Point2<int> SubjectPoint::top_left() const
{
    int x = 0;
    int y = 0;
    if (rectangle_->properties())
        parse_pair(rectangle_->value(kPosition, format_pair(0, 0)), x, y);
    return orvel::math::Point2<int>(x, y);
}

orvel::math::Dimensions2<int> SubjectPoint::dimensions() const
{
    int width = kDefaultSize;
    int height = kDefaultSize;
    if (rectangle_->properties())
        parse_pair(rectangle_->value(kDimensions, format_pair(kDefaultSize, kDefaultSize)), width, height);
    return orvel::math::Dimensions2<int>(width, height);
}

void SubjectPoint::set_position(const orvel::math::Point2<int>& centre)
{
    const orvel::math::Dimensions2<int> size = dimensions();
    if (!rectangle_->properties()) {
        // No listener would run without a node, so the cache is set here.
        centre_ = centre;
        return;
    }
    // Subtracts the same halves that apply_position() adds, so the centre comes back exactly: 17
    // is written as 10 and read as 17.
    write_property(*rectangle_, kPosition,
                   format_pair(centre.x - size.width / 2, centre.y - size.height / 2));
}

} // namespace orvel::kiln_game::gui
