// Device contexts for text over the glyph family. See win/gdi_text.h.

#include "win/gdi_text.h"

#include "win/glyphs.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The object an HBITMAP points to. Pixels are stored row by row, width entries to a row, with red
// in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The vector must not be resized, since
// CreateDIBSection hands its data pointer to the caller.
struct HBITMAP__
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

namespace {

struct Context
{
    // Null until a font is selected; glyph_font then resolves it to the default record, so a fresh
    // context can already measure text.
    HFONT font = nullptr;
    // Not owned. The bitmap belongs to the table in TextState, and delete_text_object clears this
    // pointer when the bitmap goes.
    HBITMAP bitmap = nullptr;
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
};

// One glyph font per GDI font, made on first use; FreeType faces are not
// safe to share between threads, so each use holds the table's lock.
struct TextState
{
    // Recursive because DrawTextExW calls TextOutW while it already holds the lock.
    std::recursive_mutex lock;
    std::map<HDC, Context> contexts;
    std::map<HFONT, HGLYPHFONT> glyphs;
    std::map<HBITMAP, std::unique_ptr<HBITMAP__>> bitmaps;
    uintptr_t next = 0x7800'0000;

    // Glyph fonts are bare handles and need an explicit delete, whereas the bitmaps are freed by
    // their unique_ptr.
    ~TextState()
    {
        for (auto& entry : glyphs)
            DeleteGlyphFont(entry.second);
    }
};

TextState& state()
{
    static TextState s;
    return s;
}

// The caller must hold s.lock. Calling font_record takes the font table's lock inside this one,
// which fixes the order as text lock first, font lock second. A failed creation is cached as null
// too, so it is not tried again on each call while the entry stays.
HGLYPHFONT glyph_font(TextState& s, HFONT font)
{
    auto it = s.glyphs.find(font);
    if (it != s.glyphs.end())
        return it->second;
    const platform::FontRecord record = platform::font_record(font);
    const std::string face = platform::wide_to_utf8(record.face);
    HGLYPHFONT made = CreateGlyphFontForHeight(face.c_str(), record.height, record.weight, record.italic);
    s.glyphs[font] = made;
    return made;
}

// Returns null for an unknown DC. The pointer refers into a map node, so adding other contexts
// does not move it; it is good until this DC is erased or the lock is released.
Context* context(TextState& s, HDC dc)
{
    auto it = s.contexts.find(dc);
    return it == s.contexts.end() ? nullptr : &it->second;
}

// Adds up the advances exactly as TextOutW moves its pen, so measured and drawn widths agree. A
// character without an extent counts as zero in both.
int text_width(HGLYPHFONT font, const wchar_t* text, size_t count)
{
    int width = 0;
    for (size_t i = 0; i < count; ++i) {
        SIZE size{};
        if (GetGlyphExtentW(font, text[i], &size))
            width += int(size.cx);
    }
    return width;
}

} // namespace

// The window plays no part in the result. The new context has no bitmap, so it can measure text at
// once, but TextOutW returns FALSE until a bitmap is selected.
HDC GetDC(HWND)
{
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.next += 4;
    HDC dc = reinterpret_cast<HDC>(s.next);
    s.contexts[dc] = Context{};
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    return DeleteDC(dc) ? 1 : 0;
}

HDC CreateCompatibleDC(HDC)
{
    return GetDC(nullptr);
}

BOOL DeleteDC(HDC dc)
{
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.contexts.erase(dc) ? TRUE : FALSE;
}

// The kind of object is decided by lookup: a handle found in the bitmap table is a bitmap, and
// anything else is stored as a font without a check. The return value is the previous object of
// the same kind, which is null on the first selection. A null object changes nothing.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Context* c = context(s, dc);
    if (!c || !object)
        return nullptr;
    auto bitmap = s.bitmaps.find(static_cast<HBITMAP>(object));
    if (bitmap != s.bitmaps.end()) {
        HGDIOBJ old = c->bitmap;
        c->bitmap = bitmap->first;
        return old;
    }
    HGDIOBJ old = c->font;
    c->font = static_cast<HFONT>(object);
    return old;
}

