#pragma once
// The shops' records (a map from item name to a record with `name` and a
// `button`) as the goods, super-market, furniture, pet and vehicle tabs
// handle them alike: the record under the cursor and the tooltip that
// follows it, new buttons, a tree of sub-groups, and the buttons rebuilt
// after a change. Main thread only.
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "ash_hollow/screens/shops/ShopButtonsKit.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Event.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <set>
#include <string>

namespace orvel::kiln_game::ash_hollow {

template <class Data>
bool shop_owns_button(const std::map<std::string, boost::shared_ptr<Data>>& buttons, orvel::kiln::ControlId control)
{
    for (const auto& entry : buttons)
        if (entry.second->button && orvel::kiln::control_id(entry.second->button.get()) == control)
            return true;
    return false;
}

// The information tooltip of the record under the cursor, as every shop
// follows it: another control taking the cursor, or the cursor leaving
// the tab, takes the tooltip away; a new record under it takes the old
// tooltip away and calls `show` (record, cursor) to build its own. Answers
// whether the cursor is over a record.
template <class Data, class Show>
bool follow_hover(ScrollTabControl& tab, const orvel::kiln::events::Event& event,
                  const std::map<std::string, boost::shared_ptr<Data>>& buttons, Data*& hovered, Show show)
{
    if (event.handled() != 0 && !shop_owns_button(buttons, event.handled())) {
        clear_shop_tooltip(tab);
        hovered = nullptr;
        return false;
    }
    orvel::math::Point2<int> at;
    if (!hover_position(event, at))
        return false;
    if (!tab.inside(at)) {
        clear_shop_tooltip(tab);
        hovered = nullptr;
        return false;
    }
    Data* found = shop_button_at(buttons, at);
    if (found == hovered)
        return found != nullptr;
    clear_shop_tooltip(tab);
    hovered = found;
    if (found)
        show(*found, at);
    return found != nullptr;
}

// A new record's button for the name, built by `build` (record data,
// button), kept in the records and registered in the tree under the parent
// (empty: the top level). Answers the record.
template <class Data, class Build>
Data& add_shop_button(ScrollTreeControl& tree, std::map<std::string, boost::shared_ptr<Data>>& buttons,
                      const std::string& name, const std::string& parent, Build build)
{
    auto data = boost::make_shared<Data>();
    data->name = name;
    data->button = boost::make_shared<gui::ButtonWithSpots>();
    buttons[name] = data;
    build(*data, *data->button);
    tree.add_button(name, data->button, parent);
    return *data;
}

// The records of a catalogue group in sub-groups, in catalogue order
// (`item_at` of an index below `count`): every sub-group's button is made
// (closed, by `build_group`) and kept in `group_buttons`, but only a
// sub-group with a record that `listed` lets through enters the tree, at
// the place of its first one; each listed record gets its button under its
// sub-group (`build_item` record, button). A name is listed once.
template <class Data, class ItemAt, class Listed, class BuildGroup, class BuildItem>
void add_sub_grouped_buttons(ScrollTreeControl& tree, unsigned count, ItemAt item_at, Listed listed,
                             std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>& group_buttons,
                             std::map<std::string, boost::shared_ptr<Data>>& buttons, BuildGroup build_group,
                             BuildItem build_item)
{
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> pending;
    for (unsigned i = 0; i < count; ++i) {
        const auto item = item_at(i);
        if (!item || pending.count(item->sub_group) != 0)
            continue;
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        build_group(*button, item->sub_group);
        pending[item->sub_group] = button;
        group_buttons[item->sub_group] = button;
    }
    for (unsigned i = 0; i < count; ++i) {
        const auto item = item_at(i);
        if (!item || !listed(*item) || buttons.count(item->name) != 0)
            continue;
        if (const auto group = pending.find(item->sub_group); group != pending.end()) {
            tree.add_button(item->sub_group, group->second, std::string());
            pending.erase(group);
        }
        add_shop_button(tree, buttons, item->name, item->sub_group,
                        [&](Data&, gui::ButtonWithSpots& button) { build_item(*item, button); });
    }
}

// Rebuilds the button of every name that `find` turns into a record and
// that has one, then forgets the names.
template <class Data, class Find, class Build>
void rebuild_refreshed(std::set<std::string>& names, const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                       Find find, Build build)
{
    for (const std::string& name : names) {
        const auto item = find(name);
        const auto found = item ? buttons.find(item->name) : buttons.end();
        if (found != buttons.end())
            build(*item, *found->second->button);
    }
    names.clear();
}

} // namespace orvel::kiln_game::ash_hollow
