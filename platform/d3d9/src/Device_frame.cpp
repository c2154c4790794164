// Frames drawn again only where they changed (Device.h says how). What may
// read or change what a held-back call uses (a lock, a copy, another target,
// a palette) first runs the calls held back, whole, and the rest of that
// frame is drawn at once.

#include "Device.h"
#include "PolygonRows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform::d3d9 {

namespace {

std::atomic<bool> frame_damage_allowed{true};
std::atomic<bool> back_buffer_drawn_now{true};

} // namespace

void allow_frame_damage(bool allowed)
{
    frame_damage_allowed.store(allowed, std::memory_order_relaxed);
}

bool frame_damage_on()
{
    return frame_damage_allowed.load(std::memory_order_relaxed);
}

void set_back_buffer_drawn(bool drawn)
{
    back_buffer_drawn_now.store(drawn, std::memory_order_relaxed);
}

bool back_buffer_drawn()
{
    return back_buffer_drawn_now.load(std::memory_order_relaxed);
}

int DeviceImpl::begin_key()
{
    CallKey key;
    key.offset = keys_.size();
    key.top = INT_MAX;
    key.bottom = INT_MIN;
    key.left = INT_MAX;
    key.right = INT_MIN;
    calls_.push_back(key);
    return int(calls_.size() - 1);
}

void DeviceImpl::add_key_bytes(const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    keys_.insert(keys_.end(), p, p + size);
    calls_.back().size += size;
}

size_t DeviceImpl::held_bytes() const
{
    return keys_.size() + calls_.size() * sizeof(CallKey) + pending_.size() * sizeof(RecordedCall) +
           primitives_.size() * sizeof(RecordedPrimitive);
}

int DeviceImpl::key_draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices, size_t vertex_bytes)
{
    const bool on_target = on_frame_target();
    if (on_target && held_bytes() > held_limit_) {
        // Frames drawn one after the other without a present: the frame
        // draws at once and will not be compared, so its keys can go.
        draw_at_once(true);
        keys_.clear();
        calls_.clear();
        return -1;
    }
    if (!on_target || depth_ || !frame_damage_on()) {
        // What is drawn elsewhere may be sampled by calls held back; depth
        // is not in the keys.
        before_write(render_target_->level());
        return -1;
    }
    const int key = begin_key();
    const uint32_t head[3] = {uint32_t(type), count, fvf_};
    add_key_bytes(head, sizeof head);
    add_key_bytes(render_states_, sizeof render_states_);
    add_key_bytes(stage_states_, sizeof stage_states_);
    add_key_bytes(sampler_states_, sizeof sampler_states_);
    add_key_bytes(&world_, sizeof world_);
    add_key_bytes(&view_, sizeof view_);
    add_key_bytes(&projection_, sizeof projection_);
    add_key_bytes(texture_transforms_, sizeof texture_transforms_);
    add_key_bytes(&viewport_, sizeof viewport_);
    add_key_bytes(&scissor_, sizeof scissor_);
    uint64_t palette[2] = {core_->current_palette, 0};
    const auto found = core_->palettes.find(core_->current_palette);
    if (found != core_->palettes.end())
        palette[1] = found->second.stamp;
    add_key_bytes(palette, sizeof palette);
    for (TextureImpl* texture : textures_) {
        const uint64_t levels = texture ? texture->level_count() : 0;
        add_key_bytes(&levels, sizeof levels);
        for (UINT i = 0; i < levels; ++i) {
            const Level& level = texture->level(i);
            const uint64_t stamp[2] = {level.id, level.version};
            add_key_bytes(stamp, sizeof stamp);
        }
    }
    add_key_bytes(vertices, vertex_bytes);
    return key;
}

