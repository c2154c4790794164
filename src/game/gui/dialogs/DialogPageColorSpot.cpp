/*
 * Fills one rectangle with one colour, faded by the spot's alpha. The constructor binds the
 * property values to members and setters, and both the hit test and the drawing read rectangle_
 * afresh at each call, so a changed rectangle or colour needs no rebuild.
 */
#include "game/gui/dialogs/DialogPageColorSpot.h"

#include <boost/function.hpp>

#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

DialogPageColorSpot::DialogPageColorSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                                         const std::string& path, const std::string& manager_id)
    : resources_(resources),
      rectangle_holder_(
          std::make_unique<orvel::kiln::PropertySpotHolder>(&rectangle_, dialog_control, path, false, manager_id))
{
    (void)resources_;
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    auto& holder = *rectangle_holder_;
    holder.int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    holder.int_value("deep_level", 0, make_property_value_updater(level));
    // color_ serves as its own default, so the value set in the header applies when the key gives
    // none.
    holder.value(std::string("color"), color_, make_value_updater(&color_));
    const boost::function<void(const orvel::math::Point2<int>&)> move = [this](const orvel::math::Point2<int>& p) {
        set_position(p);
    };
    holder.value(std::string("position"), orvel::math::Point2<int>(0, 0), make_property_value_updater(move));
}

DialogPageColorSpot::~DialogPageColorSpot() = default;

bool DialogPageColorSpot::inside(const orvel::math::Point2<int>& point)
{
    const Kiln::Rect& r = rectangle_.rectangle();
    // Half-open on both axes: with mX 10 and mWidth 20, x from 10 to 29 is inside and 30 is not; a
    // zero width or height holds no point.
    return point.x >= r.mX && point.x < r.mX + r.mWidth && point.y >= r.mY && point.y < r.mY + r.mHeight;
}

void DialogPageColorSpot::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics || alpha() == 0.0f)
        return;
    Kiln::Color fill = color_;
    // Scales the colour's own alpha with rounding: 150 at a spot alpha of 0.25 gives 37.5, drawn
    // as 38. color_ itself stays unchanged, so fades do not accumulate.
    if (alpha() < 1.0f)
        fill.mAlpha = int(alpha() * float(color_.mAlpha) + 0.5f);
    const Kiln::Color saved = graphics->GetColor();
    graphics->SetColor(fill);
    const Kiln::Rect& r = rectangle_.rectangle();
    graphics->FillRect(r.mX, r.mY, r.mWidth, r.mHeight);
    graphics->SetColor(saved);
}

} // namespace orvel::kiln_game::gui
