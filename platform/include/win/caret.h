#pragma once
// The system caret: the one blinking text caret of a thread, which the
// system's on-screen input aids follow. There is no such aid here, so the
// caret is never drawn; it is only remembered (owner window, size, position,
// hide level) so that the calls succeed and fail as the callers expect.

#include "win/types.h"

// Compatible with any other declaration of the handle type.
struct HBITMAP__;
typedef struct HBITMAP__* HBITMAP;

// Replaces the thread's caret by a new, hidden one owned by the window (a
// null window fails). The bitmap is ignored; the size may be 0.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
// FALSE when the thread has no caret.
BOOL DestroyCaret();
// Client coordinates of the owner window; FALSE when there is no caret.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
// Each HideCaret needs one ShowCaret before the caret is visible again; the
// caret starts hidden once. A null window means the thread's caret; another
// window than its owner fails, as does showing a caret that is not hidden.
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
// TRUE while the thread's caret exists and is not hidden (no Windows
// counterpart: lets tests see the state).
BOOL IsCaretVisibleHere();
