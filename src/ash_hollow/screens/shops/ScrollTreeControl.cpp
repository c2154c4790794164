/*
 * Keeps two structures in step: items_ maps names to buttons, while the nodes under root_ place
 * those buttons through callbacks. init_buttons has to run first, because a top-level button joins
 * the tree only when root_ exists. Presses arrive through the callbacks set in add_button: an item
 * goes to the shop's hooks, a group to toggle_group_, which lays out, resizes the page, reports to
 * update_tooltip and scrolls the window. open_group_ is a raw pointer into the tree, so a rebuild
 * resets it.
 */
#include "ash_hollow/screens/shops/ScrollTreeControl.h"

#include "ash_hollow/screens/shops/LogicTreeItem.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "orvel_kiln_gui/widgets/BasicButton.h"
#include "sun_vale/screens/PanelKit.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

ScrollTreeControl::ScrollTreeControl() = default;

ScrollTreeControl::~ScrollTreeControl() = default;

void ScrollTreeControl::on_draw(Kiln::Graphics*) {}

void ScrollTreeControl::on_buy_item(const std::string&) {}

void ScrollTreeControl::update_tooltip(const std::string&, bool) {}

void ScrollTreeControl::init_buttons()
{
    // The old tree is dropped before items_ is cleared, because its nodes reach their buttons
    // through raw pointers that items_ keeps valid.
    root_ = boost::make_shared<LogicTreeItem>();
    root_->gap = buttons_offset_y_;
    open_group_ = nullptr;
    // Names left here would make add_button ignore the same names as duplicates during the
    // rebuild.
    items_.clear();
    on_init_buttons();
    root_->expanded = true;
    root_->layout_children(true);
    set_dimensions(root_->measure());
    open_group_ = nullptr;
}

void ScrollTreeControl::add_button(const std::string& name,
                                   const boost::shared_ptr<orvel::kiln::BasicButton>& button,
                                   const std::string& parent_name)
{
    if (name == parent_name || items_.count(name) || !button)
        return;
    auto item = boost::make_shared<Item>();
    item->button = button;
    attach(button.get());
    auto node = boost::make_shared<LogicTreeItem>();
    node->gap = buttons_offset_y_;
    // The link is weak, so a node that no parent takes is gone when this method returns; the
    // button stays in items_, and later lock() tests skip it.
    item->tree_item = node;
    orvel::kiln::BasicButton* shown = button.get();
    node->position = [shown] { return shown->position(); };
    node->dimensions = [shown] { return shown->dimensions(); };
    node->set_position = [shown](const orvel::math::Point2<int>& at) { shown->set_position(at); };
    node->set_visible = [shown](bool visible) { shown->set_visible(visible); };
    button->set_callback([this, name] { on_button_pressed_(name); });
    button->set_alternate_callback([this, name] { on_button_double_pressed_(name); });
    items_[name] = item;
    if (parent_name.empty()) {
        if (root_)
            root_->add_child(node);
        return;
    }
    const auto parent = items_.find(parent_name);
    if (parent == items_.end())
        return;
    const auto parent_node = parent->second->tree_item.lock();
    if (!parent_node)
        return;
    parent_node->add_child(node);
    // A button its shop keeps across a rebuild must not reach a released node.
    const boost::weak_ptr<LogicTreeItem> group = parent_node;
    // The first child turns its parent into a group by replacing the parent's press callback, so
    // on_select no longer runs for it. The alternate callback stays, which is why a double press
    // on a group still reaches on_buy_item.
    parent->second->button->set_callback([this, group] {
        if (const auto node = group.lock())
            toggle_group_(node.get(), root_.get());
    });
}

void ScrollTreeControl::toggle_group_(LogicTreeItem* group, LogicTreeItem* sizing)
{
    // With A open, pressing B collapses A, expands B, then reports A closed and B opened. Pressing
    // B again skips the block below, collapses B and reports only that.
    LogicTreeItem* was_open = open_group_;
    if (open_group_ && open_group_ != group) {
        open_group_->expanded = false;
        open_group_->update_layout();
        open_group_ = nullptr;
    }
    group->expanded = !group->expanded;
    group->update_layout();
    if (sizing)
        set_dimensions(sizing->measure());
    // Set before the hooks run, so a shop that asks open_group_name from update_tooltip gets the
    // new state.
    open_group_ = group->expanded ? group : nullptr;
    if (was_open)
        update_tooltip(button_name_(was_open), false);
    if (group->expanded)
        update_tooltip(button_name_(group), true);
    scroll_window_to_(*group);
}

void ScrollTreeControl::toggle_group(const std::string& name)
{
    const auto found = items_.find(name);
    if (found == items_.end())
        return;
    const auto node = found->second->tree_item.lock();
    if (node && node->parent)
        toggle_group_(node.get(), node->parent);
}

void ScrollTreeControl::scroll_to_button(const std::string& name)
{
    const auto found = items_.find(name);
    if (found == items_.end())
        return;
    if (const auto node = found->second->tree_item.lock())
        scroll_window_to_(*node);
}

void ScrollTreeControl::scroll_window_to_(const LogicTreeItem& node)
{
    if (scroll_control)
        scroll_control->scroll_to(node.place().y);
}

void ScrollTreeControl::set_buttons_offset_y(int gap)
{
    // Kept even without a tree, since init_buttons and add_button copy it into the nodes they
    // make.
    buttons_offset_y_ = gap;
    if (!root_)
        return;
    root_->gap = gap;
    for (const auto& [name, item] : items_)
        if (const auto node = item->tree_item.lock())
            node->gap = gap;
    root_->update_layout();
}

std::string ScrollTreeControl::open_group_name() const
{
    return open_group_ ? button_name_(open_group_) : std::string();
}

std::string ScrollTreeControl::button_name_(const LogicTreeItem* node) const
{
    for (const auto& [name, item] : items_)
        if (item->tree_item.lock().get() == node)
            return name;
    return {};
}

void ScrollTreeControl::on_button_pressed_(const std::string& name)
{
    if (read_only)
        show_read_only_();
    else
        on_select(name);
}

void ScrollTreeControl::on_button_double_pressed_(const std::string& name)
{
    // Posted before the read-only test, so refused double presses are counted too.
    WebStatistics::instance().post_event("buy&name=" + name + "&dbl_click=true");
    if (read_only)
        show_read_only_();
    else
        on_buy_item(name);
}

void ScrollTreeControl::show_read_only_()
{
    show_message(sun_vale::screen_text("root/common/@read_only_mode"));
}

} // namespace orvel::kiln_game::ash_hollow
