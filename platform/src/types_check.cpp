#include "windows.h"

// The stored formats depend on these widths; a change here would break every saved file.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WORD) == 2 && sizeof(BYTE) == 1);
static_assert(sizeof(HRESULT) == 4 && sizeof(BOOL) == 4);
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(GUID) == 16);
static_assert(sizeof(wchar_t) == 4, "wide text is held one code unit per wchar_t");
