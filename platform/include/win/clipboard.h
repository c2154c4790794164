#pragma once
// Global memory blocks and the clipboard. The clipboard holds text, placed
// as CF_TEXT (windows-1251) or CF_UNICODETEXT; on closing it is handed to
// SDL's clipboard (UTF-8), where other programs see it, and text there is
// read back in either format. Without a video driver it stays inside the
// process.

#include "win/types.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Blocks of bytes behind a handle; Lock gives their address (there is no
// moving here), Size their byte count. Free returns null on success.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

#define CF_TEXT 1
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13
#define CF_LOCALE 16

// One opener at a time in the process (FALSE while another thread has it
// open). EmptyClipboard needs it open and makes the caller the owner.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block (the caller must not free it) and returns
// it; a null block or a format other than CF_TEXT, CF_OEMTEXT,
// CF_UNICODETEXT fails. The text ends at its first zero or the block's end.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// A block owned by the clipboard, valid until it is emptied or closed; null
// when no text is there.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// Shares the table of RegisterWindowMessage.
UINT RegisterClipboardFormatW(LPCWSTR name);
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameW(UINT format, LPWSTR name, int size);
