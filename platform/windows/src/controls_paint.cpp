// Controls painted in software: text measured and drawn with the glyph
// service, each top-level window holding controls drawn into a pixel
// buffer and, where there is a display, shown in its SDL window.

#include "controls_internal.h"
#include "window_state.h"

#include "win/glyphs.h"
#include "win/sync.h"
#include "win/text.h"
#include "win/time.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace platform::controls {

namespace {

// Renders the controls of a top-level window into a 32-bit pixel buffer. paint_control_windows
// picks the calling thread's windows and skips those for which neither the change generation nor
// the blink phase has moved. render_window copies the child tree under the windows' lock, then
// copies each Control under the controls' lock, and paints from the copies with both locks free.
// Measuring and drawing share one font cache with a lock of its own, so text takes the same width
// in layout, hit testing and painting.
struct Glyph
{
    // Set on the first request, whatever comes of it, so a glyph that cannot be had is not asked
    // for again.
    bool made = false;
    int advance = 0;
    int left = 0; // where the coverage starts, from the pen position
    int width = 0;
    std::vector<uint8_t> coverage; // width x cell height
};

// One font at one size. The cache is indexed by the character's single-byte code, so characters
// that map to the same byte share a glyph.
struct CachedFont
{
    // May be null when the font could not be made; glyph() then falls back to an estimated
    // advance.
    HGLYPHFONT glyphs = nullptr;
    int height = 13;
    std::array<Glyph, 256> cache;
};

using FontKey = std::tuple<std::wstring, int, int, bool>;

struct FontCache
{
    std::mutex lock;
    std::map<FontKey, std::unique_ptr<CachedFont>> fonts;
};

FontCache& font_cache()
{
    static FontCache* cache = new FontCache; // glyph fonts live until exit
    return *cache;
}

// Under the cache's lock.
CachedFont& cached(FontCache& cache, HFONT font)
{
    const FontRecord record = font_record(font);
    const long long asked = record.height; // INT_MIN has no int negation
    // Negative and positive heights are treated alike: -13 and 13 both give 13, 0 becomes 1 and
    // 2000 becomes 512.
    const int height = int(std::clamp<long long>(asked < 0 ? -asked : asked, 1, 512));
    // Keyed by the font's properties and not by its handle, so two handles with the same face,
    // height, weight and slant share their glyphs.
    FontKey key{record.face, height, record.weight, record.italic};
    auto& slot = cache.fonts[key];
    if (!slot) {
        slot = std::make_unique<CachedFont>();
        slot->height = height;
        slot->glyphs = CreateGlyphFont(wide_to_utf8(record.face).c_str(), height, record.weight, record.italic);
    }
    return *slot;
}

BYTE code_of(wchar_t c)
{
    char out = '?';
    if (c < 0x80)
        return BYTE(c);
    // The buffer holds one byte, so a character that needs more in the code page fails here and
    // shows as a question mark.
    if (WideCharToMultiByte(CP_ACP, 0, &c, 1, &out, 1, nullptr, nullptr) != 1)
        return BYTE('?');
    return BYTE(out);
}

// Under the cache's lock.
const Glyph& glyph(CachedFont& font, wchar_t c)
{
    const BYTE code = code_of(c);
    Glyph& g = font.cache[code];
    if (g.made)
        return g;
    g.made = true;
    // Control characters show nothing; a tab advances as four spaces.
    if (c < 0x20) {
        // The inner call fills another slot of the same fixed array, so g stays valid. With a
        // space 4 wide, a tab advances 16.
        g.advance = c == L'\t' ? 4 * glyph(font, L' ').advance : 0;
        return g;
    }
    // The estimate used when the font has no glyph: height 13 gives 6. Coverage stays empty, so
    // the character takes up room but draws nothing.
    g.advance = std::max(1, font.height / 2);
    SIZE extent{};
    if (!font.glyphs || !GetGlyphExtent(font.glyphs, code, &extent))
        return g;
    g.advance = int(extent.cx);
    // Room on both sides for slanted and overhanging outlines.
    const int pad = font.height / 2 + 1;
    // With height 13 and advance 7 the pad is 7 and the cell 21 wide. The glyph is drawn at column
    // 7 and left is -7, which puts it back at the pen position.
    const int width = g.advance + 2 * pad;
    std::vector<uint32_t> cell(size_t(width) * size_t(font.height), 0);
    DrawGlyph(font.glyphs, code, pad, 0, cell.data(), width, font.height);
    g.left = -pad;
    g.width = width;
    g.coverage.resize(cell.size());
    // The cell started as zeros, and the low byte of each drawn pixel is kept as its opacity from
    // 0 to 255.
    for (size_t i = 0; i < cell.size(); ++i)
        g.coverage[i] = uint8_t(cell[i] & 0xFF);
    return g;
}

} // namespace

