#pragma once
// The state of the mouse cursor as one record: whether it is shown (the
// display counter of ShowCursor is 0 or more), the cursor chosen last and
// the pointer's screen position.

#include "win/types.h"

#define CURSOR_SHOWING 0x00000001

typedef struct tagCURSORINFO
{
    DWORD cbSize;
    DWORD flags;
    HCURSOR hCursor;
    POINT ptScreenPos;
} CURSORINFO, *PCURSORINFO, *LPCURSORINFO;

// cbSize must be sizeof(CURSORINFO); FALSE with ERROR_INVALID_PARAMETER otherwise.
BOOL GetCursorInfo(PCURSORINFO info);
