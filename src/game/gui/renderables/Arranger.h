#pragma once
// orvel::kiln_game::gui::Arranger: places a list of items inside an area of
// a screen; the layouts derive from it. ColumnArranger is a grid of
// equal-width columns. Main thread only.

#include "game/gui/renderables/ArrangerItem.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln_game::gui {

class Arranger
{
public:
    using Item = boost::shared_ptr<ArrangerItem>;

    Arranger() = default;
    virtual ~Arranger() = default;
    Arranger(const Arranger&) = delete;
    Arranger& operator=(const Arranger&) = delete;

    void add_item(const Item& item) { items_.push_back(item); }
    void clear() { items_.clear(); }
    size_t item_count() const { return items_.size(); }
    // Throws std::out_of_range for an index outside the list.
    const Item& item(size_t index) const { return items_.at(index); }
    void rearrange() { arrange(); }
    void update(float seconds);

    virtual void arrange() = 0;

protected:
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};

// Rows of `columns` items, each centred in its column cell and top-aligned
// in its row; the short last row may be centred; the whole block is placed
// at the top, centre or bottom of the area. bounds() is the area the items
// cover after the last arrange.
class ColumnArranger : public Arranger
{
public:
    // v_align: 0 top, 1 centre, 2 bottom, other values as 0. Nothing moves
    // until arrange.
    void set_layout(int x, int y, int width, int height, int spacing_x, int spacing_y, unsigned columns,
                    bool center_last_row, int v_align);
    void arrange() override;

    const orvel::math::Box2<int>& bounds() const { return bounds_; }
    const orvel::math::Box2<int>& rect() const { return rect_; }

private:
    orvel::math::Box2<int> rect_;
    orvel::math::Point2<int> spacing_;
    unsigned columns_ = 1;
    bool center_last_row_ = true;
    int v_align_ = 1;
    orvel::math::Box2<int> bounds_;
};

} // namespace orvel::kiln_game::gui