int line_height(HFONT font)
{
    FontCache& cache = font_cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // This is the clamped height from the cache, so it is at least 1.
    return cached(cache, font).height;
}

int text_width(HFONT font, const wchar_t* text, size_t count)
{
    FontCache& cache = font_cache();
    // The mutex is not recursive, so neither this nor line_height may be called with the cache's
    // lock held.
    std::lock_guard<std::mutex> guard(cache.lock);
    CachedFont& f = cached(cache, font);
    int width = 0;
    // Plain sum of advances, with no adjustment between pairs. Measuring character by character,
    // as the edit does, gives the same total.
    for (size_t i = 0; i < count; ++i)
        width += glyph(f, text[i]).advance;
    return width;
}

namespace {

uint32_t colour(int index)
{
    const DWORD c = GetSysColor(index);
    // GetSysColor answers with red in the low byte, while the pixels have blue there: 0x0000FF
    // becomes 0xFF0000.
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Draws into a buffer owned by the caller, stored row by row, which must hold width x height
// pixels and outlive the canvas.
struct Canvas
{
    std::vector<uint32_t>& pixels;
    int width;
    int height;
    // Empty at first, so nothing is drawn until a painter sets it. Painters narrow it for their
    // text and widen it again for borders and scroll bars.
    RECT clip{0, 0, 0, 0};

    void fill(RECT r, uint32_t c)
    {
        // Cuts the rectangle to the clip and the buffer: columns 5 to 20 under a clip from 10 to
        // 50 become 10 to 20. An empty height needs no test, as the row loop then does not run.
        r.left = std::max({r.left, clip.left, LONG(0)});
        r.top = std::max({r.top, clip.top, LONG(0)});
        r.right = std::min({r.right, clip.right, LONG(width)});
        r.bottom = std::min({r.bottom, clip.bottom, LONG(height)});
        if (r.left >= r.right)
            return;
        for (LONG y = r.top; y < r.bottom; ++y)
            std::fill_n(pixels.begin() + long(y) * width + r.left, r.right - r.left, c);
    }
    // The edges lie inside the rectangle, so a thicker frame grows inwards.
    void frame(RECT r, uint32_t c, int thickness = 1)
    {
        fill(RECT{r.left, r.top, r.right, r.top + thickness}, c);
        fill(RECT{r.left, r.bottom - thickness, r.right, r.bottom}, c);
        fill(RECT{r.left, r.top, r.left + thickness, r.bottom}, c);
        fill(RECT{r.right - thickness, r.top, r.right, r.bottom}, c);
    }
    void blend(int x, int y, uint8_t a, uint32_t c)
    {
        // Tested for each pixel because a glyph's cell is wider than its advance and may stick out
        // of the clip or the buffer.
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom || !a || x < 0 || y < 0 ||
            x >= width || y >= height)
            return;
        uint32_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
        auto mix = [&](int shift) {
            const uint32_t d = (p >> shift) & 0xFF, s = (c >> shift) & 0xFF;
            // Mixes by opacity: black at 128 over white gives 255 * 127 / 255 = 127, and 255
            // replaces the old value entirely.
            return ((s * a + d * (255u - a)) / 255u) << shift;
        };
        p = mix(16) | mix(8) | mix(0);
    }
    // Draws one character at the pen position; answers its advance.
    int character(HFONT font, wchar_t ch, int x, int y, uint32_t c)
    {
        FontCache& cache = font_cache();
        // Held until the glyph is drawn, since g refers into the cache. blend takes no lock, so
        // nothing nests inside this one.
        std::lock_guard<std::mutex> guard(cache.lock);
        CachedFont& f = cached(cache, font);
        const Glyph& g = glyph(f, ch);
        for (int row = 0; row < f.height && !g.coverage.empty(); ++row)
            for (int col = 0; col < g.width; ++col)
                blend(x + g.left + col, y + row, g.coverage[size_t(row) * size_t(g.width) + size_t(col)], c);
        return g.advance;
    }
    int text(HFONT font, const std::wstring& s, int x, int y, uint32_t c)
    {
        for (wchar_t ch : s)
            x += character(font, ch, x, y, c);
        // This is the pen position after the last character, not the width of the text.
        return x;
    }
};

// What the painter needs of one child window, taken under the windows' lock.
struct Item
{
    HWND handle = nullptr;
    std::wstring class_name;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT outer{}; // in the top-level window's client coordinates
    RECT client{};
    std::wstring text;
    bool focused = false;
};

// Appends a window before its own children, so the painter draws children over their parent and
// later siblings over earlier ones. The caller must hold the windows' lock for the whole walk.
void collect(WindowState& state, const Window& parent, POINT origin, std::vector<Item>& out, int depth)
{
    if (depth > 16)
        return;
    for (HWND handle : parent.children) {
        Window* w = find_window(state, handle);
        // Skipping a hidden or dying window skips everything below it too.
        if (!w || !w->visible || w->destroying)
            continue;
        Item item;
        item.handle = handle;
        item.class_name = w->window_class->name;
        item.style = w->style;
        item.ex_style = w->ex_style;
        RECT outer = window_rect_on_screen(*w), client = client_rect_on_screen(*w);
        // Screen positions become positions in the top-level client area: with the origin at x =
        // 100, a left edge at 110 becomes 10.
        item.outer = RECT{outer.left - origin.x, outer.top - origin.y, outer.right - origin.x, outer.bottom - origin.y};
        item.client =
            RECT{client.left - origin.x, client.top - origin.y, client.right - origin.x, client.bottom - origin.y};
        item.text = w->title;
        item.focused = state.focus == handle;
        out.push_back(item);
        collect(state, *w, origin, out, depth + 1);
    }
}

bool caret_phase()
{
    // On for 530 ms, then off for 530 ms. paint_control_windows divides by the same number to see
    // when a repaint is due, so both must change together.
    return (timeGetTime() / 530) % 2 == 0;
}

void scroll_bar(Canvas& canvas, const RECT& client, int first, int shown, int total)
{
    RECT bar{client.right - kScrollBarWidth, client.top, client.right, client.bottom};
    canvas.fill(bar, 0xF0F0F0);
    canvas.fill(RECT{bar.left, bar.top, bar.left + 1, bar.bottom}, 0xE0E0E0);
    const int height = bar.bottom - bar.top;
    // When everything fits, the track is left without a thumb. This also ensures that total is
    // above zero for the division below.
    if (total <= shown || height <= 4)
        return;
    const int thumb = std::max(12, height * shown / total);
    // With height 100, 5 of 20 lines shown and first 15, the thumb is 25 high and starts at 75,
    // touching the bottom. first is clamped because an edit can scroll on until its last line is
    // at the top.
    const int top = bar.top + (height - thumb) * std::clamp(first, 0, total - shown) / std::max(1, total - shown);
    canvas.fill(RECT{bar.left + 3, top + 1, bar.right - 2, top + thumb - 1}, 0xC1C1C1);
}

void border(Canvas& canvas, const Item& item)
{
    canvas.clip = item.outer;
    if (item.ex_style & WS_EX_CLIENTEDGE) {
        canvas.frame(item.outer, 0x7A7A7A);
        RECT inner{item.outer.left + 1, item.outer.top + 1, item.outer.right - 1, item.outer.bottom - 1};
        // The thickness comes from the gap between outer and client edges, less the grey pixel
        // already drawn, so the white ring reaches the client area.
        canvas.frame(inner, 0xFFFFFF, std::max<int>(1, int(item.client.left - inner.left)));
    } else if (item.style & (WS_BORDER | WS_DLGFRAME)) {
        canvas.frame(item.outer, 0x7A7A7A, std::max<int>(1, int(item.client.left - item.outer.left)));
    }
}

void paint_edit(Canvas& canvas, const Item& item, const Control& c)
{
    const bool enabled = !(item.style & WS_DISABLED);
    const bool editable = enabled && !(item.style & ES_READONLY);
    border(canvas, item);
    canvas.clip = item.client;
    canvas.fill(item.client, editable ? 0xFFFFFF : colour(COLOR_BTNFACE));
    // Must match edit_text_width. Otherwise lines would break elsewhere than in the control, whose
    // first_line counts lines of its own layout.
    const int width = std::max<int>(0, item.client.right - item.client.left - 2 * kEditMargin -
                                           ((item.style & WS_VSCROLL) ? kScrollBarWidth : 0));
    const std::vector<TextLine> lines = layout_edit(item.text, item.style, c.font, width);
    const int lh = std::max(1, line_height(c.font));
    const bool multi = (item.style & ES_MULTILINE) != 0;
    RECT text_area = item.client;
    if (item.style & WS_VSCROLL)
        text_area.right -= kScrollBarWidth;
    canvas.clip = text_area;
    const int from = std::min(c.anchor, c.caret), to = std::max(c.anchor, c.caret);
    const uint32_t ink = enabled ? colour(COLOR_WINDOWTEXT) : colour(COLOR_GRAYTEXT);
    // The text and the Control were copied at different moments, so first_line may be past the
    // end. The upper bound is valid because layout_edit gives at least one line.
    const int first = multi ? std::clamp(c.first_line, 0, int(lines.size()) - 1) : 0;
    // A single line is centred: 20 pixels with a line of 13 leave 7, so it starts 3 down. If it is
    // too tall it starts at the top.
    const int top = multi ? int(item.client.top) + 1
                          : int(item.client.top) + std::max(0, int(item.client.bottom - item.client.top) - lh) / 2;
    for (int i = first; i < int(lines.size()); ++i) {
        const int y = top + (i - first) * lh;
        if (y >= item.client.bottom)
            break;
        const TextLine& line = lines[size_t(i)];
        int x = int(item.client.left) + kEditMargin - c.scroll_x;
        // Runs one step past the last character so that a caret at the line's end gets drawn.
        for (size_t k = 0; k <= line.length; ++k) {
            const int at = int(line.start + k);
            if (item.focused && at == c.caret && caret_phase())
                canvas.fill(RECT{x, y, x + 1, y + lh}, 0x000000);
            if (k == line.length)
                break;
            const wchar_t ch = (item.style & ES_PASSWORD) ? L'*' : item.text[size_t(at)];
            // The selection is half open, from `from` up to but without `to`, and shows only while
            // the edit has the focus.
            const bool selected = item.focused && at >= from && at < to;
            const int advance = text_width(c.font, &ch, 1);
            if (selected)
                canvas.fill(RECT{x, y, x + advance, y + lh}, colour(COLOR_HIGHLIGHT));
            canvas.character(c.font, ch, x, y, selected ? colour(COLOR_HIGHLIGHTTEXT) : ink);
            x += advance;
        }
    }
    if (item.style & WS_VSCROLL) {
        // The text was clipped short of the scroll bar, so the clip is widened again before the
        // bar is drawn.
        canvas.clip = item.client;
        scroll_bar(canvas, item.client, first,
                   std::max(1, int(item.client.bottom - item.client.top) / lh), int(lines.size()));
    }
}

void paint_button(Canvas& canvas, const Item& item, const Control& c)
{
    const bool enabled = !(item.style & WS_DISABLED);
    const bool is_default = (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    canvas.clip = item.outer;
    const uint32_t face = !enabled ? 0xCCCCCC : c.pushed ? 0xCCE4F7 : 0xE1E1E1;
    // The first match wins: a disabled button looks disabled even when it is pushed or the
    // default, and a pushed one hides its focus colour.
    const uint32_t edge = !enabled ? 0xBFBFBF : c.pushed ? 0x005499 : (is_default || item.focused) ? 0x0078D7 : 0xADADAD;
    canvas.fill(item.outer, face);
    canvas.frame(item.outer, edge, is_default && enabled ? 2 : 1);
    if (item.focused) {
        RECT focus{item.outer.left + 3, item.outer.top + 3, item.outer.right - 3, item.outer.bottom - 3};
        // Every second pixel is filled, which gives the dotted focus rectangle.
        for (LONG x = focus.left; x < focus.right; x += 2) {
            canvas.fill(RECT{x, focus.top, x + 1, focus.top + 1}, 0x000000);
            canvas.fill(RECT{x, focus.bottom - 1, x + 1, focus.bottom}, 0x000000);
        }
        for (LONG y = focus.top; y < focus.bottom; y += 2) {
            canvas.fill(RECT{focus.left, y, focus.left + 1, y + 1}, 0x000000);
            canvas.fill(RECT{focus.right - 1, y, focus.right, y + 1}, 0x000000);
        }
    }
    const int lh = line_height(c.font);
    const int w = text_width(c.font, item.text.data(), item.text.size());
    const int shift = c.pushed ? 1 : 0;
    // Centred between the edges: 10 and 110 with a text 40 wide start at 40. A pushed button moves
    // its text one pixel right and down.
    const int x = int(item.outer.left + item.outer.right - w) / 2 + shift;
    const int y = int(item.outer.top + item.outer.bottom - lh) / 2 + shift;
    canvas.text(c.font, item.text, x, y, enabled ? colour(COLOR_BTNTEXT) : 0xA0A0A0);
}

void paint_list(Canvas& canvas, const Item& item, const Control& c)
{
    border(canvas, item);
    canvas.clip = item.client;
    canvas.fill(item.client, 0xFFFFFF);
    RECT area = item.client;
    if (item.style & WS_VSCROLL)
        area.right -= kScrollBarWidth;
    canvas.clip = area;
    const int ih = list_item_height(c.font);
    const uint32_t ink = (item.style & WS_DISABLED) ? colour(COLOR_GRAYTEXT) : colour(COLOR_WINDOWTEXT);
    for (int i = std::max(0, c.top); i < int(c.lines.size()); ++i) {
        const int y = int(area.top) + (i - c.top) * ih;
        if (y >= area.bottom)
            break;
        const bool selected = i == c.selection;
        // Without the focus the selected line keeps a paler bar and the normal text colour, so the
        // choice stays visible.
        if (selected)
            canvas.fill(RECT{area.left, y, area.right, y + ih}, item.focused ? colour(COLOR_HIGHLIGHT) : 0xCDE8FF);
        // One pixel down centres the text in an item that is two pixels higher than the font.
        canvas.text(c.font, c.lines[size_t(i)], int(area.left) + 2, y + 1,
                    selected && item.focused ? colour(COLOR_HIGHLIGHTTEXT) : ink);
    }
    if (item.style & WS_VSCROLL) {
        canvas.clip = item.client;
        scroll_bar(canvas, item.client, c.top, std::max(1, int(area.bottom - area.top) / ih), int(c.lines.size()));
    }
}

void paint_static(Canvas& canvas, const Item& item, const Control& c)
{
    border(canvas, item);
    canvas.clip = item.client;
    const int lh = line_height(c.font);
    int y = int(item.client.top);
    size_t start = 0;
    // Breaks at line feeds alone and does not wrap; a line too long is cut by the clip.
    for (;;) {
        size_t end = item.text.find(L'\n', start);
        std::wstring line = item.text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        const int w = text_width(c.font, line.data(), line.size());
        // The low two bits hold the alignment; values other than centre and right are drawn from
        // the left.
        const DWORD align = item.style & 3;
        const int x = align == SS_CENTER  ? int(item.client.left + item.client.right - w) / 2
                      : align == SS_RIGHT ? int(item.client.right) - w
                                          : int(item.client.left);
        canvas.text(c.font, line, x, y, (item.style & WS_DISABLED) ? colour(COLOR_GRAYTEXT) : colour(COLOR_WINDOWTEXT));
        y += lh;
        if (end == std::wstring::npos || y >= item.client.bottom)
            break;
        start = end + 1;
    }
}

} // namespace

} // namespace platform::controls

