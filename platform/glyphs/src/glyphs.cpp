#include "win/glyphs.h"
#include "win/text.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <strings.h>

#if defined(__SANITIZE_ADDRESS__)
#define GLYPHS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define GLYPHS_LEAK_CHECKED 1
#endif
#endif
#ifdef GLYPHS_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

struct GlyphFont
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;
    int height = 0;
    bool embolden = false;
    bool slant = false;
};

namespace {

std::mutex& fontconfig_lock()
{
    static std::mutex lock;
    return lock;
}

// fontconfig's functions, from the library opened with the first face
// looked up: a start that names no system face (the device's debug font is
// made when first asked for) does without it. Null members when the
// library or one of its functions is missing.
struct Fontconfig
{
    decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
    decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
    decltype(&::FcFini) Fini = nullptr;
    decltype(&::FcPatternCreate) PatternCreate = nullptr;
    decltype(&::FcPatternAddString) PatternAddString = nullptr;
    decltype(&::FcPatternAddInteger) PatternAddInteger = nullptr;
    decltype(&::FcPatternAddBool) PatternAddBool = nullptr;
    decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&::FcFontMatch) FontMatch = nullptr;
    decltype(&::FcPatternGetString) PatternGetString = nullptr;
    decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
    decltype(&::FcPatternDestroy) PatternDestroy = nullptr;

    bool usable() const
    {
        return InitLoadConfigAndFonts && ConfigDestroy && Fini && PatternCreate && PatternAddString &&
               PatternAddInteger && PatternAddBool && ConfigSubstitute && DefaultSubstitute && FontMatch &&
               PatternGetString && PatternGetInteger && PatternDestroy;
    }
};