int DeviceImpl::key_clear(const std::vector<RECT>& rects, uint32_t value)
{
    const int key = begin_key();
    const uint32_t head[2] = {0xC1EA7u, value};
    add_key_bytes(head, sizeof head);
    for (const RECT& r : rects) {
        add_key_bytes(&r, sizeof r);
        note_overwritten(int(r.left), int(r.right), int(r.top), int(r.bottom));
        CallKey& k = calls_[size_t(key)];
        k.top = std::min<int>(k.top, int(r.top));
        k.bottom = std::max<int>(k.bottom, int(r.bottom));
        k.left = std::min<int>(k.left, int(r.left));
        k.right = std::max<int>(k.right, int(r.right));
    }
    return key;
}

DeviceImpl::RecordedCall* DeviceImpl::record_call(const RasterState& st)
{
    RecordedCall& call = pending_.emplace_back(st);
    call.first = primitives_.size();
    // The texels the state points at stay as they are until the call runs:
    // a lock runs it first, and these references keep them alive.
    for (TextureImpl* texture : textures_) {
        if (texture) {
            texture->AddRef();
            held_.push_back(texture);
        }
    }
    return &call;
}

void DeviceImpl::emit(const RasterState& st, const RasterVertex* const* corners, int n, int key,
                      RecordedCall* call)
{
    if (key >= 0) {
        // The rows a primitive may touch, with a row to spare either side.
        CallKey& k = calls_[size_t(key)];
        float low = corners[0]->y, high = corners[0]->y;
        bool finite = true;
        for (int i = 0; i < n; ++i) {
            finite = finite && std::isfinite(corners[i]->y);
            low = std::min(low, corners[i]->y);
            high = std::max(high, corners[i]->y);
        }
        int top = st.clip_top, bottom = st.clip_bottom;
        if (finite && std::fabs(low) < 1e6f && std::fabs(high) < 1e6f) {
            top = std::max(top, int(std::floor(low)) - 1);
            bottom = std::min(bottom, int(std::ceil(high)) + 2);
        }
        // And its columns, with a column to spare either side.
        int first_column = st.clip_left, end_column = st.clip_right;
        {
            float xl = corners[0]->x, xh = corners[0]->x;
            bool finite_x = true;
            for (int i = 0; i < n; ++i) {
                finite_x = finite_x && std::isfinite(corners[i]->x);
                xl = std::min(xl, corners[i]->x);
                xh = std::max(xh, corners[i]->x);
            }
            if (finite_x && std::fabs(xl) < 1e6f && std::fabs(xh) < 1e6f) {
                first_column = std::max(first_column, int(std::floor(xl)) - 1);
                end_column = std::min(end_column, int(std::ceil(xh)) + 2);
            }
        }
        if (top < bottom && first_column < end_column) {
            k.top = std::min(k.top, top);
            k.bottom = std::max(k.bottom, bottom);
            k.left = std::min(k.left, first_column);
            k.right = std::max(k.right, end_column);
            if (call) {
                call->top = std::min(call->top, top);
                call->bottom = std::max(call->bottom, bottom);
                call->left = std::min(call->left, first_column);
                call->right = std::max(call->right, end_column);
            }
        }
        // Which pixels surely take the primitive's value whatever they held,
        // row by row as the rasteriser fills them; the other primitives may
        // blend with what their pixels held. Once every row is replaced
        // whole, neither changes anything.
        const bool settled = all_rows_replaced();
        if (rows_noted_) {
            // Noted for the whole call (draw() says when).
        } else if (replaces_own_pixels(st, corners, n)) {
            if (!settled)
                note_replaced_rows(st, corners, n);
        } else if (top < bottom) {
            float xl = corners[0]->x, xh = corners[0]->x;
            for (int i = 0; i < n; ++i) {
                xl = std::min(xl, corners[i]->x);
                xh = std::max(xh, corners[i]->x);
            }
            int left = -1, right = INT_MAX;
            if (std::isfinite(xl) && std::isfinite(xh) && std::fabs(xl) < 1e6f && std::fabs(xh) < 1e6f) {
                left = std::max(st.clip_left, int(std::floor(xl)) - 1);
                right = std::min(st.clip_right, int(std::ceil(xh)) + 2);
            }
            if (!settled || left < 0)
                note_blended(left, right, top, bottom);
        }
    }
    if (call) {
        RecordedPrimitive& p = primitives_.emplace_back();
        p.count = n;
        for (int i = 0; i < n; ++i)
            p.v[i] = *corners[i];
        ++call->count;
        return;
    }
    if (n == 2)
        draw_line(st, *corners[0], *corners[1]);
    else if (n == 3)
        draw_triangle(st, *corners[0], *corners[1], *corners[2]);
    else
        draw_polygon(st, corners, n);
}

