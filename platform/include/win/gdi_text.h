#pragma once
// Device contexts for text, as the system fonts use GDI: a window's or a
// memory device context, a font selected into it for metrics and measuring,
// and a 32-bit DIB section selected into a memory context that TextOutW
// draws into. Glyphs come from the glyph family (win/glyphs.h): fonts are
// found through fontconfig and drawn by FreeType. A context belongs to the
// thread that made it; fonts may be shared between threads.

#include "win/caret.h"
#include "win/dialog_box.h"
#include "win/gdi.h"
#include "win/types.h"

typedef struct tagLOGFONTA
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
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagBITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define LOGPIXELSY 90
#define TRANSPARENT 1
#define OPAQUE 2
#define OUT_TT_PRECIS 4
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_SINGLELINE 0x00000020

// The window's context (any window, or null for the screen); give it back
// with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a font or a DIB section; answers the one selected before (null
// when none or for an unknown context).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// LOGPIXELSY only; 0 for other indexes.
int GetDeviceCaps(HDC dc, int index);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// With DT_CALCRECT the rectangle's right and bottom become those of the
// text (lines broken at line feeds; "&" is drawn as written: prefixes are
// not processed); without it the text is drawn at the rectangle's top left.
// Answers the text's height. count -1 means up to the terminator.
int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, void* params);
// A 32-bit DIB section (negative height: rows top first), its pixels zeroed;
// other formats are refused. Delete it with DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
// Draws the characters into the selected DIB section, the first cell's top
// left at (x, y), in the text colour scaled by each pixel's coverage, over
// what is there (transparent background).
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL GdiFlush();
HFONT CreateFontIndirectA(const LOGFONTA* font);
// A font's record in the ANSI form (size at least sizeof(LOGFONTA)).
int GetObjectA(HGDIOBJ object, int size, LPVOID out);

namespace platform {

// DeleteObject's part for DIB sections and the glyphs cached for a font:
// true when the object was a DIB section (now freed).
bool delete_text_object(HGDIOBJ object);

} // namespace platform
