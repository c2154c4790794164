#pragma once
// The page of a shop: named buttons in a two-level tree (groups at the top,
// their items below), laid out as an indented list with at most one group
// open, the page sized to the list so the window can scroll it. A shop
// registers its buttons in on_init_buttons; a press on an item becomes
// on_select, a double press (groups included) on_buy_item after the
// "buy&name=<name>&dbl_click=true" statistics event. A read-only page
// refuses both with "root/common/@read_only_mode". Opening a group closes
// the other one and scrolls the window to it. Main thread only.
#include "ash_hollow/screens/shops/ScrollTabControl.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <string>

namespace orvel::kiln {
class BasicButton;
}

namespace orvel::kiln_game::ash_hollow {

struct LogicTreeItem;

class ScrollTreeControl : public ScrollTabControl
{
public:
    struct Item
    {
        boost::weak_ptr<LogicTreeItem> tree_item;
        boost::shared_ptr<orvel::kiln::BasicButton> button;
    };

    ScrollTreeControl();
    ~ScrollTreeControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    virtual void on_init_buttons() = 0;
    virtual void on_select(const std::string& name) = 0;
    virtual void on_buy_item(const std::string& name);
    // A group was closed (false) or opened (true).
    virtual void update_tooltip(const std::string& name, bool opened);

    // Builds the tree anew: every group closed.
    void init_buttons();
    // A duplicate name, or a name equal to its parent's, is ignored; an
    // item whose parent is not registered stays where it is.
    void add_button(const std::string& name, const boost::shared_ptr<orvel::kiln::BasicButton>& button,
                    const std::string& parent_name);
    void toggle_group(const std::string& name);
    void scroll_to_button(const std::string& name);
    void set_buttons_offset_y(int gap);

    int buttons_offset_y() const { return buttons_offset_y_; }
    const std::map<std::string, boost::shared_ptr<Item>>& items() const { return items_; }
    // The name of the open group; empty when all are closed.
    std::string open_group_name() const;

private:
    void toggle_group_(LogicTreeItem* group, LogicTreeItem* sizing);
    std::string button_name_(const LogicTreeItem* node) const;
    void on_button_pressed_(const std::string& name);
    void on_button_double_pressed_(const std::string& name);
    void scroll_window_to_(const LogicTreeItem& node);
    void show_read_only_();

    boost::shared_ptr<LogicTreeItem> root_;
    int buttons_offset_y_ = 0;
    std::map<std::string, boost::shared_ptr<Item>> items_;
    LogicTreeItem* open_group_ = nullptr;
};

} // namespace orvel::kiln_game::ash_hollow
