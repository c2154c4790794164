#pragma once
// Text of the system's fonts rendered into 32-bit pixels in memory: what GDI
// text into a DIB section gave the game, served on Linux by fontconfig (to
// find a face by name, falling back to the nearest installed one) and
// FreeType (anti-aliased outlines). Characters are single bytes of the ANSI
// code page (windows-1251). Any thread may use its own font handle.

#include "win/types.h"

#include <cstdint>

typedef struct GlyphFont* HGLYPHFONT;

#define FW_NORMAL 400
#define FW_BOLD 700

// The vertical resolution that point sizes are converted with, as a screen
// device context reports it (LOGPIXELSY).
int GetGlyphLogPixelsY();

// A font whose cells are `pixel_height` pixels high (ascent plus descent,
// like a GDI font made with a negative height); null when no face can be
// found or loaded. Weights from FW_BOLD up ask for a bold face.
HGLYPHFONT CreateGlyphFont(const char* face, int pixel_height, int weight, BOOL italic);
void DeleteGlyphFont(HGLYPHFONT font);

// The cell of one character: its advance and the font's cell height.
BOOL GetGlyphExtent(HGLYPHFONT font, BYTE code, SIZE* size);

// Fills the character's cell at (x, y) with black and draws the character in
// white, anti-aliased: each pixel becomes 0x00GGGGGG of its coverage. Pixels
// are 32-bit words, rows top first, `width` words a row; nothing outside the
// width x height bitmap is written.
BOOL DrawGlyph(HGLYPHFONT font, BYTE code, int x, int y, uint32_t* pixels, int width, int height);

// Wide forms for the system fonts (GDI's font calls over this family):
// characters are UTF-16 units, faces are found by their GDI names ("Arial"
// and "Tahoma" as a sans face, "Courier New" as a monospace one, "Times New
// Roman" as a serif one; DejaVu when nothing closer is installed).
//
// A font for a GDI height: negative for the character height (the em, as
// CreateFont's negative heights ask), positive for the cell height.
HGLYPHFONT CreateGlyphFontForHeight(const char* face, int height, int weight, BOOL italic);
// The cell's ascent and height in pixels (tmAscent, tmHeight).
BOOL GetGlyphFontMetrics(HGLYPHFONT font, int* ascent, int* height);
// The advance of one character (0 for a character the face lacks, which
// draws as the face's missing-glyph box).
BOOL GetGlyphExtentW(HGLYPHFONT font, WCHAR code, SIZE* size);
// Draws the character in white over what is there (no cell fill): each pixel
// covered becomes 0x00GGGGGG of the larger coverage; (x, y) is the cell's
// top left.
BOOL DrawGlyphW(HGLYPHFONT font, WCHAR code, int x, int y, uint32_t* pixels, int width, int height);
