/*
 * Keeps the state of a text caret for each thread: its owner window, size, position and a count of
 * hides. Nothing is drawn here; IsCaretVisibleHere tells whether the calling thread's caret should
 * show. CreateCaret has to come first, since the calls that move, show, hide or destroy a caret
 * fail without one.
 */
#include "win/caret.h"

#include "win/errors.h"

namespace {

struct Caret
{
    bool exists = false;
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    // The caret shows only at 0, so two calls of HideCaret need two of ShowCaret.
    int hideLevel = 0;
};

// Windows keeps one caret per message queue, that is per thread.
thread_local Caret t_caret;

// A null window stands for whichever window owns this thread's caret.
bool owner_matches(HWND window)
{
    return t_caret.exists && (window == nullptr || window == t_caret.owner);
}

} // namespace

BOOL CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_caret = Caret();
    t_caret.exists = true;
    t_caret.owner = window;
    t_caret.width = width;
    t_caret.height = height;
    // A new caret starts hidden; the first ShowCaret brings this to 0.
    t_caret.hideLevel = 1;
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!t_caret.exists) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    t_caret = Caret();
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!t_caret.exists) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    t_caret.position.x = x;
    t_caret.position.y = y;
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (point == nullptr || !t_caret.exists) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *point = t_caret.position;
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    // Refusing at 0 keeps the count from going negative.
    if (!owner_matches(window) || t_caret.hideLevel == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    --t_caret.hideLevel;
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    if (!owner_matches(window)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ++t_caret.hideLevel;
    return TRUE;
}

BOOL IsCaretVisibleHere()
{
    return t_caret.exists && t_caret.hideLevel == 0;
}
