/*
 * Computes a centred window rectangle that fits the work area, shrinking the client area in
 * proportion while the frame keeps its size.
 */
#include "orvel_kiln_app/WindowFit.h"

#include <cstdint>

namespace orvel::kiln {

RECT fitted_window_rect(const RECT& work, const RECT& window, const RECT& client)
{
    const int client_width = client.right - client.left;
    const int client_height = client.bottom - client.top;
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    const int frame_width = width - client_width;
    const int frame_height = height - client_height;
    const int work_width = work.right - work.left;
    const int work_height = work.bottom - work.top;
    // For a 1000x700 work area, a 1216x839 window and a 1200x800 client, the frame is 16x39. Width
    // becomes 1000 and height 800 * 984 / 1200 + 39 = 695, which fits, so the height step is
    // skipped.
    if (work_width < width) {
        width = work_width;
        // The 64-bit product avoids overflow, and an empty client area skips the division.
        if (client_width > 0)
            height = int(int64_t(client_height) * (width - frame_width) / client_width) + frame_height;
    }
    if (work_height < height) {
        height = work_height;
        if (client_height > 0)
            width = int(int64_t(client_width) * (height - frame_height) / client_height) + frame_width;
    }
    const int left = work.left + (work_width - width) / 2;
    const int top = work.top + (work_height - height) / 2;
    return RECT{left, top, left + width, top + height};
}

} // namespace orvel::kiln
