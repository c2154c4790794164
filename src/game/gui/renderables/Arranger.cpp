/*
 * Lays out a list of items as a grid. arrange() works from the rectangle and spacing that
 * set_layout stored: it measures the items, takes the tallest of each row as the row height, finds
 * the top of the block from the vertical alignment, then places the items row by row. The covered
 * area is gathered on the way and kept as the bounds.
 */
#include "game/gui/renderables/Arranger.h"

#include <algorithm>
#include <climits>

namespace orvel::kiln_game::gui {

void Arranger::update(float seconds)
{
    for (const Item& item : items_)
        item->update(seconds);
}

void ColumnArranger::set_layout(int x, int y, int width, int height, int spacing_x, int spacing_y, unsigned columns,
                                bool center_last_row, int v_align)
{
    rect_ = orvel::math::Box2<int>(x, y, x + width, y + height);
    spacing_ = orvel::math::Point2<int>(spacing_x, spacing_y);
    columns_ = columns;
    center_last_row_ = center_last_row;
    v_align_ = v_align;
}

void ColumnArranger::arrange()
{
    // Without items or columns the bounds stay an empty box at the top-left of the rectangle.
    bounds_ = orvel::math::Box2<int>(rect_.x1, rect_.y1, rect_.x1, rect_.y1);
    if (columns_ == 0 || items().empty())
        return;
    const int columns = static_cast<int>(columns_);
    const size_t count = items().size();
    std::vector<orvel::math::Dimensions2<int>> sizes(count);
    for (size_t i = 0; i < count; ++i)
        items()[i]->dimensions(sizes[i]);

    // Division rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    const size_t rows = (count + columns_ - 1) / columns_;
    std::vector<int> row_heights(rows, 0);
    for (size_t i = 0; i < count; ++i)
        row_heights[i / columns_] = std::max(row_heights[i / columns_], sizes[i].height);
    int block = 0;
    for (size_t r = 0; r < rows; ++r)
        block += row_heights[r] + (r > 0 ? spacing_.y : 0);

    // Only the gaps between columns are taken off: width 320, 3 columns and spacing 10 give (320 -
    // 20) / 3 = 100.
    const int cell = (rect_.width() - (columns - 1) * spacing_.x) / columns;
    int top = rect_.y1;
    if (v_align_ == 1)
        top = rect_.y1 + (rect_.height() - block) / 2;
    else if (v_align_ == 2)
        top = rect_.y1 + rect_.height() - block;

    // Inverted extremes, so that the first item placed sets all four edges.
    int left = INT_MAX, upper = INT_MAX, right = INT_MIN, lower = INT_MIN;
    for (size_t r = 0; r < rows; ++r) {
        const size_t first = r * columns_;
        const int in_row = static_cast<int>(std::min(count - first, size_t(columns_)));
        const bool short_last = r == rows - 1 && center_last_row_ && in_row < columns;
        for (int k = 0; k < in_row; ++k) {
            const orvel::math::Dimensions2<int>& size = sizes[first + size_t(k)];
            int x = rect_.x1 + k * (cell + spacing_.x) + (cell - cell / 2) - size.width / 2;
            // Shifts by half the width of the missing columns: with cell 100, spacing 10 and 1
            // item in 3 columns, 110 * 2 / 2 = 110, the middle column.
            if (short_last)
                x += (cell + spacing_.x) * (columns - in_row) / 2;
            items()[first + size_t(k)]->set_position(orvel::math::Point2<int>(x, top));
            left = std::min(left, x);
            upper = std::min(upper, top);
            right = std::max(right, x + size.width);
            lower = std::max(lower, top + size.height);
        }
        top += row_heights[r] + spacing_.y;
    }
    bounds_ = orvel::math::Box2<int>(left, upper, right, lower);
}

} // namespace orvel::kiln_game::gui
