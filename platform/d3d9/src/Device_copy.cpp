/*
 * Copies pixels between the device's surfaces and textures, and carries frames from the back
 * buffer to an SDL window. StretchRect does the heaviest work: it validates, settles which rows
 * can be skipped, then either copies rows directly or resamples them in 16.16 fixed point. Showing
 * a frame works in row bands: present_to_window copies bands to the window surface and remembers
 * the surface, size and exposure count it last served, while keep_shown_rows holds a packed copy
 * of the back buffer. GetFrontBufferData reads the window back where one shows frames and
 * otherwise falls back to that copy.
 */
#include "ColumnPairs.h"
#include "Device.h"
#include "PixelOps.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform::d3d9 {

namespace {

// Right and bottom are exclusive, so on a level 640 wide a right edge of 640 passes and 641 fails.
// Empty and flipped rectangles fail too, which is why StretchRect can divide by the destination's
// width and height without a zero check.
bool valid_rect(const RECT& r, const Level& level)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= LONG(level.width) && r.bottom <= LONG(level.height);
}

RECT whole(const Level& level)
{
    return {0, 0, LONG(level.width), LONG(level.height)};
}

} // namespace

// Does all its argument checks before taking the lock or touching frame state, so a rejected call
// changes nothing. After that the order matters: the frame tracking is settled first, because it
// decides which rows the copy loops may skip.
HRESULT WINAPI DeviceImpl::StretchRect(IDirect3DSurface9* source, const RECT* source_rect,
                                       IDirect3DSurface9* dest, const RECT* dest_rect,
                                       D3DTEXTUREFILTERTYPE filter)
{
    auto* src = static_cast<SurfaceImpl*>(source);
    auto* dst = static_cast<SurfaceImpl*>(dest);
    if (!src || !dst || src == dst || !src->belongs_to(core_.get()) || !dst->belongs_to(core_.get()))
        return D3DERR_INVALIDCALL;
    Level& from = src->level();
    Level& to = dst->level();
    if (from.bytes.empty() || to.bytes.empty() || from.locked || to.locked)
        return D3DERR_INVALIDCALL;
    if (dst->pool() != D3DPOOL_DEFAULT || src->pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    RECT sr = source_rect ? *source_rect : whole(from);
    RECT dr = dest_rect ? *dest_rect : whole(to);
    if (!valid_rect(sr, from) || !valid_rect(dr, to))
        return D3DERR_INVALIDCALL;
    // NONE and POINT both pass this test and take the point-sampling path; filters above LINEAR
    // are refused.
    if (filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    // A lost device reports success without copying, unlike GetRenderTargetData, which returns
    // D3DERR_DEVICELOST.
    if (core_->lost)
        return D3D_OK;
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    const bool onto_back_buffer = dst == back_buffer_;
    // A picture copied whole onto the back buffer is where the game draws
    // its frames: from now on its frames are the ones compared.
    if (onto_back_buffer && !frame_level_ && frame_damage_on() && (src->usage() & D3DUSAGE_RENDERTARGET) &&
        from.bpp == 4 && sr.left == 0 && sr.top == 0 && sr.right == LONG(from.width) &&
        sr.bottom == LONG(from.height))
        follow_copied_picture(src);
    // Its frame ends here: only the rows of the back buffer that read rows
    // it drew again are copied.
    std::vector<uint8_t> source_changed;
    // Compared by level pointer and done after the call to follow_copied_picture above, so a
    // picture that has just begun to be followed can already take this branch.
    if (onto_back_buffer && frame_level_ && src->level_ptr() == frame_level_) {
        std::vector<RowBand> rows;
        if (finish_frame(rows)) {
            // One flag for each source row. The vector left empty means that nothing is known and
            // all rows must be copied, which is what happens when finish_frame returns false.
            source_changed.assign(from.height, 0);
            for (const RowBand& band : rows)
                for (int y = std::max(band.first, 0); y < std::min(band.second, int(from.height)); ++y)
                    source_changed[size_t(y)] = 1;
            last_drawn_rows_ = rows;
        } else {
            last_drawn_rows_.assign(1, RowBand(0, int(from.height)));
        }
        // Rows the picture did not draw again are kept only where the back
        // buffer still holds the last copy, at the same place.
        const bool same_place = dr.left == back_picture_rect_.left && dr.top == back_picture_rect_.top &&
                                dr.right == back_picture_rect_.right &&
                                dr.bottom == back_picture_rect_.bottom;
        if (back_picture_stale_ || !same_place)
            source_changed.clear();
        // Recorded for the next copy, which may skip rows only if it lands on this same rectangle
        // and nothing has marked the back buffer's picture stale in between.
        back_picture_rect_ = dr;
        back_picture_stale_ = false;
    } else {
        if (&from == &frame_level())
            draw_at_once(false);
        before_write(to);
    }
    // Takes rows relative to the top of the source rectangle. A filtered destination row blends
    // two source rows, so a change in either one makes it needed; point sampling and the direct
    // copy pass the same row twice.
    auto needed = [&](int y0, int y1) {
        return source_changed.empty() || source_changed[size_t(sr.top + y0)] ||
               source_changed[size_t(sr.top + y1)];
    };
    const bool tell_rows = onto_back_buffer && frame_level_;
    // Drops the recorded fills that this copy overlaps. The edges are half-open: a fill ending at
    // x = 100 does not overlap a copy starting at x = 100 and stays in the list.
    if (tell_rows)
        back_fills_.erase(std::remove_if(back_fills_.begin(), back_fills_.end(),
                                         [&](const Fill& f) {
                                             return f.rect.left < dr.right && dr.left < f.rect.right &&
                                                    f.rect.top < dr.bottom && dr.top < f.rect.bottom;
                                         }),
                          back_fills_.end());

    int sw = int(sr.right - sr.left), sh = int(sr.bottom - sr.top);
    int dw = int(dr.right - dr.left), dh = int(dr.bottom - dr.top);
    // With equal size and format no sampling is needed, so the filter makes no difference and the
    // bytes are copied as they are, including any alpha.
    if (sw == dw && sh == dh && from.format == to.format) {
        for (int y = 0; y < sh; ++y) {
            if (!needed(y, y))
                continue;
            std::memcpy(to.row(UINT(dr.top + y)) + size_t(dr.left) * to.bpp,
                        from.row(UINT(sr.top + y)) + size_t(sr.left) * from.bpp, size_t(sw) * from.bpp);
            if (tell_rows)
                back_rows_written(int(dr.top) + y, int(dr.top) + y + 1);
        }
        to.touch();
        return D3D_OK;
    }
    // Sample the source rectangle as a clamped texture at the centres of the
    // destination pixels, with the rasteriser's point and bilinear rules.
    // 32-bit sources are read in place (an X8 source's alpha counts as
    // opaque, and each channel filters alone, so setting it afterwards gives
    // the same bits); others are expanded into the device's scratch first.
    // The scratch keeps its capacity, so windowed play's copy every frame
    // allocates nothing.
    const uint8_t* source_rows = nullptr;
    size_t source_pitch = 0; // in bytes
    uint32_t source_alpha = 0;
    if (from.bpp == 4) {
        source_rows = from.row(UINT(sr.top)) + size_t(sr.left) * 4;
        source_pitch = from.pitch;
        source_alpha = from.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    } else {
        // Packed with no gap between rows, hence the pitch of sw * 4 bytes below. Texel (0, 0)
        // here is the top left corner of the source rectangle, just as source_rows is offset to
        // that corner for 32-bit sources.
        stretch_texels_.resize(size_t(sw) * sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                stretch_texels_[size_t(y) * sw + x] = from.read_argb(UINT(sr.left + x), UINT(sr.top + y));
        source_rows = reinterpret_cast<const uint8_t*>(stretch_texels_.data());
        source_pitch = size_t(sw) * 4;
    }
    auto source_row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(source_rows + size_t(y) * source_pitch);
    };
    bool linear = filter == D3DTEXF_LINEAR;
    // A mask ORed into each output pixel: it forces alpha to 255 when either side is X8R8G8B8 and
    // is zero otherwise, leaving the sampled alpha alone.
    uint32_t opaque = (to.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u) | source_alpha;
    // The columns are the same on every row. Filtering goes by the column
    // pairs of ColumnPairs.h over the unclamped texel range, which give
    // bilinear1's bits: each pixel's pair lies offset bytes into the row's
    // pairs, weighted (256 - fx, fx).
    stretch_columns_.resize(size_t(dw));
    // Gives the 16.16 source position of a destination pixel's centre, (x + 0.5) * sw / dw.
    // Filtering subtracts half a texel so that the whole part names the left texel of the pair.
    // For sw = 2 and dw = 4, pixel 0 lies at 16384 (0.25), or at -16384 when filtering. The
    // product is formed in 64 bits because it would soon overflow 32.
    auto position = [&](int x) {
        int64_t u = (int64_t(2 * x + 1) * sw * 32768) / dw;
        return linear ? u - 32768 : u;
    };
    // The range of left texels used, with high exclusive. It may start at -1, as in the example
    // above, where positions run from -16384 to 81920 and give low = -1, high = 2 and so three
    // pairs.
    const int64_t low = position(0) >> 16, high = (position(dw - 1) >> 16) + 1;
    for (int x = 0; x < dw; ++x) {
        int64_t t = position(x);
        StretchColumn& c = stretch_columns_[size_t(x)];
        // Only point sampling reads x0; filtering finds its texels through offset, which counts 16
        // bytes for each pair from low.
        c.x0 = wrap_or_clamp(t >> 16, sw, false);
        c.offset = uint32_t(((t >> 16) - low) * 16);
        // The fraction is cut to 8 bits, with fx in the upper half and 256 - fx in the lower. At
        // -16384 the whole part is -1 and fx is 192, so texel -1 weighs 64 and texel 0 weighs 192.
        // The two weights always add up to 256.
        c.weights = uint32_t((t >> 8) & 255) << 16 | (256 - (uint32_t(t >> 8) & 255));
    }
    const StretchColumn* columns = stretch_columns_.data();
    if (linear)
        stretch_pairs_.resize(size_t(high - low + 4)); // mix_column_pairs makes up to three more
    // Taken after the resize, which may move the buffer. The loop below refills the pairs for each
    // row but must not resize them, or this pointer would dangle.
    const char* pairs = reinterpret_cast<const char*>(stretch_pairs_.data());
    // The shuffle repeats the packed weight pair across all four 32-bit lanes, so that each
    // channel is filtered with the same two weights.
    auto pixel = [&](int x) {
        const StretchColumn& c = columns[x];
        return filter_pair(reinterpret_cast<const int16_t*>(pairs + c.offset),
                           _mm_shuffle_epi32(_mm_cvtsi32_si128(int(c.weights)), 0));
    };
    const __m128i opaque4 = _mm_set1_epi32(int(opaque));
    if (to.bpp != 4)
        stretch_line_.resize(size_t(dw));
    for (int y = 0; y < dh; ++y) {
        // The same centre rule as for the columns, applied to rows. Unlike the columns, y0 and y1
        // are clamped at once, since needed and source_row index real rows with them.
        int64_t v = (int64_t(2 * y + 1) * sh * 32768) / dh;
        int64_t t = linear ? v - 32768 : v;
        const int y0 = wrap_or_clamp(t >> 16, sh, false),
                  y1 = linear ? wrap_or_clamp((t >> 16) + 1, sh, false) : y0;
        if (!needed(y0, y1))
            continue;
        if (tell_rows)
            back_rows_written(int(dr.top) + y, int(dr.top) + y + 1);
        const uint32_t* r0 = source_row(y0);
        const uint32_t* r1 = source_row(wrap_or_clamp((t >> 16) + 1, sh, false));
        uint32_t fy = uint32_t(t >> 8) & 255;
        // A 32-bit destination is written in place. Other formats go through a scratch line that
        // write_argb converts once the row is complete.
        uint32_t* out = to.bpp == 4 ? to.row32(UINT(dr.top + y)) + dr.left : stretch_line_.data();
        if (linear) {
            // Blends the two source rows by fy first, leaving horizontal pairs for the whole
            // column range; pixel() then only has to weigh the two halves of a pair. This must run
            // before any pixel() call for the row.
            mix_column_pairs<false>(r0, r1, sw, fy, low, high - low,
                                    reinterpret_cast<int16_t*>(stretch_pairs_.data()));
            int x = 0;
            // Four pixels at a time, stored unaligned because dr.left can be any column. A width
            // of 10 takes two such steps and leaves two pixels for the loop below, which repeats
            // one pixel in all four places and keeps the lowest.
            for (; x + 4 <= dw; x += 4) {
                __m128i four = filtered_bytes(pixel(x), pixel(x + 1), pixel(x + 2), pixel(x + 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(four, opaque4));
            }
            for (; x < dw; ++x) {
                __m128i a = pixel(x);
                out[x] = uint32_t(_mm_cvtsi128_si32(filtered_bytes(a, a, a, a))) | opaque;
            }
        } else {
            for (int x = 0; x < dw; ++x)
                out[x] = r0[columns[x].x0] | opaque;
        }
        if (to.bpp != 4)
            for (int x = 0; x < dw; ++x)
                to.write_argb(UINT(dr.left + x), UINT(dr.top + y), stretch_line_[size_t(x)]);
    }
    to.touch();
    return D3D_OK;
}

// Copies a render target to system memory without scaling or conversion, so size and format must
// match exactly. Rows are copied one by one through row(), which leaves each level free to have
// its own pitch.
HRESULT WINAPI DeviceImpl::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest)
{
    auto* src = static_cast<SurfaceImpl*>(render_target);
    auto* dst = static_cast<SurfaceImpl*>(dest);
    if (!src || !dst || !src->belongs_to(core_.get()) || !dst->belongs_to(core_.get()))
        return D3DERR_INVALIDCALL;
    Level& from = src->level();
    Level& to = dst->level();
    if (!(src->usage() & D3DUSAGE_RENDERTARGET) || dst->pool() != D3DPOOL_SYSTEMMEM ||
        from.width != to.width || from.height != to.height || from.format != to.format || to.locked)
        return D3DERR_INVALIDCALL;
    // Comes before the copy so that drawing still held back reaches the target before its rows are
    // read.
    draw_at_once(false);
    if (core_->lost)
        return D3DERR_DEVICELOST;
    for (UINT y = 0; y < from.height; ++y)
        std::memcpy(to.row(y), from.row(y), size_t(from.width) * from.bpp);
    to.touch();
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest)
{
    auto* src = static_cast<TextureImpl*>(source);
    auto* dst = static_cast<TextureImpl*>(dest);
    if (!src || !dst || !src->belongs_to(core_.get()) || !dst->belongs_to(core_.get()))
        return D3DERR_INVALIDCALL;
    // The source may have more levels than the destination but not fewer, since the loop below
    // pairs them by index and runs over the destination's count.
    if (src->pool() != D3DPOOL_SYSTEMMEM || dst->pool() != D3DPOOL_DEFAULT ||
        src->format() != dst->format() || src->level(0).width != dst->level(0).width ||
        src->level(0).height != dst->level(0).height || src->level_count() < dst->level_count())
        return D3DERR_INVALIDCALL;
    draw_at_once(false);
    if (core_->lost)
        return D3D_OK;
    for (UINT i = 0; i < dst->level_count(); ++i) {
        Level& from = src->level(i);
        Level& to = dst->level(i);
        if (to.locked)
            return D3DERR_INVALIDCALL;
        // Replaces the level's storage whole, which relies on the equal format and base size
        // checked above.
        to.bytes = from.bytes;
        to.touch();
    }
    return D3D_OK;
}

// Leaves w and h untouched when there is no window, video is not initialised or the size is not
// positive, so the caller must set usable values beforehand.
void window_client_size(HWND window, UINT& w, UINT& h)
{
    D3D9WindowLookup lookup = window_lookup();
    if (!lookup || !window || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    auto* sdl_window = static_cast<SDL_Window*>(lookup(window));
    if (!sdl_window)
        return;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(sdl_window, &cw, &ch);
    if (cw > 0 && ch > 0) {
        w = UINT(cw);
        h = UINT(ch);
    }
}

namespace {

// Raised when a window may have lost what was drawn in it, so that the next
// frame is copied to it whole.
std::atomic<unsigned> window_exposures{0};

// Runs as an SDL event watch, possibly on another thread, hence the atomic counter. Relaxed order
// is enough because only the count itself is compared and no other data is handed over with it.
// SDL ignores a watch's return value.
int SDLCALL count_exposures(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT) {
        switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_exposures.fetch_add(1, std::memory_order_relaxed);
            break;
        default:
            break;
        }
    }
    return 1;
}

} // namespace

namespace {

// The SDL window that shows the window's frames; null where none does (no
// window, or the dummy video driver).
SDL_Window* showing_window(HWND window)
{
    D3D9WindowLookup lookup = window_lookup();
    if (!lookup || !window || !SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0)
        return nullptr;
    return static_cast<SDL_Window*>(lookup(window));
}

} // namespace

// Null rows means the whole frame. A change of size or format also forces a whole copy, because
// the rows kept so far would no longer line up. Rows outside the given bands keep their earlier
// bytes, so the bands must cover all that changed since the last call. A band of {-3, 5} is
// clamped to rows 0 to 4.
void DeviceImpl::keep_shown_rows(const std::vector<RowBand>* rows)
{
    Level& frame = back_buffer_->level();
    const size_t row_bytes = size_t(frame.width) * frame.bpp;
    const bool whole = !rows || shown_width_ != frame.width || shown_height_ != frame.height ||
                       shown_bpp_ != frame.bpp || shown_format_ != frame.format;
    if (whole) {
        shown_width_ = frame.width;
        shown_height_ = frame.height;
        shown_bpp_ = frame.bpp;
        shown_format_ = frame.format;
        // Stored without padding: a row starts at y * row_bytes, whatever the back buffer's pitch,
        // and GetFrontBufferData reads it by the same rule.
        shown_bytes_.assign(row_bytes * frame.height, 0);
    }
    const std::vector<RowBand> all = {{0, int(frame.height)}};
    for (const RowBand& band : whole ? all : *rows)
        for (int y = std::max(band.first, 0); y < std::min(band.second, int(frame.height)); ++y)
            std::memcpy(shown_bytes_.data() + size_t(y) * row_bytes, frame.row(UINT(y)), row_bytes);
}

// Reads what was last shown rather than the current back buffer, which serves here only to fix the
// expected size. The result always has alpha 255.
HRESULT WINAPI DeviceImpl::GetFrontBufferData(UINT swap_chain, IDirect3DSurface9* dest)
{
    auto* dst = static_cast<SurfaceImpl*>(dest);
    if (swap_chain != 0 || !dst || !dst->belongs_to(core_.get()) || !back_buffer_)
        return D3DERR_INVALIDCALL;
    Level& to = dst->level();
    const Level& frame = back_buffer_->level();
    if (dst->pool() != D3DPOOL_SYSTEMMEM || to.locked || to.width != frame.width || to.height != frame.height ||
        (to.format != D3DFMT_A8R8G8B8 && to.format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    if (core_->lost)
        return D3DERR_DEVICELOST;
    const auto put = [&to](UINT x, UINT y, uint32_t rgb) {
        reinterpret_cast<uint32_t*>(to.row(y))[x] = 0xFF000000u | rgb;
    };
    if (SDL_Window* window = shown_window_ ? showing_window(shown_window_) : nullptr) {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        // The lock is attempted last, so a failure in an earlier test returns with nothing to
        // unlock.
        if (!screen || screen->w != int(to.width) || screen->h != int(to.height) ||
            screen->format->BytesPerPixel != 4 || SDL_LockSurface(screen) != 0)
            return D3DERR_INVALIDCALL;
        for (UINT y = 0; y < to.height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
            for (UINT x = 0; x < to.width; ++x) {
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(row[x], screen->format, &r, &g, &b);
                put(x, y, uint32_t(r) << 16 | uint32_t(g) << 8 | b);
            }
        }
        SDL_UnlockSurface(screen);
    } else {
        // Nothing shown yet: a black screen.
        const bool kept = shown_width_ == to.width && shown_height_ == to.height && !shown_bytes_.empty();
        const size_t row_bytes = size_t(shown_width_) * shown_bpp_;
        for (UINT y = 0; y < to.height; ++y)
            for (UINT x = 0; x < to.width; ++x) {
                uint32_t rgb = 0;
                if (kept && shown_bpp_ == 2) {
                    uint16_t q = 0;
                    std::memcpy(&q, shown_bytes_.data() + y * row_bytes + x * 2, 2);
                    const uint32_t r = (q >> 11) & 31, g = (q >> 5) & 63, b = q & 31;
                    // Widens 5 and 6 bits to 8 by repeating the top bits in the low ones, so that
                    // full intensity stays full: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4
                    // = 132.
                    rgb = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
                } else if (kept && shown_bpp_ == 4) {
                    std::memcpy(&rgb, shown_bytes_.data() + y * row_bytes + x * 4, 4);
                    rgb &= 0xFFFFFFu;
                }
                put(x, y, rgb);
            }
    }
    to.touch();
    return D3D_OK;
}

// Returns false when nothing could be shown, and true even if no row needed sending. Null rows
// asks for the whole frame; the bands are used only on the direct path, while the scaled path
// redraws everything.
bool DeviceImpl::present_to_window(const RECT* source, const RECT* dest, HWND window,
                                   const std::vector<RowBand>* rows)
{
    auto* sdl_window = showing_window(window);
    if (!sdl_window)
        return false;
    static std::once_flag watching;
    std::call_once(watching, [] { SDL_AddEventWatch(&count_exposures, nullptr); });
    // Fetched anew for each frame, because SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* screen = SDL_GetWindowSurface(sdl_window);
    if (!screen)
        return false;
    Level& frame = back_buffer_->level();
    // A frame of the window's size and 32-bit layout is copied row by row,
    // only the rows that may have changed since the last one (the window
    // keeps the others), and only those are sent to the display.
    const Uint32 layout = screen->format->format;
    if (!source && !dest && frame.bpp == 4 && screen->w == int(frame.width) &&
        screen->h == int(frame.height) &&
        (layout == SDL_PIXELFORMAT_RGB888 || layout == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(screen)) {
        // Read once, before the copy, and that same value is remembered. An exposure arriving
        // during the copy then makes the next comparison differ, and the next frame is sent whole.
        const unsigned exposures = window_exposures.load(std::memory_order_relaxed);
        const bool whole = !rows || screen != presented_surface_ || screen->w != presented_width_ ||
                           screen->h != presented_height_ || exposures != presented_exposures_;
        presented_surface_ = screen;
        presented_width_ = screen->w;
        presented_height_ = screen->h;
        presented_exposures_ = exposures;
        const std::vector<RowBand> all = {{0, int(frame.height)}};
        std::vector<SDL_Rect> sent;
        for (const RowBand& band : whole ? all : *rows) {
            const int top = std::max(band.first, 0), bottom = std::min(band.second, int(frame.height));
            if (top >= bottom)
                continue;
            for (int y = top; y < bottom; ++y)
                std::memcpy(static_cast<uint8_t*>(screen->pixels) + size_t(y) * size_t(screen->pitch),
                            frame.row(UINT(y)), size_t(frame.width) * 4);
            sent.push_back(SDL_Rect{0, top, screen->w, bottom - top});
        }
        if (!sent.empty())
            SDL_UpdateWindowSurfaceRects(sdl_window, sent.data(), int(sent.size()));
        return true;
    }
    // The scaled copy below overwrites the window, so the next frame on the direct path must not
    // trust its rows; a null surface forces it to copy whole.
    presented_surface_ = nullptr;
    Uint32 format = frame.format == D3DFMT_A8R8G8B8 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    // Wraps the back buffer's bytes without copying them, so they must stay in place until
    // SDL_FreeSurface, which leaves the pixels themselves alone.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        frame.bytes.data(), int(frame.width), int(frame.height), 32, int(frame.pitch), format);
    if (!picture)
        return false;
    // SDL blends surfaces that have an alpha channel by default, which would let the window's old
    // contents show through where the frame's alpha is below 255.
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Rect from = {0, 0, int(frame.width), int(frame.height)};
    if (source)
        from = {int(source->left), int(source->top), int(source->right - source->left),
                int(source->bottom - source->top)};
    SDL_Rect to = {0, 0, screen->w, screen->h};
    if (dest)
        to = {int(dest->left), int(dest->top), int(dest->right - dest->left), int(dest->bottom - dest->top)};
    SDL_BlitScaled(picture, &from, screen, &to);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(sdl_window);
    return true;
}

} // namespace platform::d3d9
