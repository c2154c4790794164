// Font records behind handles, stock objects and system colours. See win/gdi.h.

#include "win/gdi.h"

#include "win/gdi_text.h"
#include "win/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Fonts
{
    std::mutex lock;
    std::map<HFONT, LOGFONTW> records;
    // Counts up only, so a deleted font's handle value is not given out again, and a stale handle
    // finds no record instead of someone else's font.
    uintptr_t next = 0x7000'0000;
};

Fonts& fonts()
{
    static Fonts* f = new Fonts; // controls may draw during exit
    return *f;
}

// The stock GUI font and the system font: fixed handles, never in the table.
HGDIOBJ const kStockGui = reinterpret_cast<HGDIOBJ>(uintptr_t(0x6F00'0011));
HGDIOBJ const kStockSystem = reinterpret_cast<HGDIOBJ>(uintptr_t(0x6F00'000D));
// The brush is nothing but its index packed into a handle, so index 5 gives 0x6E000005. No table
// entry stands behind it, and DeleteObject returns FALSE for it.
HBRUSH system_brush(int index)
{
    return reinterpret_cast<HBRUSH>(uintptr_t(0x6E00'0000 + index));
}

// Describes both stock fonts, and also serves as the fallback in font_record. The record starts
// zeroed and the copy stops one short of the array, so the face name stays terminated.
LOGFONTW default_record()
{
    LOGFONTW f{};
    f.lfHeight = -11;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(f.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    return f;
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    LOGFONTW record = *font;
    // The caller's array may be filled to its last element, and later readers treat the name as a
    // terminated string.
    record.lfFaceName[LF_FACESIZE - 1] = 0;
    // A height of zero asks for a default size. It is settled here, so GetObjectW reports 13 for
    // such a font, not 0.
    if (record.lfHeight == 0)
        record.lfHeight = 13;
    Fonts& f = fonts();
    std::lock_guard<std::mutex> guard(f.lock);
    // Advanced before use, so the first font gets 0x70000004. The text contexts count from
    // 0x78000000 in the same way, which keeps the two ranges apart at the start.
    f.next += 4;
    HFONT handle = reinterpret_cast<HFONT>(f.next);
    f.records[handle] = record;
    return handle;
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, LPCWSTR face)
{
    LOGFONTW f{};
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    // Reduced to 0 or 1 before narrowing: a plain cast to BYTE would turn a flag such as 0x100
    // into 0.
    f.lfItalic = italic ? 1 : 0;
    f.lfUnderline = underline ? 1 : 0;
    f.lfStrikeOut = strike_out ? 1 : 0;
    f.lfCharSet = BYTE(charset);
    f.lfOutPrecision = BYTE(out_precision);
    f.lfClipPrecision = BYTE(clip_precision);
    f.lfQuality = BYTE(quality);
    f.lfPitchAndFamily = BYTE(pitch_and_family);
    // A null face leaves the name empty. A longer name is cut to LF_FACESIZE - 1 characters, with
    // the zeroed last element as terminator.
    if (face)
        std::wcsncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, LPCSTR face)
{
    // The converted name has to live until CreateFontW returns, which is why it sits in a local. A
    // null face is passed on as null and not as an empty string.
    std::wstring wide = face ? platform::utf8_to_wide(platform::ansi_to_utf8(face)) : std::wstring();
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strike_out, charset,
                       out_precision, clip_precision, quality, pitch_and_family, face ? wide.c_str() : nullptr);
}

// Returns the number of bytes written, or 0 for an unknown handle, a null buffer or one smaller
// than LOGFONTW. On every 0 the buffer is left untouched, and font_record relies on that.
int GetObjectW(HGDIOBJ object, int size, LPVOID out)
{
    LOGFONTW record{};
    if (object == kStockGui || object == kStockSystem) {
        record = default_record();
    } else {
        Fonts& f = fonts();
        std::lock_guard<std::mutex> guard(f.lock);
        auto it = f.records.find(static_cast<HFONT>(object));
        if (it == f.records.end())
            return 0;
        record = it->second;
    }
    if (!out || size < int(sizeof record))
        return 0;
    std::memcpy(out, &record, sizeof record);
    return int(sizeof record);
}

// Stock handles report success and stay usable. For a font, delete_text_object drops the cached
// glyph font but returns false, so control goes on to erase the record here. That call comes
// before the font lock is taken because glyph_font takes the text lock first and the font lock
// second; nesting them the other way round could deadlock.
BOOL DeleteObject(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    if (object == kStockGui || object == kStockSystem)
        return TRUE;
    if (platform::delete_text_object(object))
        return TRUE;
    Fonts& f = fonts();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.records.erase(static_cast<HFONT>(object)) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int object)
{
    switch (object) {
    case DEFAULT_GUI_FONT:
        return kStockGui;
    case SYSTEM_FONT:
        return kStockSystem;
    default:
        return nullptr;
    }
}

DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_3DDKSHADOW:
        return RGB(105, 105, 105);
    default:
        return RGB(0, 0, 0);
    }
}

HBRUSH GetSysColorBrush(int index)
{
    return system_brush(index);
}

// Rounds to nearest with halves away from zero by working on magnitudes and restoring the sign
// last. MulDiv(-7, 1, 2) computes (7 + 1) / 2 = 4 and returns -4. A zero denominator or a result
// outside int gives -1, which is also a legitimate quotient.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit factors give at most 2^62 in magnitude, so neither the product nor the added half
    // can overflow.
    long long product = static_cast<long long>(number) * numerator;
    long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    bool negative = (product < 0) != (denominator < 0);
    long long q = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    if (negative)
        q = -q;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}

namespace platform {

FontRecord font_record(HFONT font)
{
    // Filled in beforehand because the result of GetObjectW is ignored: a null or deleted font
    // leaves this record as it is, so callers get a usable font description.
    LOGFONTW f = default_record();
    GetObjectW(font, sizeof f, &f);
    FontRecord r;
    r.height = f.lfHeight;
    r.weight = f.lfWeight;
    r.italic = f.lfItalic != 0;
    r.charset = f.lfCharSet;
    std::copy(std::begin(f.lfFaceName), std::end(f.lfFaceName), r.face);
    r.face[LF_FACESIZE - 1] = 0;
    return r;
}

} // namespace platform
