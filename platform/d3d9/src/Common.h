#pragma once
// Shared internals of the software device: pixel storage, the state that a
// device shares with its resources, and the reference-counting base.

#include "d3d9.h"
#include "win/zeroed_memory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::d3d9 {

bool is_color_format(D3DFORMAT format);
bool is_depth_format(D3DFORMAT format);
bool is_render_target_format(D3DFORMAT format);
// Bytes per pixel of the formats the device stores; 0 for the others.
UINT bytes_per_pixel(D3DFORMAT format);

struct DeviceCore;

// A number no other level of this process has had, so that a level freed
// and another made at its address are told apart.
uint64_t new_level_id();

// One picture: a surface, a texture level, a back buffer or a depth buffer.
// Colour pixels are stored in their Direct3D layout; depth as floats.
struct Level
{
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT bpp = 0;
    UINT pitch = 0;
    // Zeroed pages of their own where large (win/zeroed_memory.h): a fresh
    // full-screen target is neither cleared twice nor faulted in by small pages.
    std::vector<uint8_t, platform::ZeroedAllocator<uint8_t>> bytes;
    std::vector<float, platform::ZeroedAllocator<float>> depth;
    // Raised whenever the pixels change, so that cached conversions notice.
    uint64_t version = 1;
    const uint64_t id = new_level_id();
    bool locked = false;
    bool lock_read_only = false;

    // What the samplers read: 0xAARRGGBB words, converted lazily for formats
    // other than A8R8G8B8.
    std::vector<uint32_t, platform::ZeroedAllocator<uint32_t>> argb;
    uint64_t argb_version = 0;
    uint64_t argb_palette = 0;
    // Whether every word sample_words gives is one and the same (a picture
    // of one colour), and that word; worked out once per version.
    uint64_t uniform_version = 0;
    uint64_t uniform_palette = 0;
    bool uniform = false;
    uint32_t uniform_word = 0;
    // Per row, a bit for each eight columns: set where one of them has an
    // alpha above 0. Worked out once per version; empty when no eight
    // columns of a row are clear.
    std::vector<uint64_t> shown_blocks;
    uint64_t shown_version = 0;
    uint64_t shown_palette = 0;
    // A number no other texels have had, new with each version (and palette).
    uint64_t stamp = 0;
    uint64_t stamp_version = 0;
    uint64_t stamp_palette = 0;

    Level(UINT w, UINT h, D3DFORMAT f);
    uint8_t* row(UINT y) { return bytes.data() + size_t(y) * pitch; }
    uint32_t* row32(UINT y) { return reinterpret_cast<uint32_t*>(row(y)); }
    void touch() { ++version; }
    // ARGB words of the whole level, pitch = width. P8 uses the palette given.
    const uint32_t* sample_words(const uint32_t* palette, uint64_t palette_stamp);
    // Whether the words sample_words gave (`words`) are all `word`.
    bool one_word(const uint32_t* words, uint64_t palette_stamp, uint32_t& word);
    // shown_blocks for the words sample_words gave, with the number of
    // 64-bit words a row of them takes; null when no block is clear.
    const uint64_t* shown(const uint32_t* words, uint64_t palette_stamp, int& row_words);
    // stamp for the words sample_words gives with the palette of this stamp.
    uint64_t texels_stamp(uint64_t palette_stamp);
    // Reads one pixel as 0xAARRGGBB (X formats give alpha 255).
    uint32_t read_argb(UINT x, UINT y) const;
    void write_argb(UINT x, UINT y, uint32_t argb);
};

// What a device shares with its resources, which may outlive the COM device.
struct DeviceCore
{
    IDirect3DDevice9* device = nullptr; // cleared when the device goes away
    bool lost = false;
    bool resettable = false;
    std::atomic<int> default_pool_resources{0};
    struct Palette
    {
        std::array<uint32_t, 256> argb{};
        uint64_t stamp = 0;
    };
    std::map<UINT, Palette> palettes;
    UINT current_palette = 0xFFFF;
    uint64_t next_stamp = 1;
    // Called before a level of this device is locked: the device runs the
    // draws it holds back first (Device_frame.cpp).
    std::function<void(const Level&, bool read_only)> before_lock;
};

// COM reference counting for the objects of this library.
template <class Interface> class RefCounted : public Interface
{
public:
    virtual ~RefCounted() = default;
    ULONG WINAPI AddRef() override { return ++refs_; }
    ULONG WINAPI Release() override
    {
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> refs_{1};
};

bool same_iid(REFIID a, REFIID b);

} // namespace platform::d3d9