int GetDeviceCaps(HDC, int index)
{
    return index == LOGPIXELSY ? GetGlyphLogPixelsY() : 0;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    if (!metrics)
        return FALSE;
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Context* c = context(s, dc);
    // An unknown DC ends up as a null font and leaves through the failure return below, so c can
    // be dereferenced after it.
    HGLYPHFONT font = c ? glyph_font(s, c->font) : nullptr;
    int ascent = 0;
    int height = 0;
    if (!font || !GetGlyphFontMetrics(font, &ascent, &height))
        return FALSE;
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = height;
    metrics->tmAscent = ascent;
    metrics->tmDescent = height - ascent;
    const platform::FontRecord record = platform::font_record(c->font);
    // A negative record height is the character height without leading, so the leading is what the
    // cell has beyond it: a cell of 13 with a record of -11 gives 2. A positive height already
    // means the whole cell, hence 0.
    metrics->tmInternalLeading = record.height < 0 ? std::max(0, height + int(record.height)) : 0;
    SIZE x{};
    GetGlyphExtentW(font, L'x', &x);
    SIZE w{};
    GetGlyphExtentW(font, L'W', &w);
    // Estimated from two glyphs: the average is the width of x, the maximum the wider of x and W.
    metrics->tmAveCharWidth = x.cx;
    metrics->tmMaxCharWidth = std::max(x.cx, w.cx);
    metrics->tmWeight = record.weight;
    return TRUE;
}

// Measures every line before looking at the flags, because the return value is the total height in
// either mode. It returns 0 for null text, a null rectangle or a DC without a usable font.
int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, void*)
{
    if (!text || !rect)
        return 0;
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Context* c = context(s, dc);
    HGLYPHFONT font = c ? glyph_font(s, c->font) : nullptr;
    if (!font)
        return 0;
    const size_t length = count < 0 ? std::wcslen(text) : size_t(count);
    int ascent = 0;
    int height = 0;
    GetGlyphFontMetrics(font, &ascent, &height);
    int widest = 0;
    int lines = 0;
    size_t start = 0;
    // Runs one step past the last character so that the final line is closed as well. For "ab\ncd"
    // the breaks fall at 2 and 5, giving two lines. Empty text still counts as one line.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || (text[i] == L'\n' && !(format & DT_SINGLELINE))) {
            widest = std::max(widest, text_width(font, text + start, i - start));
            ++lines;
            start = i + 1;
        }
    }
    // Only measures: left and top stay as given, while right and bottom are derived from them. Two
    // lines of height 13 put bottom at top + 26.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + lines * height;
    } else {
        TextOutW(dc, rect->left, rect->top, text, int(length));
    }
    return lines * height;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // Cleared first, so every failure return leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB)
        return nullptr;
    // Widened before the sign is removed and before multiplying, because negating the smallest
    // 32-bit height or multiplying two large sides would overflow an int. The limit of 2^28 pixels
    // amounts to 1 GiB at four bytes each.
    const long long width = info->bmiHeader.biWidth;
    const long long height = info->bmiHeader.biHeight < 0 ? -(long long)info->bmiHeader.biHeight
                                                          : (long long)info->bmiHeader.biHeight;
    if (width <= 0 || height <= 0 || width * height > (1LL << 28))
        return nullptr;
    auto bitmap = std::make_unique<HBITMAP__>();
    bitmap->width = int(width);
    bitmap->height = int(height);
    bitmap->pixels.assign(size_t(width * height), 0);
    // Taken before the move below. Moving the unique_ptr does not move the bitmap, so both the
    // handle and the pixel pointer stay good until the bitmap is deleted.
    HBITMAP handle = bitmap.get();
    if (bits)
        *bits = bitmap->pixels.data();
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.bitmaps[handle] = std::move(bitmap);
    return handle;
}

int SetBkMode(HDC dc, int mode)
{
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Context* c = context(s, dc);
    if (!c)
        return 0;
    const int old = c->bkMode;
    c->bkMode = mode;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Context* c = context(s, dc);
    if (!c)
        return 0;
    const COLORREF old = c->textColor;
    c->textColor = color;
    return old;
}

