#pragma once
// The software device: states as Direct3D keeps them, the swap chain's back
// buffer, and the drawing, copying and presenting operations.

#include "Raster.h"
#include "Resources.h"

#include <mutex>
#include <utility>

namespace platform::d3d9 {

class DeviceImpl final : public RefCounted<IDirect3DDevice9>
{
public:
    static HRESULT create(HWND window, DWORD behavior, D3DPRESENT_PARAMETERS& parameters,
                          IDirect3DDevice9** out);
    ~DeviceImpl() override;

    // Whether a draw or colour clear now is dropped (D3D9SetBackBufferDrawn);
    // when it is, the frame's keys no longer describe the back buffer.
    bool drops_draws();

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    HRESULT WINAPI TestCooperativeLevel() override;
    HRESULT WINAPI GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT WINAPI Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT WINAPI Present(const RECT* source, const RECT* dest, HWND dest_window, const _RGNDATA*) override;
    HRESULT WINAPI GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type,
                                 IDirect3DSurface9** surface) override;
    HRESULT WINAPI CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT WINAPI CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                      IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
    HRESULT WINAPI CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                             D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL discard,
                                             IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT WINAPI UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT WINAPI GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override;
    HRESULT WINAPI GetFrontBufferData(UINT swap_chain, IDirect3DSurface9* dest) override;
    HRESULT WINAPI StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                               const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT WINAPI SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT WINAPI GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT WINAPI SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT WINAPI GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT WINAPI BeginScene() override;
    HRESULT WINAPI EndScene() override;
    HRESULT WINAPI Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) override;
    HRESULT WINAPI SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT WINAPI GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT WINAPI SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT WINAPI GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT WINAPI SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT WINAPI GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT WINAPI SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT WINAPI GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT WINAPI SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT WINAPI GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT WINAPI SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT WINAPI SetPaletteEntries(UINT palette, const PALETTEENTRY* entries) override;
    HRESULT WINAPI SetCurrentTexturePalette(UINT palette) override;
    HRESULT WINAPI SetScissorRect(const RECT* rect) override;
    HRESULT WINAPI GetScissorRect(RECT* rect) override;
    HRESULT WINAPI DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override;
    HRESULT WINAPI DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                   UINT stride) override;
    HRESULT WINAPI SetFVF(DWORD fvf) override;
    HRESULT WINAPI GetFVF(DWORD* fvf) override;
    HRESULT WINAPI SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                   UINT stride) override;

    void set_lost(bool lost);

    // What the frames hold back (keys, recorded calls and primitives), and
    // the most they may: past it the frame draws at once and its keys go,
    // so that frames drawn and never presented do not grow without bound.
    size_t held_bytes() const;
    void set_held_limit(size_t bytes) { held_limit_ = bytes; }

    // Rows [first, second) of a target.
    using RowBand = std::pair<int, int>;
    // The rows the last frame was drawn in, on the target whose frames are
    // compared (the back buffer, or the picture copied onto it): all of
    // them when it was drawn whole. For tests, which check what a frame
    // draws again.
    const std::vector<RowBand>& last_drawn_rows() const { return last_drawn_rows_; }
    // The rows of the back buffer the last present sent to the window.
    const std::vector<RowBand>& last_presented_rows() const { return last_presented_rows_; }
    // How many of the rows the last frame drew again started from a copy
    // kept partway through an earlier frame. For tests.
    int last_resumed_rows() const { return last_resumed_rows_; }
    // How many of the rows the last frame drew again were drawn in the
    // columns where its calls changed only. For tests.
    int last_narrowed_rows() const { return last_narrowed_rows_; }
    // How many of them were drawn in the columns of their first changing
    // call up to their second copy, and on from that copy. For tests.
    int last_split_rows() const { return last_split_rows_; }

