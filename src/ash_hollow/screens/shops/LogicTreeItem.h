#pragma once
// One node of a scroll tree: a button's place in a two-level list whose
// children stand below their parent's button, indented by 20 pixels and
// spaced by the node's gap. The callbacks reach the node's button; the root
// has none and counts as (0, 0) in place and size.
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln_game::ash_hollow {

struct LogicTreeItem
{
    // Its visible flag follows this node's expanded flag.
    void add_child(const boost::shared_ptr<LogicTreeItem>& child);
    // Places and shows (or hides) the children below this node.
    void layout_children(bool show);
    // Lays the whole tree out again from its root.
    void update_layout();
    // This node's size with its shown children.
    orvel::math::Dimensions2<int> measure() const;
    orvel::math::Point2<int> place() const;
    orvel::math::Dimensions2<int> size() const;
    void show(bool visible_now);

    LogicTreeItem* parent = nullptr;
    bool expanded = false;
    bool visible = true;
    int gap = 0;
    std::vector<boost::shared_ptr<LogicTreeItem>> children;
    boost::function<orvel::math::Point2<int>()> position;
    boost::function<orvel::math::Dimensions2<int>()> dimensions;
    boost::function<void(const orvel::math::Point2<int>&)> set_position;
    boost::function<void(bool)> set_visible;
};

} // namespace orvel::kiln_game::ash_hollow
