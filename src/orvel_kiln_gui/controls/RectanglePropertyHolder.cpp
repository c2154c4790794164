/*
 * Keeps a rectangle as text in the property tree and converts it on each access, so no current
 * value is cached here. All constructors end in the one that takes a manager id, which corrects
 * the default size, registers the holder and creates the two properties. The getters read the node
 * each time and start from the defaults, while the setters turn the value into text and write it.
 */
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"

#include "properties/KilnVisualHoldersManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {
namespace {

// Each side is corrected on its own: {0, 120} becomes {50, 120}, while {1, 1} stays as it is.
orvel::math::Dimensions2<int> fixed_default(orvel::math::Dimensions2<int> dimensions)
{
    if (dimensions.width < 1)
        dimensions.width = 50;
    if (dimensions.height < 1)
        dimensions.height = 50;
    return dimensions;
}

} // namespace

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, bool common)
    : RectanglePropertyHolder(path, {0, 0}, {50, 50}, common)
{
}

// The flag does no more than choose between the common and the language manager id.
RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const orvel::math::Point2<int>& position,
                                                 const orvel::math::Dimensions2<int>& dimensions, bool common)
    : RectanglePropertyHolder(path, position, dimensions,
                              std::string(common ? kCommonPropertyManagerId : kLangPropertyManagerId))
{
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, {0, 0}, {50, 50}, manager_id)
{
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const orvel::math::Point2<int>& position,
                                                 const orvel::math::Dimensions2<int>& dimensions,
                                                 const std::string& manager_id)
    : RectanglePropertyHolderBase(path, manager_id), default_position_(position),
      default_dimensions_(fixed_default(dimensions))
{
    // Registration happens while classes derived from this one are still unbuilt, so a virtual
    // call made on the holder at this moment reaches this class's version.
    if (KilnVisualHoldersManager* manager = visual_holders_manager())
        manager->register_holder(this);
    // The corrected member is passed for the size, not the constructor's argument, so the default
    // is at least 1 on both sides.
    KilnPropertyHolder::value(std::string("position"), default_position_);
    KilnPropertyHolder::value(std::string("dimensions"), default_dimensions_);
}

RectanglePropertyHolder::~RectanglePropertyHolder()
{
    // The manager is looked up again instead of being remembered, so the call is skipped when none
    // is installed by now.
    if (KilnVisualHoldersManager* manager = visual_holders_manager())
        manager->unregister_holder(this);
}

orvel::math::Point2<int> RectanglePropertyHolder::position() const
{
    // Starting from the default gives a usable answer when the node or the property does not
    // exist.
    orvel::math::Point2<int> result = default_position_;
    if (properties::Properties* node = properties())
        if (properties::Property* property = node->property("position"))
            from_property_text(property->value(), result);
    return result;
}

orvel::math::Dimensions2<int> RectanglePropertyHolder::dimensions()
{
    orvel::math::Dimensions2<int> result = default_dimensions_;
    if (properties::Properties* node = properties())
        if (properties::Property* property = node->property("dimensions"))
            from_property_text(property->value(), result);
    return result;
}

void RectanglePropertyHolder::set_position(const orvel::math::Point2<int>& position)
{
    write("position", to_property_text(position));
}

void RectanglePropertyHolder::set_dimensions(const orvel::math::Dimensions2<int>& dimensions)
{
    write("dimensions", to_property_text(dimensions));
}

orvel::math::Point2<int> RectanglePropertyHolder::absolute_position() const
{
    return position();
}

bool RectanglePropertyHolder::visible() const
{
    return true;
}

} // namespace orvel::kiln