namespace platform {

bool render_window(HWND window, std::vector<uint32_t>& pixels, int& width, int& height)
{
    using namespace controls;
    std::vector<Item> items;
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* w = find_window(state, window);
        // An unknown window leaves the buffer and both sizes as the caller passed them.
        if (!w)
            return false;
        RECT client = client_rect_on_screen(*w);
        // At least one pixel each way, so the buffer is not empty for a collapsed window.
        width = std::max<int>(1, client.right - client.left);
        height = std::max<int>(1, client.bottom - client.top);
        collect(state, *w, POINT{client.left, client.top}, items, 0);
    }
    pixels.assign(size_t(width) * size_t(height), colour(COLOR_BTNFACE));
    Canvas canvas{pixels, width, height};
    for (const Item& item : items) {
        Control c;
        // Children without a Control record are passed over, but controls inside them were
        // collected as items of their own and are still painted. Copying the record keeps the lock
        // short, as painting measures a lot of text.
        if (!with_control(item.handle, [&](Control& found) { c = found; }))
            continue;
        canvas.clip = item.outer;
        switch (c.kind) {
        case Kind::edit:
            paint_edit(canvas, item, c);
            break;
        case Kind::button:
            paint_button(canvas, item, c);
            break;
        case Kind::list:
            paint_list(canvas, item, c);
            break;
        case Kind::label:
            paint_static(canvas, item, c);
            break;
        }
    }
    return true;
}