template <class Function> void look_up(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

// Opened once and kept for the process, as the configuration made from it.
Fontconfig open_fontconfig()
{
    Fontconfig fc;
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fc;
    look_up(library, "FcInitLoadConfigAndFonts", fc.InitLoadConfigAndFonts);
    look_up(library, "FcConfigDestroy", fc.ConfigDestroy);
    look_up(library, "FcFini", fc.Fini);
    look_up(library, "FcPatternCreate", fc.PatternCreate);
    look_up(library, "FcPatternAddString", fc.PatternAddString);
    look_up(library, "FcPatternAddInteger", fc.PatternAddInteger);
    look_up(library, "FcPatternAddBool", fc.PatternAddBool);
    look_up(library, "FcConfigSubstitute", fc.ConfigSubstitute);
    look_up(library, "FcDefaultSubstitute", fc.DefaultSubstitute);
    look_up(library, "FcFontMatch", fc.FontMatch);
    look_up(library, "FcPatternGetString", fc.PatternGetString);
    look_up(library, "FcPatternGetInteger", fc.PatternGetInteger);
    look_up(library, "FcPatternDestroy", fc.PatternDestroy);
    return fc;
}

// fontconfig's configuration as the library loads it. Its parser loses a
// few blocks while it loads (kept by no pointer, given back only by FcFini),
// which a leak check in the middle of a run (libFuzzer's, after an input)
// reports; the library has no frame pointers, so their stacks end inside it
// and nothing there tells them from a block it allocates for a call of ours
// (a pattern we fail to destroy). The leak checker leaves out what is
// allocated during this call only; everything fontconfig allocates after it
// is checked as our own.
FcConfig* load_configuration(const Fontconfig& fc)
{
    if (!fc.usable())
        return nullptr;
#ifdef GLYPHS_LEAK_CHECKED
    const __lsan::ScopedDisabler fontconfigs_own_blocks;
#endif
    return fc.InitLoadConfigAndFonts();
}

// fontconfig's configuration, loaded on first use and given back when the
// program ends, so that its caches do not outlive the process's last user.
// Without the library there is none, and no face is found.
struct FontConfig
{
    Fontconfig fc = open_fontconfig();
    FcConfig* config = load_configuration(fc);
    ~FontConfig()
    {
        if (!fc.usable())
            return;
        if (config)
            fc.ConfigDestroy(config);
        fc.Fini();
    }
};

FontConfig& font_config()
{
    static FontConfig holder;
    return holder;
}

// The generic family that stands for a face the game names by its Windows
// name, so that fontconfig finds the nearest installed face of that kind.
const char* generic_family(const char* family)
{
    static const struct
    {
        const char* face;
        const char* generic;
    } kFaces[] = {
        {"Arial", "sans-serif"},   {"Arial Unicode MS", "sans-serif"}, {"Tahoma", "sans-serif"},
        {"Verdana", "sans-serif"}, {"MS Sans Serif", "sans-serif"},    {"Courier New", "monospace"},
        {"Courier", "monospace"},  {"Lucida Console", "monospace"},    {"Times New Roman", "serif"},
    };
    for (const auto& f : kFaces)
        if (strcasecmp(family, f.face) == 0)
            return f.generic;
    return nullptr;
}

// The file and face index fontconfig picks for the name and style.
bool find_face(const char* family, int weight, BOOL italic, std::string& file, int& index)
{
    std::lock_guard<std::mutex> guard(fontconfig_lock());
    FontConfig& holder = font_config();
    const Fontconfig& fc = holder.fc;
    FcConfig* config = holder.config;
    if (!config)
        return false;
    FcPattern* pattern = fc.PatternCreate();
    if (!pattern)
        return false;
    // A Windows face asks for its kind, since the face itself is rarely
    // installed here; fontconfig's own fallback (DejaVu, which the game's
    // packages install) serves names it does not know.
    const char* name = family && *family ? family : "sans-serif";
    if (const char* generic = generic_family(name))
        name = generic;
    fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    fc.PatternAddInteger(pattern, FC_WEIGHT, weight >= FW_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.PatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.PatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc.ConfigSubstitute(config, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FontMatch(config, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* path = nullptr;
        if (fc.PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
            file = reinterpret_cast<const char*>(path);
            index = 0;
            fc.PatternGetInteger(match, FC_INDEX, 0, &index);
            found = true;
        }
        fc.PatternDestroy(match);
    }
    fc.PatternDestroy(pattern);
    return found;
}

FT_UInt glyph_index(GlyphFont* font, BYTE code)
{
    char narrow = char(code);
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1) != 1)
        return 0;
    return FT_Get_Char_Index(font->face, FT_ULong(wide));
}

bool load_index(GlyphFont* font, FT_UInt index);

bool load(GlyphFont* font, BYTE code)
{
    return load_index(font, glyph_index(font, code));
}

bool load_index(GlyphFont* font, FT_UInt index)
{
    if (FT_Load_Glyph(font->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = font->face->glyph;
    if (font->slant) {
        FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (font->embolden)
        FT_Outline_Embolden(&slot->outline, font->face->size->metrics.y_ppem * 2);
    return true;
}

int advance(GlyphFont* font)
{
    int a = int((font->face->glyph->advance.x + 32) >> 6);
    if (font->embolden)
        a += 1;
    return a;
}

} // namespace

int GetGlyphLogPixelsY()
{
    return 96;
}

namespace {

GlyphFont* open_face(const char* face, int weight, BOOL italic)
{
    std::string file;
    int index = 0;
    if (!find_face(face, weight, italic, file, index))
        return nullptr;
    auto* font = new GlyphFont();
    if (FT_Init_FreeType(&font->library) != 0 ||
        FT_New_Face(font->library, file.c_str(), FT_Long(index), &font->face) != 0 ||
        !FT_IS_SCALABLE(font->face)) {
        DeleteGlyphFont(font);
        return nullptr;
    }
    font->embolden = weight >= FW_BOLD && !(font->face->style_flags & FT_STYLE_FLAG_BOLD);
    font->slant = italic && !(font->face->style_flags & FT_STYLE_FLAG_ITALIC);
    return font;
}

} // namespace

HGLYPHFONT CreateGlyphFontForHeight(const char* face, int height, int weight, BOOL italic)
{
    if (height >= 0)
        return CreateGlyphFont(face, height, weight, italic);
    if (height < -4096)
        return nullptr;
    GlyphFont* font = open_face(face, weight, italic);
    if (!font)
        return nullptr;
    // The em is the character height; the cell adds the face's ascender and
    // descender around it, rounded up as GDI's cells are.
    FT_Face f = font->face;
    const int em = -height;
    if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(em)) != 0) {
        DeleteGlyphFont(font);
        return nullptr;
    }
    const double units = f->units_per_EM ? double(f->units_per_EM) : 2048.0;
    font->ascent = int(std::ceil(double(em) * f->ascender / units - 1e-6));
    const int descent = int(std::ceil(double(em) * -f->descender / units - 1e-6));
    font->height = font->ascent + std::max(descent, 0);
    return font;
}

BOOL GetGlyphFontMetrics(HGLYPHFONT font, int* ascent, int* height)
{
    if (!font)
        return FALSE;
    if (ascent)
        *ascent = font->ascent;
    if (height)
        *height = font->height;
    return TRUE;
}

BOOL GetGlyphExtentW(HGLYPHFONT font, WCHAR code, SIZE* size)
{
    if (!font || !size)
        return FALSE;
    if (!load_index(font, FT_Get_Char_Index(font->face, FT_ULong(code))))
        return FALSE;
    size->cx = advance(font);
    size->cy = font->height;
    return TRUE;
}

BOOL DrawGlyphW(HGLYPHFONT font, WCHAR code, int x, int y, uint32_t* pixels, int width, int height)
{
    if (!font || !pixels || width <= 0 || height <= 0)
        return FALSE;
    if (!load_index(font, FT_Get_Char_Index(font->face, FT_ULong(code))))
        return FALSE;
    FT_GlyphSlot slot = font->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return FALSE;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = x + slot->bitmap_left;
    const int top = y + font->ascent - slot->bitmap_top;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const int py = top + int(r);
        if (py < 0 || py >= height)
            continue;
        const unsigned char* src = bitmap.buffer + ptrdiff_t(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            const int px = left + int(c);
            if (px < 0 || px >= width || src[c] == 0)
                continue;
            uint32_t& p = pixels[size_t(py) * size_t(width) + size_t(px)];
            const uint32_t v = std::max<uint32_t>(p & 0xFF, src[c]);
            p = v | v << 8 | v << 16;
        }
    }
    return TRUE;
}

