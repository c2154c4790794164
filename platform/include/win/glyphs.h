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
