#pragma once
// What the scroll-tree shops share about their item buttons: which record's
// button lies under a point and whether a control is one of them (the
// tooltip's pieces are in ShopKit.h). Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace orvel::kiln_game::ash_hollow {

// The first record, in name order, whose button is visible and holds the
// point; null when none.
template <class Data>
Data* shop_button_at(const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                     const orvel::math::Point2<int>& point)
{
    for (const auto& [name, data] : buttons)
        if (data->button && data->button->visible() && data->button->inside(point))
            return data.get();
    return nullptr;
}

template <class Data>
bool shop_owns_button(const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                      const orvel::kiln::Control* control)
{
    if (!control)
        return false;
    for (const auto& [name, data] : buttons)
        if (data->button.get() == control)
            return true;
    return false;
}

// True when the event was handled by a control other than the page and its
// item buttons: the page's tooltip then goes.
template <class Data>
bool shop_event_taken_elsewhere(const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                                const orvel::kiln::Control* page, const orvel::kiln::events::Event& event)
{
    const orvel::kiln::ControlId handled = event.handled();
    if (handled == 0 || handled == orvel::kiln::control_id(page))
        return false;
    for (const auto& [name, data] : buttons)
        if (handled == orvel::kiln::control_id(data->button.get()))
            return false;
    return true;
}

} // namespace orvel::kiln_game::ash_hollow
