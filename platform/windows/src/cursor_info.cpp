#include "win/cursor_info.h"

#include "win/cursors.h"
#include "win/errors.h"
#include "win/input.h"

BOOL GetCursorInfo(PCURSORINFO info)
{
    if (!info || info->cbSize != sizeof(CURSORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The counter is only reachable through ShowCursor; one step up and back
    // down reads it and leaves it as it was.
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    info->flags = count >= 0 ? CURSOR_SHOWING : 0;
    info->hCursor = GetCursor();
    POINT position{0, 0};
    GetCursorPos(&position);
    info->ptScreenPos = position;
    return TRUE;
}
