#pragma once
// Fonts and system colours as the game's windows ask for them. A font is a
// record (face name, height, weight, italic, character set) behind a handle;
// controls draw with it through the glyph service, which finds the nearest
// installed face by name. Brushes are only the system colour brushes.

#include "win/types.h"

ORVEL_DECLARE_HANDLE(HFONT);
ORVEL_DECLARE_HANDLE(HBRUSH);
typedef void* HGDIOBJ;
typedef DWORD COLORREF;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

#ifndef FW_NORMAL
#define FW_NORMAL 400
#endif
#ifndef FW_BOLD
#define FW_BOLD 700
#endif
#define FW_DONTCARE 0

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define RUSSIAN_CHARSET 204
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

#define LF_FACESIZE 32

typedef struct tagLOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW;

// height: negative for the character height in pixels, positive for the
// cell height, 0 for the default (13 pixel cells). The face name is cut to
// 31 characters. Null only for an unusable record.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, LPCWSTR face);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, LPCSTR face);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// A font's record (size at least sizeof(LOGFONTW)); the bytes written, 0
// for an unknown handle.
int GetObjectW(HGDIOBJ object, int size, LPVOID out);
// Deletes a font made here; stock objects and system brushes stay. A
// control still holding a deleted font draws with the default one.
BOOL DeleteObject(HGDIOBJ object);

#define DEFAULT_GUI_FONT 17
#define SYSTEM_FONT 13
HGDIOBJ GetStockObject(int object);

#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// number * numerator / denominator rounded half away from zero, in 64 bits;
// -1 when the denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator);

namespace platform {

// What a control draws with: the record behind a font handle, or the
// default font's for null, stock and deleted handles.
struct FontRecord
{
    std::int32_t height = -11;
    std::int32_t weight = FW_NORMAL;
    bool italic = false;
    BYTE charset = DEFAULT_CHARSET;
    wchar_t face[LF_FACESIZE] = L"Tahoma";
};
FontRecord font_record(HFONT font);

} // namespace platform