bool DeviceImpl::replaces_own_pixels(const RasterState& st, const RasterVertex* const* corners, int n) const
{
    // A polygon of one opaque colour over an opaque texture, drawn with a
    // state that replaces.
    bool replaced = n >= 3 && call_replaces_ && !st.wireframe;
    for (int i = 0; i < n && replaced; ++i)
        replaced = std::isfinite(corners[i]->y) &&
                   std::equal(corners[0]->color, corners[0]->color + 4, corners[i]->color) &&
                   corners[i]->rhw == corners[0]->rhw;
    // The texture's alpha alone, or times a diffuse alpha of 255.
    return replaced && ((st.fast_select_mask & 0xFF000000u) || corners[0]->color[3] == 255.0f);
}

void DeviceImpl::note_replaced_rows(const RasterState& st, const RasterVertex* const* corners, int n)
{
    PolygonRows rows;
    if (!rows.place(st, corners, n) || !rows.bound(st))
        return;
    start_rows();
    for (int y = rows.y_first; y <= rows.y_last; ++y) {
        int xl = 0, xr = -1;
        if (rows.row(y, xl, xr) && y >= 0 && y < int(covered_.size()))
            note_row_overwritten(y, xl, xr + 1);
    }
}

void DeviceImpl::clear_rows(const std::vector<RECT>& rects, uint32_t value, int top, int bottom, int left,
                            int right)
{
    Level& target = frame_level();
    for (const RECT& r : rects) {
        const int y0 = std::max<int>(int(r.top), top), y1 = std::min<int>(int(r.bottom), bottom);
        const int x0 = std::max<int>(int(r.left), left), x1 = std::min<int>(int(r.right), right);
        if (x0 >= x1)
            continue;
        for (int y = y0; y < y1; ++y)
            std::fill(target.row32(UINT(y)) + x0, target.row32(UINT(y)) + x1, value);
    }
}

void DeviceImpl::run_call(RecordedCall& call, int top, int bottom, int left, int right)
{
    if (call.clear) {
        clear_rows(call.clear_rects, call.clear_value, top, bottom, left, right);
        return;
    }
    // Nothing of the call lies in the band.
    if (top >= call.bottom || bottom <= call.top || left >= call.right || right <= call.left)
        return;
    // The call's own state, narrowed to the band for the while (the state
    // is large, and most bands are a few rows).
    RasterState& st = call.state;
    const int clip_top = st.clip_top, clip_bottom = st.clip_bottom;
    const int window_left = st.window_left, window_right = st.window_right;
    st.clip_top = std::max(clip_top, top);
    st.clip_bottom = std::min(clip_bottom, bottom);
    st.window_left = left;
    st.window_right = right;
    if (st.clip_top < st.clip_bottom) {
        for (size_t i = call.first; i < call.first + call.count; ++i) {
            const RecordedPrimitive& p = primitives_[i];
            if (p.count == 2) {
                draw_line(st, p.v[0], p.v[1]);
            } else if (p.count == 3) {
                draw_triangle(st, p.v[0], p.v[1], p.v[2]);
            } else {
                const RasterVertex* corners[4] = {&p.v[0], &p.v[1], &p.v[2], &p.v[3]};
                draw_polygon(st, corners, p.count);
            }
        }
    }
    st.clip_top = clip_top;
    st.clip_bottom = clip_bottom;
    st.window_left = window_left;
    st.window_right = window_right;
}

void DeviceImpl::run_pending_whole()
{
    for (RecordedCall& call : pending_)
        run_call(call, INT_MIN, INT_MAX);
    pending_.clear();
    primitives_.clear();
    for (TextureImpl* texture : held_)
        texture->Release();
    held_.clear();
}

