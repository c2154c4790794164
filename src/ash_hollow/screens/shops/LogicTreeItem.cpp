/*
 * Lays out a tree of buttons from the top down: each child is placed, lays out its own children
 * and is then measured, so that the next sibling starts below the whole branch. Nodes store no
 * coordinates but read and write them through callbacks, so measure() depends on the places set by
 * an earlier layout. Children hold a raw pointer to their parent, which must therefore stay at its
 * address while they use it.
 */
#include "ash_hollow/screens/shops/LogicTreeItem.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The indent of a group's items.
const int child_indent = 20;

} // namespace

orvel::math::Point2<int> LogicTreeItem::place() const
{
    return position ? position() : orvel::math::Point2<int>(0, 0);
}

orvel::math::Dimensions2<int> LogicTreeItem::size() const
{
    return dimensions ? dimensions() : orvel::math::Dimensions2<int>(0, 0);
}

void LogicTreeItem::show(bool visible_now)
{
    visible = visible_now;
    if (set_visible)
        set_visible(visible_now);
}

void LogicTreeItem::add_child(const boost::shared_ptr<LogicTreeItem>& child)
{
    child->parent = this;
    children.push_back(child);
    child->show(expanded);
}

void LogicTreeItem::layout_children(bool show_children)
{
    orvel::math::Point2<int> start = place();
    if (parent) {
        start.x += child_indent;
        start.y += size().height;
    }
    for (const auto& child : children) {
        child->show(show_children);
        if (show_children && child->set_position)
            child->set_position(start);
        // Hidden branches are walked too, since a child's own expanded flag may be set while an
        // ancestor is closed; passing false down hides every descendant.
        child->layout_children(child->expanded && show_children);
        // With a gap of 5, a child at y 0 that measures 40 high puts the next one at y 45.
        if (show_children)
            start.y += gap + child->measure().height;
    }
}

void LogicTreeItem::update_layout()
{
    LogicTreeItem* root = this;
    while (root->parent)
        root = root->parent;
    root->layout_children(root->expanded);
}

orvel::math::Dimensions2<int> LogicTreeItem::measure() const
{
    orvel::math::Dimensions2<int> result = size();
    if (!expanded || children.empty())
        return result;
    const orvel::math::Point2<int> origin = place();
    for (const auto& child : children) {
        const orvel::math::Dimensions2<int> extent = child->measure();
        const orvel::math::Point2<int> at = child->place();
        result.width = std::max(result.width, extent.width - origin.x + at.x);
    }
    const auto& last = children.back();
    // The last child alone decides the height, because children are stacked in list order: a
    // parent at y 10 whose last child stands at y 90 and measures 30 is 30 - 10 + 90 = 110 high.
    result.height = last->measure().height - origin.y + last->place().y;
    return result;
}

} // namespace orvel::kiln_game::ash_hollow