HGLYPHFONT CreateGlyphFont(const char* face, int pixel_height, int weight, BOOL italic)
{
    if (pixel_height <= 0 || pixel_height > 4096)
        return nullptr;
    std::string file;
    int index = 0;
    if (!find_face(face, weight, italic, file, index))
        return nullptr;
    auto* font = new GlyphFont();
    if (FT_Init_FreeType(&font->library) != 0 ||
        FT_New_Face(font->library, file.c_str(), FT_Long(index), &font->face) != 0 ||
        !FT_IS_SCALABLE(font->face)) {
        DeleteGlyphFont(font);
        return nullptr;
    }
    // Cells of pixel_height: scale so that ascender plus descender fill it.
    FT_Face f = font->face;
    int units = int(f->ascender) - int(f->descender);
    if (units <= 0)
        units = int(f->units_per_EM);
    FT_UInt ppem = FT_UInt(std::lround(double(pixel_height) * f->units_per_EM / units));
    if (FT_Set_Pixel_Sizes(f, 0, ppem ? ppem : 1) != 0) {
        DeleteGlyphFont(font);
        return nullptr;
    }
    font->height = pixel_height;
    font->ascent = int(std::lround(double(pixel_height) * f->ascender / units));
    font->embolden = weight >= FW_BOLD && !(f->style_flags & FT_STYLE_FLAG_BOLD);
    font->slant = italic && !(f->style_flags & FT_STYLE_FLAG_ITALIC);
    return font;
}

void DeleteGlyphFont(HGLYPHFONT font)
{
    if (!font)
        return;
    if (font->face)
        FT_Done_Face(font->face);
    if (font->library)
        FT_Done_FreeType(font->library);
    delete font;
}

BOOL GetGlyphExtent(HGLYPHFONT font, BYTE code, SIZE* size)
{
    if (!font || !size)
        return FALSE;
    if (!load(font, code))
        return FALSE;
    size->cx = advance(font);
    size->cy = font->height;
    return TRUE;
}

BOOL DrawGlyph(HGLYPHFONT font, BYTE code, int x, int y, uint32_t* pixels, int width, int height)
{
    if (!font || !pixels || width <= 0 || height <= 0)
        return FALSE;
    if (!load(font, code))
        return FALSE;
    int cell_width = advance(font);
    for (int row = std::max(y, 0); row < std::min(y + font->height, height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + cell_width, width); ++col)
            pixels[size_t(row) * size_t(width) + size_t(col)] = 0;
    FT_GlyphSlot slot = font->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return FALSE;
    const FT_Bitmap& bitmap = slot->bitmap;
    int left = x + slot->bitmap_left;
    int top = y + font->ascent - slot->bitmap_top;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        int py = top + int(r);
        if (py < 0 || py >= height)
            continue;
        const unsigned char* src = bitmap.buffer + ptrdiff_t(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            int px = left + int(c);
            if (px < 0 || px >= width || src[c] == 0)
                continue;
            uint32_t& p = pixels[size_t(py) * size_t(width) + size_t(px)];
            uint32_t v = std::max<uint32_t>(p & 0xFF, src[c]);
            p = v | v << 8 | v << 16;
        }
    }
    return TRUE;
}