void DeviceImpl::draw_at_once(bool target_changed)
{
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    // Later calls need not wait once nothing is held back: their keys and
    // references are made as they come.
    if (!pending_.empty()) {
        run_pending_whole();
        at_once_ = true;
    }
    if (target_changed) {
        frame_broken_ = true;
        previous_valid_ = false;
    }
}

void DeviceImpl::before_write(const Level& level)
{
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    if (&level == &frame_level()) {
        draw_at_once(true);
    } else if (frame_level_ && back_buffer_ && &level == &back_buffer_->level()) {
        // Nothing held back samples the back buffer, which is no texture.
        back_whole_ = true;
        back_picture_stale_ = true;
        back_fills_.clear();
    } else {
        draw_at_once(false);
    }
}

void DeviceImpl::follow_copied_picture(SurfaceImpl* picture)
{
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    draw_at_once(true);
    frame_level_ = picture->level_ptr();
    keys_.clear();
    calls_.clear();
    previous_keys_.clear();
    previous_calls_.clear();
    covered_.clear();
    islands_.clear();
    dirty_.clear();
    covered_at_.clear();
    rows_replaced_ = 0;
    drop_kept_rows();
    at_once_ = false;
    // The picture was drawn at once this frame: the next one is drawn whole.
    frame_broken_ = true;
    previous_valid_ = false;
    back_rows_.assign(back_buffer_->level().height, 0);
    back_whole_ = true;
    back_fills_.clear();
}

void DeviceImpl::back_rows_written(int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, int(back_rows_.size()));
    for (int y = top; y < bottom; ++y)
        back_rows_[size_t(y)] = 1;
}

void DeviceImpl::before_level_lock(const Level& level, bool read_only)
{
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    // A lock of the back buffer reads what the calls held back draw, or may
    // write it behind the keys' back.
    if (back_buffer_ && &frame_level() == &level) {
        draw_at_once(!read_only);
        return;
    }
    if (back_buffer_ && &back_buffer_->level() == &level) {
        if (!read_only) {
            back_whole_ = true;
            back_picture_stale_ = true;
        }
        back_fills_.clear();
        return;
    }
    // A call held back samples its textures' texels when it runs: a write
    // to one of them runs it first. Other levels (a picture uploaded for a
    // later call) leave the frame held back.
    if (read_only)
        return;
    for (TextureImpl* texture : held_)
        for (UINT i = 0; i < texture->level_count(); ++i)
            if (&texture->level(i) == &level) {
                draw_at_once(false);
                return;
            }
}

void DeviceImpl::start_rows()
{
    const size_t height = frame_level().height;
    if (covered_.size() != height) {
        covered_.assign(height, 0);
        islands_.assign(height, RowRun{});
        dirty_.assign(height, 0);
        covered_at_.assign(height, INT_MAX);
        rows_replaced_ = 0;
    }
}

void DeviceImpl::note_overwritten(int left, int right, int top, int bottom)
{
    start_rows();
    top = std::max(top, 0);
    bottom = std::min(bottom, int(covered_.size()));
    for (int y = top; y < bottom; ++y)
        note_row_overwritten(y, left, right);
}

void DeviceImpl::note_row_overwritten(int y, int left, int right)
{
    if (left >= right)
        return;
    int& covered = covered_[size_t(y)];
    RowRun& island = islands_[size_t(y)];
    if (left <= covered) {
        covered = std::max(covered, right);
        if (island.left < island.right && island.left <= covered) {
            covered = std::max(covered, island.right);
            island = {};
        }
        int& at = covered_at_[size_t(y)];
        if (at == INT_MAX && covered >= int(frame_level().width)) {
            at = int(calls_.size()) - 1;
            ++rows_replaced_;
        }
        return;
    }
    // Replaced apart from the run from the left edge (the right one of two
    // triangles, a clear inside a scissor): one such run a row is kept
    // until the run from the left edge reaches it.
    if (island.left >= island.right)
        island = {left, right};
    else if (left <= island.right && right >= island.left)
        island = {std::min(island.left, left), std::max(island.right, right)};
    else if (right - left > island.right - island.left)
        island = {left, right};
}