private:
    static constexpr int kStreams = 16;
    static constexpr int kStates = 256;
    static constexpr int kStageStates = 33;
    static constexpr int kSamplerStates = 14;

    DeviceImpl() = default;
    HRESULT build_swap_chain(const D3DPRESENT_PARAMETERS& parameters);
    void set_default_states();
    void release_bindings();
    bool make_raster_state(RasterState& st);
    HRESULT draw(D3DPRIMITIVETYPE type, UINT primitive_count, const uint8_t* data, size_t size, UINT stride);
    // The rows given (all when null) of the back buffer, copied to the
    // window; false when no window shows them (none, or the dummy video
    // driver).
    bool present_to_window(const RECT* source, const RECT* dest, HWND window,
                           const std::vector<RowBand>* rows);
    // Where no window shows the frames, what one would show: the rows of
    // the back buffer each present sent (all when null), the others kept
    // from before, as a window keeps them.
    void keep_shown_rows(const std::vector<RowBand>* rows);

    // Frames redrawn where they changed (Device_frame.cpp). A frame that
    // begins by clearing the whole back buffer is held back until Present;
    // each of its calls is keyed by every input that decides its pixels,
    // and only the rows where a call of this frame or the last differs, or
    // moved, are drawn again: every other row would come out as it already
    // is. The rasteriser gives every pixel of a row the same value whichever
    // rows around it are clipped away, and whatever columns of the row its
    // window leaves out: a row is drawn again only in the columns the calls
    // that changed there may touch, where it can start from its kept copy
    // without keeping a new one.
    struct RecordedPrimitive
    {
        RasterVertex v[4];
        int count = 0; // 2 for a line, else the polygon's corners
    };
    struct RecordedCall
    {
        RecordedCall() = default;
        // Made from the state at once: the state is large.
        explicit RecordedCall(const RasterState& st) : state(st) {}
        RasterState state;
        size_t first = 0, count = 0; // of primitives_
        // The rows [top, bottom) and columns [left, right) its primitives
        // may touch (a call that touches none is left out of every band).
        int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
        bool clear = false;
        uint32_t clear_value = 0;
        std::vector<RECT> clear_rects;
    };
    struct CallKey
    {
        size_t offset = 0, size = 0; // in keys_
        int top = 0, bottom = 0;     // rows the call may touch
        int left = 0, right = 0;     // and columns
    };
    // The key of a draw on the back buffer, or -1 (the frame then draws at once).
    int key_draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices, size_t vertex_bytes);
    int key_clear(const std::vector<RECT>& rects, uint32_t value);
    int begin_key();
    void add_key_bytes(const void* bytes, size_t size);
    RecordedCall* record_call(const RasterState& st);
    void emit(const RasterState& st, const RasterVertex* const* corners, int n, int key, RecordedCall* call);
    // Whether the polygon surely takes its own value at every pixel it
    // covers (one opaque colour over the opaque texture of a call that
    // replaces), and then the pixels it covers, row by row.
    bool replaces_own_pixels(const RasterState& st, const RasterVertex* const* corners, int n) const;
    void note_replaced_rows(const RasterState& st, const RasterVertex* const* corners, int n);
    // The call on rows [top, bottom), in columns [left, right).
    void run_call(RecordedCall& call, int top, int bottom, int left = INT_MIN, int right = INT_MAX);
    void run_pending_whole();
    // Runs what is held back and draws the rest of the frame at once; when
    // `target_changed`, the frame's target no longer holds what the keys say.
    void draw_at_once(bool target_changed);
    // Before pixels of the level change other than by a held-back call.
    void before_write(const Level& level);
    // The target whose frames are compared: the back buffer, or a picture
    // copied whole onto it each frame (a game drawn smaller than its window
    // is drawn there and stretched), whose frame ends when it is copied.
    Level& frame_level() { return frame_level_ ? *frame_level_ : back_buffer_->level(); }
    bool on_frame_target() const
    {
        return frame_level_ ? render_target_->level_ptr() == frame_level_ : render_target_ == back_buffer_;
    }
    void follow_copied_picture(SurfaceImpl* picture);
    // Back buffer rows changed since the last present, while another
    // target's frames are compared.
    void back_rows_written(int top, int bottom);
    void before_level_lock(const Level& level, bool read_only);
    // Ends the frame: draws what it holds back where it is needed and tells
    // the rows that may have changed; false when all may have.
    bool finish_frame(std::vector<RowBand>& rows);
    // What changed on each row of a frame, from finish_frame: the first
    // call that differs there (INT_MAX where none does, -1 where the row is
    // drawn from its start and not kept), the next one after it (INT_MAX:
    // none), the columns [first, second) every call that differs there may
    // touch, and those the first one alone may touch.
    struct RowChanges
    {
        std::vector<int> first, next;
        std::vector<std::pair<int, int>> columns, first_columns;
    };
    // Draws the held-back calls on the rows that changed: each row starts
    // from a kept copy where one stands before the first call that differs,
    // and is kept again before its changing calls (Device_frame.cpp says
    // which). False for `keeping` keeps nothing.
    void draw_changed_rows(const RowChanges& changes, bool keeping);
    void drop_kept_rows();
    // Rows whose pixels this frame replaced from the left edge on (and a run
    // of them further right, kept until that edge's run reaches it), and
    // rows where a pixel may have blended with what the frame found there.
    void start_rows();
    void note_overwritten(int left, int right, int top, int bottom);
    void note_row_overwritten(int y, int left, int right);
    void note_blended(int left, int right, int top, int bottom);
    // Whether every texel of the texture at stage 0 has alpha 255 (known per level version).
    bool texture_opaque();
    // Whether the state draws a texel of alpha 255 as that texel whatever lies below.
    bool replaces_pixels(const RasterState& st) const;
    void clear_rows(const std::vector<RECT>& rects, uint32_t value, int top, int bottom, int left = INT_MIN,
                    int right = INT_MAX);

    std::shared_ptr<DeviceCore> core_ = std::make_shared<DeviceCore>();
    D3DPRESENT_PARAMETERS params_{};
    HWND window_ = nullptr;
    DWORD behavior_ = 0;
    SurfaceImpl* back_buffer_ = nullptr;   // one reference
    SurfaceImpl* auto_depth_ = nullptr;    // one reference, or none
    SurfaceImpl* render_target_ = nullptr; // one reference
    SurfaceImpl* depth_ = nullptr;         // one reference, or none
    TextureImpl* textures_[kMaxStages] = {};
    struct Stream
    {
        VertexBufferImpl* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    } streams_[kStreams];
    DWORD render_states_[kStates] = {};
    DWORD stage_states_[kMaxStages][kStageStates] = {};
    DWORD sampler_states_[kMaxStages][kSamplerStates] = {};
    D3DMATRIX world_{}, view_{}, projection_{}, texture_transforms_[kMaxStages] = {};
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    DWORD fvf_ = 0;
    bool in_scene_ = false;
    // StretchRect's scratch, kept between calls: expanded texels of sources
    // that are not 32-bit, the source column of each destination column
    // (for filtering, its column pair's byte offset and its two weights as
    // 16-bit halves), the filtered column pairs of a row, and a row for
    // targets that are not 32-bit.
    struct StretchColumn
    {
        int x0 = 0;
        uint32_t offset = 0;
        uint32_t weights = 0;
    };
    std::vector<uint32_t> stretch_texels_;
    std::vector<StretchColumn> stretch_columns_;
    struct alignas(16) ColumnPair
    {
        int16_t lanes[8];
    };
    std::vector<ColumnPair> stretch_pairs_;
    std::vector<uint32_t> stretch_line_;

    std::recursive_mutex frame_lock_;
    std::vector<RecordedCall> pending_;
    std::vector<RecordedPrimitive> primitives_;
    std::vector<TextureImpl*> held_; // one reference each, while calls that sample them wait
    std::vector<uint8_t> keys_, previous_keys_;
    std::vector<CallKey> calls_, previous_calls_;
    size_t held_limit_ = size_t(64) << 20;
    bool previous_valid_ = false; // the back buffer holds what previous_calls_ drew
    bool at_once_ = false;        // the rest of this frame draws at once
    bool frame_broken_ = false;   // this frame's keys do not describe the back buffer
    bool call_replaces_ = false;  // the call being keyed draws opaque texels as they are
    bool rows_noted_ = false;     // what the call's primitives replace is noted already
    std::vector<int> covered_;    // per row: pixels [0, covered_) replaced so far this frame
    struct RowRun
    {
        int left = 0, right = 0;
    };
    std::vector<RowRun> islands_; // per row: further pixels replaced this frame, apart from those
    std::vector<uint8_t> dirty_;  // per row: a pixel blended with an earlier frame's
    std::vector<int> covered_at_; // per row: the call after which all of it was replaced (INT_MAX: none)
    int rows_replaced_ = 0;       // rows whose covered_at_ is set
    // Every row replaced whole already (a frame that began with a clear):
    // what later calls replace or blend changes none of the above.
    bool all_rows_replaced() const
    {
        return !covered_at_.empty() && rows_replaced_ == int(covered_at_.size());
    }
    // Rows as they stood partway through the last frame that drew them: a
    // row's copy holds what the calls before kept_at_ drew (0: no copy),
    // and stands while none of those calls changes. low_change_ is the
    // lowest first call that differed on the row, in frames since
    // low_seen_ (counted by kept_frames_), or in the last
    // kLowChangeFrames, whichever is later.
    static constexpr uint64_t kLowChangeFrames = 30;
    // Both copies are as large as the target: taken from zeroed large pages,
    // the first frame that keeps rows neither clears nor faults in 4 KiB
    // pages a frame's worth of bytes (a row is written before it is read).
    using RowCopies = std::vector<uint8_t, platform::ZeroedAllocator<uint8_t>>;
    RowCopies kept_;
    std::vector<int> kept_at_, low_change_;
    std::vector<uint64_t> low_seen_;
    // A second copy a row, made before a call that changes there now and
    // then above the one kept_at_ follows (rain over a passer-by): next_at_
    // and next_change_ as kept_at_ and low_change_ for it, among the calls
    // after low_change_.
    RowCopies next_kept_;
    std::vector<int> next_at_, next_change_;
    std::vector<uint64_t> next_seen_;
    // The frame's changes and its plan, kept between frames (Device_frame.cpp).
    RowChanges changes_;
    struct RowPlan
    {
        int from = INT_MAX;     // the call the row is drawn from (INT_MAX: not drawn)
        int keep = -1;          // the call before which kept_ is made (-1: none)
        int keep_next = -1;     // and next_kept_ (-1: none)
        int upper = INT_MAX;    // from this call on the row is drawn in `late` columns
        bool from_next = false; // it starts from next_kept_
        std::pair<int, int> early{INT_MIN, INT_MAX}, late{INT_MIN, INT_MAX};
    };
    std::vector<RowPlan> plan_;
    struct RowEvent
    {
        int y;
        int kind;
    };
    std::vector<int> event_at_, event_fill_;
    std::vector<uint8_t> band_changes_;
    std::vector<RowEvent> events_;
    struct Band
    {
        int top, bottom;
        std::pair<int, int> columns;
    };
    std::vector<Band> bands_;
    uint64_t kept_frames_ = 0;
    uint64_t kept_level_ = 0; // the id of the level the copies are of
    int last_resumed_rows_ = 0;
    int last_narrowed_rows_ = 0;
    int last_split_rows_ = 0;
    std::map<uint64_t, std::pair<uint64_t, bool>> opaque_levels_; // level id -> version, all alpha 255
    std::vector<RowBand> last_drawn_rows_;
    std::vector<RowBand> last_presented_rows_;
    std::shared_ptr<Level> frame_level_; // none: the back buffer's frames are compared
    std::vector<uint8_t> back_rows_;     // per back buffer row: written since the last present
    bool back_whole_ = false;            // the back buffer may have changed anywhere
    struct Fill
    {
        RECT rect;
        uint32_t value;
    };
    std::vector<Fill> back_fills_; // back buffer rectangles cleared and not written since
    // Where the followed picture was last copied onto the back buffer, and
    // whether anything else wrote there since. A copy writes only the rows
    // the picture drew again, which is right only while the back buffer
    // still keeps the last copy: after a clear over the picture (a caller
    // clearing the whole back buffer, with no bars around a stretched
    // picture) the next copy writes all of its rectangle, as StretchRect
    // must.
    RECT back_picture_rect_ = {};
    bool back_picture_stale_ = true;
    // The window the last present showed its frame in (null when none
    // did), and otherwise the frame a window would show (keep_shown_rows).
    HWND shown_window_ = nullptr;
    std::vector<uint8_t> shown_bytes_;
    UINT shown_width_ = 0, shown_height_ = 0, shown_bpp_ = 0;
    D3DFORMAT shown_format_ = D3DFMT_UNKNOWN;
    // The window surface the last frame went to, and what was copied there.
    void* presented_surface_ = nullptr;
    int presented_width_ = 0, presented_height_ = 0;
    unsigned presented_exposures_ = 0;
};

// Whether frames are drawn only where they changed (the default) rather
// than whole; from the next frame on. For tests, which compare the two.
void allow_frame_damage(bool allowed);
bool frame_damage_on();
// Whether the back buffer is drawn (D3D9SetBackBufferDrawn).
void set_back_buffer_drawn(bool drawn);
bool back_buffer_drawn();

// Capabilities of the software device, for the Direct3D object and the device.
void fill_caps(D3DCAPS9& caps, UINT adapter);
D3D9WindowLookup window_lookup();
// The client size of a window the window layer knows; leaves w and h alone otherwise.
void window_client_size(HWND window, UINT& w, UINT& h);

} // namespace platform::d3d9
