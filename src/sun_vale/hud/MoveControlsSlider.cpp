/*
 * Passes the game screen's calls on to a MoveControlsController held by value, so the slides,
 * records and waiting rules are all the mover's. Controls move only while the owner keeps calling
 * update; show and hide merely start slides.
 */
#include "sun_vale/hud/MoveControlsSlider.h"

#include "properties/PropertyManagerSelecter.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

MoveControlsSlider::MoveControlsSlider(const std::string& path, const std::string& manager_id)
    : mover_(path, manager_id)
{
}

void MoveControlsSlider::add(const std::string& name, const boost::shared_ptr<kiln::Control>& control,
                             const orvel::math::Point2<int>& shown, const orvel::math::Point2<int>& hidden)
{
    mover_.add_control(name, control, shown, hidden);
}

void MoveControlsSlider::remove(const std::string& name)
{
    mover_.remove_control(name);
}

void MoveControlsSlider::move_to_hidden(const std::string& name)
{
    // This is a jump without slide or sound. It does not stop a slide already running for the
    // name, which would set its own position again at the next update.
    const MoveControlsController::ControlRecord* record = mover_.record(name);
    if (!record)
        return;
    if (const boost::shared_ptr<kiln::Control> control = record->control.lock())
        control->set_position(record->hidden);
}

void MoveControlsSlider::show(const std::string& name)
{
    // No position names are passed, so slides run between the record's own two points.
    mover_.show(name);
}

void MoveControlsSlider::hide(const std::string& name)
{
    mover_.hide(name);
}

bool MoveControlsSlider::is_hidden(const std::string& name) const
{
    return mover_.is_hidden(name);
}

bool MoveControlsSlider::is_hiding(const std::string& name) const
{
    return mover_.is_hiding(name);
}

void MoveControlsSlider::update(float seconds)
{
    mover_.on_update(seconds);
}

void install_controls_slider_maker()
{
    // The function runs at each request, so every slider gets a mover and records of its own.
    game_screen_makers().controls_slider = []() -> boost::shared_ptr<ControlsSlider> {
        return boost::make_shared<MoveControlsSlider>("root/common/arrive_controllers/interface_screens",
                                                      orvel::kiln::kCommonPropertyManagerId);
    };
}

} // namespace orvel::kiln_game::sun_vale