void DeviceImpl::note_blended(int left, int right, int top, int bottom)
{
    start_rows();
    top = std::max(top, 0);
    bottom = std::min(bottom, int(covered_.size()));
    for (int y = top; y < bottom; ++y)
        if (left < 0 || right > covered_[size_t(y)])
            dirty_[size_t(y)] = 1;
}

bool DeviceImpl::texture_opaque()
{
    TextureImpl* texture = textures_[0];
    if (!texture)
        return false;
    for (UINT i = 0; i < texture->level_count(); ++i) {
        const Level& level = texture->level(i);
        if (level.format == D3DFMT_X8R8G8B8)
            continue;
        if (level.format != D3DFMT_A8R8G8B8)
            return false;
        auto& known = opaque_levels_[level.id];
        if (known.first != level.version) {
            bool opaque = true;
            for (UINT y = 0; y < level.height && opaque; ++y) {
                const uint8_t* row = level.bytes.data() + size_t(y) * level.pitch;
                for (UINT x = 0; x < level.width; ++x)
                    opaque = opaque && row[size_t(x) * 4 + 3] == 255;
            }
            known = {level.version, opaque};
        }
        if (!known.second)
            return false;
    }
    return true;
}

bool DeviceImpl::replaces_pixels(const RasterState& st) const
{
    // The specialised loops with a blending whose result is the source
    // alone where the source's alpha is 255, and an alpha test it passes.
    if (!st.fast_plain || st.per_triangle_sampling || st.fast_alpha_ref >= 255)
        return false;
    switch (st.fast_blend) {
    case kOpaque:
    case kSrcAlpha:
    case kPremultiplied:
    case kSrcAlphaMaxAlpha:
    case kPremultipliedMaxAlpha:
        return true;
    default:
        return false;
    }
}

void DeviceImpl::drop_kept_rows()
{
    std::fill(kept_at_.begin(), kept_at_.end(), 0);
    std::fill(low_change_.begin(), low_change_.end(), INT_MAX);
    std::fill(next_at_.begin(), next_at_.end(), 0);
    std::fill(next_change_.begin(), next_change_.end(), INT_MAX);
}

namespace {

// What happens to a row before a call, in this order: it starts from its
// second copy, or from its first, then the first or the second copy is made.
enum RowEventKind
{
    kRestoreNext,
    kRestoreKept,
    kKeepKept,
    kKeepNext,
    kRowEventKinds
};

} // namespace