// Fails without drawing when no bitmap is selected. Parts outside the bitmap are clipped pixel by
// pixel, so x and y may be negative or lie past the edges.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    if (!text || count < 0)
        return FALSE;
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Context* c = context(s, dc);
    if (!c || !c->bitmap)
        return FALSE;
    HGLYPHFONT font = glyph_font(s, c->font);
    if (!font)
        return FALSE;
    HBITMAP__& bitmap = *c->bitmap;
    // Coverage is drawn into a scratch cell, then tinted into the bitmap.
    int ascent = 0;
    int height = 0;
    GetGlyphFontMetrics(font, &ascent, &height);
    int pen = x;
    for (int i = 0; i < count; ++i) {
        SIZE size{};
        // Skipped without moving the pen, the same as in text_width.
        if (!GetGlyphExtentW(font, text[i], &size))
            continue;
        // The cell is wide enough for glyphs that overhang their advance.
        const int left = pen - height;
        // One height of margin on each side of the advance. With the pen at 100, height 13 and
        // advance 7, the cell is 33 wide and starts at 87; drawing at offset 13 puts the glyph
        // origin back on 100.
        const int cellWidth = int(size.cx) + 2 * height;
        std::vector<uint32_t> cell(size_t(cellWidth) * size_t(height), 0);
        DrawGlyphW(font, text[i], height, 0, cell.data(), cellWidth, height);
        for (int row = 0; row < height; ++row) {
            const int py = y + row;
            if (py < 0 || py >= bitmap.height)
                continue;
            for (int col = 0; col < cellWidth; ++col) {
                const int px = left + col;
                const uint32_t coverage = cell[size_t(row) * size_t(cellWidth) + size_t(col)] & 0xFF;
                if (px < 0 || px >= bitmap.width || coverage == 0)
                    continue;
                uint32_t& p = bitmap.pixels[size_t(py) * size_t(bitmap.width) + size_t(px)];
                // Scales the channel by coverage in whole numbers: 200 at coverage 128 becomes
                // 25600 / 255 = 100.
                const uint32_t r = GetRValue(c->textColor) * coverage / 255;
                const uint32_t g = GetGValue(c->textColor) * coverage / 255;
                const uint32_t b = GetBValue(c->textColor) * coverage / 255;
                // Takes the larger value per channel instead of overwriting, because neighbouring
                // cells overlap by their margins and a faint edge must not erase the glyph beside
                // it. Bits 24 to 31 of a touched pixel become zero.
                p = std::max(p >> 16 & 0xFF, r) << 16 | std::max(p >> 8 & 0xFF, g) << 8 |
                    std::max(p & 0xFF, b);
            }
        }
        pen += int(size.cx);
    }
    return TRUE;
}

// TextOutW writes straight into the pixel memory before it returns, so there is no queued drawing
// to wait for.
BOOL GdiFlush()
{
    return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    char face[LF_FACESIZE] = {};
    // Copies one byte less than the array into a zeroed buffer, so a name that fills the whole
    // field still ends in a terminator.
    std::memcpy(face, font->lfFaceName, LF_FACESIZE - 1);
    return CreateFontA(font->lfHeight, font->lfWidth, font->lfEscapement, font->lfOrientation, font->lfWeight,
                       font->lfItalic, font->lfUnderline, font->lfStrikeOut, font->lfCharSet,
                       font->lfOutPrecision, font->lfClipPrecision, font->lfQuality, font->lfPitchAndFamily,
                       face);
}

// Reads the wide record and narrows it field by field. The size check is against LOGFONTA, the
// smaller structure the caller passes here.
int GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    LOGFONTW wide{};
    if (!GetObjectW(object, sizeof wide, &wide) || !out || size < int(sizeof(LOGFONTA)))
        return 0;
    LOGFONTA narrow{};
    narrow.lfHeight = wide.lfHeight;
    narrow.lfWidth = wide.lfWidth;
    narrow.lfEscapement = wide.lfEscapement;
    narrow.lfOrientation = wide.lfOrientation;
    narrow.lfWeight = wide.lfWeight;
    narrow.lfItalic = wide.lfItalic;
    narrow.lfUnderline = wide.lfUnderline;
    narrow.lfStrikeOut = wide.lfStrikeOut;
    narrow.lfCharSet = wide.lfCharSet;
    narrow.lfOutPrecision = wide.lfOutPrecision;
    narrow.lfClipPrecision = wide.lfClipPrecision;
    narrow.lfQuality = wide.lfQuality;
    narrow.lfPitchAndFamily = wide.lfPitchAndFamily;
    // The conversion is offered one byte less than the array and the last byte is then cleared, so
    // the name is terminated whatever was written.
    WideCharToMultiByte(CP_ACP, 0, wide.lfFaceName, -1, narrow.lfFaceName, LF_FACESIZE - 1, nullptr, nullptr);
    narrow.lfFaceName[LF_FACESIZE - 1] = 0;
    std::memcpy(out, &narrow, sizeof narrow);
    return int(sizeof narrow);
}

namespace platform {

// Does the text side of DeleteObject. It returns true only when a bitmap was erased; for a font it
// frees the cached glyph font and returns false, which tells DeleteObject to go on and erase the
// font record.
bool delete_text_object(HGDIOBJ object)
{
    TextState& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto glyphs = s.glyphs.find(static_cast<HFONT>(object));
    if (glyphs != s.glyphs.end()) {
        DeleteGlyphFont(glyphs->second);
        s.glyphs.erase(glyphs);
    }
    // Must come before the erase below: contexts hold plain pointers, and TextOutW would otherwise
    // draw into freed memory.
    for (auto& entry : s.contexts)
        if (entry.second.bitmap == object)
            entry.second.bitmap = nullptr;
    return s.bitmaps.erase(static_cast<HBITMAP>(object)) > 0;
}

} // namespace platform
