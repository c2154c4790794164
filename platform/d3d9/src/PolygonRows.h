#pragma once
// Which pixels a polygon covers, row by row, exactly as draw_polygon fills
// them. The rasteriser walks its rows with it, and the device asks it which
// pixels a call replaces without drawing the call.

#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d9 {

constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;

inline int64_t floor_div(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline int64_t ceil_div(int64_t a, int64_t b) // b > 0
{
    return -floor_div(-a, b);
}

struct PolygonRows
{
    // The corners, turned clockwise by bound(), in 1/256 pixel.
    const RasterVertex* v[4] = {};
    int64_t X[4] = {}, Y[4] = {};
    int n = 0;
    int64_t area = 0; // twice the signed area
    // Rows [y_first, y_last] and columns [x_lo, x_hi] inside the clip.
    int y_first = 0, y_last = -1, x_lo = 0, x_hi = -1;
    // Twice the area of the first three corners.
    int64_t plane_area = 0;

    // Places the corners; false when the polygon draws nothing: outside the
    // rasteriser's range (or not a number), without area, or culled.
    bool place(const RasterState& st, const RasterVertex* const* corners, int count)
    {
        n = count;
        for (int i = 0; i < n; ++i) {
            v[i] = corners[i];
            float x = v[i]->x, y = v[i]->y;
            // The device clips everything into this guard band first; what is
            // still outside (or not a number) is dropped rather than overflowing.
            if (!(std::fabs(x) <= 65536.0f) || !(std::fabs(y) <= 65536.0f))
                return false;
            X[i] = int64_t(std::floor(double(x) * kSub + 0.5));
            Y[i] = int64_t(std::floor(double(y) * kSub + 0.5));
        }
        area = 0;
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            area += X[i] * Y[j] - X[j] * Y[i];
        }
        if (area == 0)
            return false;
        // Clockwise on screen (y down) has a positive area.
        if (st.cull == D3DCULL_CCW && area < 0)
            return false;
        if (st.cull == D3DCULL_CW && area > 0)
            return false;
        return true;
    }

    // Turns the polygon clockwise and sets up its edges within the clip;
    // false when no pixel is left, or when the first three corners, which
    // give the attribute planes, have no area.
    bool bound(const RasterState& st)
    {
        if (area < 0) {
            std::reverse(v + 1, v + n);
            std::reverse(X + 1, X + n);
            std::reverse(Y + 1, Y + n);
            area = -area;
        }
        int64_t min_y = *std::min_element(Y, Y + n), max_y = *std::max_element(Y, Y + n);
        int64_t min_x = *std::min_element(X, X + n), max_x = *std::max_element(X, X + n);
        y_first = int(std::max<int64_t>(ceil_div(min_y, kSub), st.clip_top));
        y_last = int(std::min<int64_t>(floor_div(max_y, kSub), st.clip_bottom - 1));
        x_lo = int(std::max<int64_t>(ceil_div(min_x, kSub), st.clip_left));
        x_hi = int(std::min<int64_t>(floor_div(max_x, kSub), st.clip_right - 1));
        if (y_first > y_last || x_lo > x_hi)
            return false;
        plane_area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
        if (plane_area <= 0)
            return false;

        // Each sloped edge bounds a row on one side at floor((K - bias) / D),
        // K growing by B * kSub per row; stepped without dividing per row.
        // A level edge empties the rows where B * (py * kSub - ay) < bias:
        // for B > 0 those with py * kSub < ay + bias, for B < 0 those with
        // py * kSub > ay - bias (B * t, a multiple of B, is below a bias of
        // 0 or 1 exactly when t is below the bias, or above minus it), for
        // B = 0 all of them when the bias is 1. The rows left are
        // [rows_from, rows_to].
        rows_from = y_first;
        rows_to = y_last;
        row_lo = x_lo;
        row_hi = x_hi;
        bound_count = 0;
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            const int64_t A = Y[i] - Y[j], B = X[j] - X[i], ax = X[i], ay = Y[i];
            const bool top_left = A > 0 || (A == 0 && B > 0);
            const int64_t bias = top_left ? 0 : 1;
            if (A == 0) {
                if (B > 0)
                    rows_from = std::max(rows_from, ceil_div(ay + bias, kSub));
                else if (B < 0)
                    rows_to = std::min(rows_to, floor_div(ay - bias, kSub));
                else if (bias > 0)
                    rows_to = int64_t(y_first) - 1;
                continue;
            }
            Bound& b = bounds[bound_count++];
            b.left = A > 0;
            b.d = (A > 0 ? A : -A) * kSub;
            int64_t k = B * (int64_t(y_first) * kSub - ay) - A * ax - bias;
            b.q = floor_div(k, b.d);
            b.r = k - b.q * b.d;
            int64_t step = B * kSub;
            b.step_q = floor_div(step, b.d);
            b.step_r = step - b.step_q * b.d;
            // An upright edge bounds every row at the same column.
            if (B == 0) {
                if (b.left)
                    row_lo = std::max(row_lo, -b.q);
                else
                    row_hi = std::min(row_hi, b.q);
                --bound_count;
            }
        }
        return true;
    }

    // The pixels [xl, xr] of row py; called for every row from y_first to
    // y_last in turn. False when the row has none.
    bool row(int py, int& xl, int& xr)
    {
        int64_t left = row_lo, right = row_hi;
        for (int i = 0; i < bound_count; ++i) {
            Bound& b = bounds[i];
            if (b.left)
                left = std::max(left, -b.q);
            else
                right = std::min(right, b.q);
            b.q += b.step_q;
            b.r += b.step_r;
            if (b.r >= b.d) {
                b.r -= b.d;
                ++b.q;
            }
        }
        if (left > right || py < rows_from || py > rows_to)
            return false;
        xl = int(left);
        xr = int(right);
        return true;
    }

private:
    struct Bound
    {
        bool left;
        int64_t q, r, d, step_q, step_r;
    } bounds[4] = {};
    int bound_count = 0;
    int64_t rows_from = 0, rows_to = -1;
    // The columns every row keeps within: the clip's, and upright edges'.
    int64_t row_lo = 0, row_hi = -1;
};

} // namespace platform::d3d9