void DeviceImpl::draw_changed_rows(const RowChanges& changes, bool keeping)
{
    Level& target = frame_level();
    const int height = int(target.height);
    const int width = int(target.width);
    const int n = int(pending_.size());
    const size_t row_bytes = size_t(target.width) * target.bpp;
    if (kept_level_ != target.id || kept_at_.size() != size_t(height)) {
        kept_level_ = target.id;
        kept_at_.assign(size_t(height), 0);
        low_change_.assign(size_t(height), INT_MAX);
        low_seen_.assign(size_t(height), 0);
        kept_ = {};
        next_at_.assign(size_t(height), 0);
        next_change_.assign(size_t(height), INT_MAX);
        next_seen_.assign(size_t(height), 0);
        next_kept_ = {};
    }
    if (!keeping)
        drop_kept_rows();
    ++kept_frames_;
    plan_.assign(size_t(height), RowPlan{});
    // Columns [first, second) of a row, or all of them as {INT_MIN, INT_MAX}.
    const auto within = [&](std::pair<int, int> c) -> std::pair<int, int> {
        const int left = std::max(c.first, 0), right = std::min(c.second, width);
        if (left <= 0 && right >= width)
            return {INT_MIN, INT_MAX};
        return {left, std::max(left, right)};
    };
    int resumed = 0, narrowed = 0, split = 0;
    bool keeps = false, keeps_next = false;
    for (int y = 0; y < height; ++y) {
        const int first = changes.first[size_t(y)];
        if (first == INT_MAX)
            continue; // no call drawn there changed: its copies stand as well
        RowPlan& row = plan_[size_t(y)];
        row.from = 0;
        int& at = kept_at_[size_t(y)];
        int& next_at = next_at_[size_t(y)];
        int& low = low_change_[size_t(y)];
        int& next_low = next_change_[size_t(y)];
        if (!keeping || first < 0) {
            at = next_at = 0;
            low = next_low = INT_MAX;
            continue;
        }
        // A copy is made and used only where the calls before it replaced
        // every pixel of the row: what they drew then depends on nothing
        // the frame found there. The row starts from the later copy of the
        // two that stand before its first changing call.
        const int covered = covered_at_[size_t(y)];
        const bool kept_stands = at > 0 && at <= first && covered < at;
        const bool next_stands = next_at > 0 && next_at <= first && covered < next_at;
        if (next_stands && (!kept_stands || next_at >= at)) {
            row.from = std::min(next_at, n);
            row.from_next = true;
            ++resumed;
        } else if (kept_stands) {
            row.from = std::min(at, n);
            ++resumed;
        }
        // Kept again before the first call that changed there in the last
        // half second or so of frames: where calls change by turns (a passer-by
        // every frame, the rain over it now and then, a sign's animation
        // once in a while), every frame starts from the copy, and a call
        // that no longer changes there gives its place up after a while.
        uint64_t& seen = low_seen_[size_t(y)];
        if (first <= low || kept_frames_ - seen > kLowChangeFrames) {
            low = first;
            seen = kept_frames_;
        }
        // The second copy follows, as the first does, the first call after
        // that one that changed there: the rain over a passer-by's rows.
        const int next = first > low ? first : changes.next[size_t(y)];
        uint64_t& next_seen = next_seen_[size_t(y)];
        if (next != INT_MAX && next > low && (next <= next_low || kept_frames_ - next_seen > kLowChangeFrames)) {
            next_low = next;
            next_seen = kept_frames_;
        }
        if (next_low <= low)
            next_low = INT_MAX;
        const int again = std::min(low, n);
        if (again > row.from && covered < again) {
            row.keep = again;
            at = again;
            keeps = true;
        } else if (!kept_stands) {
            at = 0;
        }
        // The columns drawn: only those the calls that differ there may
        // touch, where the row keeps no new first copy (a copy holds the
        // whole row as it stood before a call); all of them elsewhere.
        const std::pair<int, int> changed = within(changes.columns[size_t(y)]);
        if (row.keep < 0 && !row.from_next && next_at > first && next_at <= changes.next[size_t(y)] &&
            next_at < n && covered < next_at) {
            // The second copy stands but in the columns of the first call
            // that changed, the only one below it: those columns are drawn
            // up to it and its copy made again there, then the row goes on
            // from the second copy in the columns of every changing call.
            row.upper = next_at;
            row.keep_next = next_at;
            row.early = within(changes.first_columns[size_t(y)]);
            row.late = changed;
            keeps_next = true;
            if (row.early != row.late)
                ++split;
            else if (row.early.first != INT_MIN)
                ++narrowed;
            continue;
        }
        if (row.keep < 0 && changed.first != INT_MIN) {
            row.early = row.late = changed;
            ++narrowed;
        } else {
            const int made = std::min(next_low, n);
            if (made < n && made > row.from && made != row.keep && covered < made) {
                row.keep_next = made;
                next_at = made;
                keeps_next = true;
                continue;
            }
        }
        if (next_at > first)
            next_at = 0;
    }
    last_resumed_rows_ = resumed;
    last_narrowed_rows_ = narrowed;
    last_split_rows_ = split;
    // Made anew rather than resized: the zeroed allocator's memory must not
    // shrink and grow again in place.
    if (keeps && kept_.size() != row_bytes * size_t(height)) {
        kept_ = {};
        kept_.resize(row_bytes * size_t(height));
    }
    if (keeps_next && next_kept_.size() != row_bytes * size_t(height)) {
        next_kept_ = {};
        next_kept_.resize(row_bytes * size_t(height));
    }

    // What happens before each call, kind by kind: the events of call i are
    // [event_at_[i], event_at_[i + 1]) of events_, counted out by call.
    event_at_.assign(size_t(n) + 2, 0);
    band_changes_.assign(size_t(n) + 1, 0);
    const auto event_call = [&](const RowPlan& row, int kind) {
        switch (kind) {
        case kRestoreNext:
            return row.from_next || row.upper != INT_MAX ? row.from : -1;
        case kRestoreKept:
            return !row.from_next && row.from > 0 ? row.from : -1;
        case kKeepKept:
            return row.keep;
        default:
            return row.keep_next;
        }
    };
    for (const RowPlan& row : plan_) {
        if (row.from == INT_MAX)
            continue;
        band_changes_[size_t(row.from)] = 1;
        if (row.upper < n)
            band_changes_[size_t(row.upper)] = 1;
        for (int kind = 0; kind < kRowEventKinds; ++kind) {
            const int call = event_call(row, kind);
            if (call >= 0)
                ++event_at_[size_t(call) + 1];
        }
    }
    for (int i = 0; i <= n; ++i)
        event_at_[size_t(i) + 1] += event_at_[size_t(i)];
    events_.resize(size_t(event_at_.back()));
    {
        std::vector<int>& filled = event_fill_;
        filled.assign(event_at_.begin(), event_at_.end() - 1);
        for (int kind = 0; kind < kRowEventKinds; ++kind)
            for (int y = 0; y < height; ++y) {
                const RowPlan& row = plan_[size_t(y)];
                if (row.from == INT_MAX)
                    continue;
                const int call = event_call(row, kind);
                if (call >= 0)
                    events_[size_t(filled[size_t(call)]++)] = {y, kind};
            }
    }
    // Copies columns [left, right) (all of them for INT_MIN) of a row.
    const auto copy_row = [&](uint8_t* to, const uint8_t* from, std::pair<int, int> columns) {
        if (columns.first == INT_MIN) {
            std::memcpy(to, from, row_bytes);
        } else {
            const size_t at = size_t(columns.first) * target.bpp;
            std::memcpy(to + at, from + at, size_t(columns.second - columns.first) * target.bpp);
        }
    };
    bands_.clear();
    for (int i = 0; i <= n; ++i) {
        for (int e = event_at_[size_t(i)]; e < event_at_[size_t(i) + 1]; ++e) {
            const RowEvent& event = events_[size_t(e)];
            const RowPlan& row = plan_[size_t(event.y)];
            uint8_t* line = target.row(UINT(event.y));
            const size_t at = size_t(event.y) * row_bytes;
            switch (event.kind) {
            case kRestoreNext:
                copy_row(line, next_kept_.data() + at, row.late);
                break;
            case kRestoreKept:
                copy_row(line, kept_.data() + at, row.early);
                break;
            case kKeepKept:
                std::memcpy(kept_.data() + at, line, row_bytes);
                break;
            default:
                copy_row(next_kept_.data() + at, line, row.early);
                break;
            }
        }
        if (i == n)
            break;
        // Rows [top, bottom) drawn in the same columns.
        if (band_changes_[size_t(i)]) {
            bands_.clear();
            const auto columns = [&](int y) {
                const RowPlan& row = plan_[size_t(y)];
                return i < row.upper ? row.early : row.late;
            };
            for (int y = 0; y < height;) {
                if (plan_[size_t(y)].from > i) {
                    ++y;
                    continue;
                }
                const std::pair<int, int> drawn = columns(y);
                int end = y;
                while (end < height && plan_[size_t(end)].from <= i && columns(end) == drawn)
                    ++end;
                bands_.push_back({y, end, drawn});
                y = end;
            }
        }
        for (const Band& band : bands_)
            run_call(pending_[size_t(i)], band.top, band.bottom, band.columns.first, band.columns.second);
    }
}