void paint_control_windows()
{
    struct Target
    {
        HWND handle;
        void* sdl;
    };
    if (video_is_headless())
        return;
    std::vector<Target> targets;
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        // Each thread paints its own windows, so a thread with controls has to call this itself.
        const DWORD thread = GetCurrentThreadId();
        for (auto& entry : state.windows) {
            Window& w = *entry.second;
            // The renderer's window (asked for by sdl_window_of) is never painted here.
            if (!w.parent && w.sdl && !w.sdl_wanted && w.visible && !w.minimized && !w.destroying &&
                !w.children.empty() && w.thread == thread)
                targets.push_back(Target{entry.first, w.sdl});
        }
    }
    if (targets.empty())
        return;
    // What a window showed when last painted. The start values make the first comparison fail, so
    // that a new window is painted.
    struct Painted
    {
        unsigned generation = ~0u;
        DWORD phase = ~0u;
    };
    // Guards the table below, which callers on different threads share. It is let go while
    // painting.
    static std::mutex lock;
    static std::map<HWND, Painted> painted;
    // Read before painting, so a change made meanwhile leaves the numbers unequal and brings
    // another paint on the next call.
    const unsigned now_generation = controls::generation().load();
    const DWORD phase = timeGetTime() / 530;
    for (const Target& t : targets) {
        {
            std::lock_guard<std::mutex> guard(lock);
            Painted& p = painted[t.handle];
            // The generation is shared by all controls, so a change in one window repaints the
            // others too; the phase repaints each window about twice a second for the caret.
            if (p.generation == now_generation && p.phase == phase)
                continue;
            p.generation = now_generation;
            p.phase = phase;
        }
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        // The window may have gone since the list was made; nothing is shown then.
        if (render_window(t.handle, pixels, width, height))
            sdl_window_pixels(t.sdl, pixels.data(), width, height);
    }
    std::lock_guard<std::mutex> guard(lock);
    // Forgets windows that no longer exist, so the table does not grow. erase hands back the next
    // entry, which keeps the loop valid.
    for (auto it = painted.begin(); it != painted.end();)
        it = IsWindow(it->first) ? std::next(it) : painted.erase(it);
}

} // namespace platform