bool DeviceImpl::finish_frame(std::vector<RowBand>& rows)
{
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    rows.clear();
    bool whole = true;
    if (!at_once_ && !pending_.empty()) {
        const int height = int(frame_level().height);
        // Per row, the first call that differs there (INT_MAX: none; -1:
        // the row is drawn from its start and not kept), the next one, and
        // the columns the calls that differ there may touch.
        RowChanges& c = changes_;
        c.first.assign(size_t(height), INT_MAX);
        c.next.assign(size_t(height), INT_MAX);
        c.columns.assign(size_t(height), {INT_MAX, INT_MIN});
        c.first_columns.assign(size_t(height), {INT_MAX, INT_MIN});
        std::vector<int>& changed = c.first;
        int call_index = 0;
        auto mark = [&](const CallKey& k) {
            const auto widen = [&](std::pair<int, int>& columns) {
                columns.first = std::min(columns.first, k.left);
                columns.second = std::max(columns.second, k.right);
            };
            for (int y = std::max(k.top, 0); y < std::min(k.bottom, height); ++y) {
                int& first = changed[size_t(y)];
                if (first == INT_MAX || first == call_index) {
                    first = call_index;
                    widen(c.first_columns[size_t(y)]);
                } else if (c.next[size_t(y)] == INT_MAX) {
                    c.next[size_t(y)] = call_index;
                }
                widen(c.columns[size_t(y)]);
            }
        };
        // Rows where a pixel blended with what the back buffer held before
        // this frame replaced it come out differently each time.
        start_rows();
        for (int y = 0; y < height; ++y)
            if (dirty_[size_t(y)])
                changed[size_t(y)] = -1;
        if (!previous_valid_) {
            std::fill(changed.begin(), changed.end(), -1);
        } else {
            // Calls are matched by their place in the frame: a row no
            // unmatched call touches sees the same calls in the same order.
            const size_t n = std::max(calls_.size(), previous_calls_.size());
            for (size_t i = 0; i < n; ++i) {
                const CallKey* now = i < calls_.size() ? &calls_[i] : nullptr;
                const CallKey* before = i < previous_calls_.size() ? &previous_calls_[i] : nullptr;
                if (now && before && now->size == before->size &&
                    std::memcmp(keys_.data() + now->offset, previous_keys_.data() + before->offset,
                                now->size) == 0)
                    continue;
                call_index = int(i);
                if (now)
                    mark(*now);
                if (before)
                    mark(*before);
            }
        }
        for (int y = 0; y < height;) {
            if (changed[size_t(y)] == INT_MAX) {
                ++y;
                continue;
            }
            int end = y;
            while (end < height && changed[size_t(end)] != INT_MAX)
                ++end;
            rows.emplace_back(y, end);
            y = end;
        }
        whole = rows.size() == 1 && rows[0].first == 0 && rows[0].second == height;
        // The copies kept follow the calls by their place in the frame.
        draw_changed_rows(changes_, previous_valid_ && calls_.size() == pending_.size());
        pending_.clear();
        primitives_.clear();
        for (TextureImpl* texture : held_)
            texture->Release();
        held_.clear();
    } else {
        run_pending_whole();
        drop_kept_rows();
        last_resumed_rows_ = 0;
        last_narrowed_rows_ = 0;
        last_split_rows_ = 0;
    }
    std::fill(covered_.begin(), covered_.end(), 0);
    std::fill(covered_at_.begin(), covered_at_.end(), INT_MAX);
    rows_replaced_ = 0;
    std::fill(islands_.begin(), islands_.end(), RowRun{});
    std::fill(dirty_.begin(), dirty_.end(), 0);
    previous_keys_.swap(keys_);
    previous_calls_.swap(calls_);
    keys_.clear();
    calls_.clear();
    previous_valid_ = !frame_broken_;
    at_once_ = false;
    frame_broken_ = false;
    return !whole;
}

} // namespace platform::d3d9
