/*
 * Sizes the texture pieces that images are cut into and switches stage 0's filter. One static
 * record carries the limits: SetTextureLimitsFromCaps fills it from the device's capabilities,
 * then ChooseTextureSize and SetLinearFilter read it. It has to be filled first, since until then
 * both the smallest and largest side are 64 and each piece comes out 64 x 64.
 */
#include "kiln/renderer/TextureLimits.h"

#include "d3d/Device.h"

#include <algorithm>
#include <array>

namespace Kiln {

namespace {

constexpr int table_size = 2048;

int next_power_of_two(int n)
{
    int c = 1;
    while (c < n)
        c <<= 1;
    return c;
}

bool is_power_of_two(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// For each size, a power of two that holds it with at most 64 pixels of
// padding, else the largest power of two that leaves a remainder of under
// 64 pixels (or a power of two) for the next piece.
const std::array<int, table_size>& size_table()
{
    static const std::array<int, table_size> table = [] {
        std::array<int, table_size> t{};
        for (int i = 0; i < table_size; ++i) {
            int c = next_power_of_two(i);
            if (c - i <= 64) {
                t[size_t(i)] = c;
                continue;
            }
            // Here the next power of two wastes too much, so smaller ones are tried. 300 takes
            // 256, which leaves 44; 600 leaves 88 at 512, 256 and 128 and ends at 64, which leaves
            // 24. The loop stops at 64 at the latest, because a remainder there is under 64.
            int d = c / 2;
            while (i % d >= 64 && !is_power_of_two(i % d))
                d /= 2;
            t[size_t(i)] = d;
        }
        return t;
    }();
    return table;
}

int fit_side(int side, int maximum, bool exact_power)
{
    // This must come before the table lookup: maxima are at most 2048, so a side that gets past it
    // stays inside the 2048 entries.
    if (side >= maximum)
        return maximum;
    if (exact_power)
        return side <= 1 ? 1 : next_power_of_two(side);
    return size_table()[size_t(side < 0 ? 0 : side)];
}

} // namespace

TextureLimits& GetTextureLimits()
{
    static TextureLimits limits;
    return limits;
}

void SetTextureLimitsFromCaps(const D3DCAPS9& caps)
{
    TextureLimits& limits = GetTextureLimits();
    if (caps.MaxTextureWidth == 0) {
        limits.mMinWidth = limits.mMinHeight = limits.mMaxWidth = limits.mMaxHeight = 64;
        limits.mMaxAspectRatio = 1;
    } else {
        limits.mMinWidth = limits.mMinHeight = 2;
        limits.mMaxWidth = int(std::min<DWORD>(caps.MaxTextureWidth, 2048));
        limits.mMaxHeight = int(std::min<DWORD>(caps.MaxTextureHeight, 2048));
        limits.mMaxAspectRatio = caps.MaxTextureAspectRatio ? int(caps.MaxTextureAspectRatio) : 65536;
    }
    // A device that takes other sizes only under conditions counts as wanting powers of two as
    // well.
    limits.mPowerOfTwo =
        (caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) != 0;
    // Palettised textures are not offered.
    limits.mSupportedFormats = PixelFormat_A8R8G8B8 | PixelFormat_A4R4G4B4 | PixelFormat_R5G6B5;
    limits.mLinearFilter = false;
}

void ChooseTextureSize(int& width, int& height, bool edge, bool powerOfTwo, int imageFlags)
{
    if (imageFlags & 2) {
        width = height = 64;
        return;
    }
    const TextureLimits& limits = GetTextureLimits();
    if (powerOfTwo) {
        bool exact = edge || (imageFlags & 1);
        width = fit_side(width, limits.mMaxWidth, exact);
        height = fit_side(height, limits.mMaxHeight, exact);
    }
    width = std::clamp(width, limits.mMinWidth, limits.mMaxWidth);
    height = std::clamp(height, limits.mMinHeight, limits.mMaxHeight);
    // The ratio is held in 64 bits so that a large one times a side cannot overflow.
    const long long r = limits.mMaxAspectRatio > 0 ? limits.mMaxAspectRatio : 1;
    if (height < width) {
        // Doubling keeps a power of two a power of two. With a ratio of 8, 1024 x 64 becomes 1024
        // x 128, where 8 * 128 just reaches 1024.
        while (r * height < width)
            height *= 2;
    } else if (width < height) {
        while (r * width < height)
            width *= 2;
    }
}

void SetLinearFilter(bool linear, orvel::g::d3d::Device& device)
{
    TextureLimits& limits = GetTextureLimits();
    if (limits.mLinearFilter == linear)
        return;
    DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device.set_sampler_state(0, D3DSAMP_MINFILTER, filter);
    device.set_sampler_state(0, D3DSAMP_MAGFILTER, filter);
    device.set_sampler_state(0, D3DSAMP_MIPFILTER, filter);
    // Recorded last: if a device call throws, the old mode stays on record and the next request
    // tries again.
    limits.mLinearFilter = linear;
}

RenderStateRestorer::RenderStateRestorer(orvel::g::d3d::Device& device, D3DRENDERSTATETYPE state)
    : mDevice(device), mState(state), mValue(device.render_state(state))
{
}

RenderStateRestorer::~RenderStateRestorer()
{
    if (mDevice.render_state(mState) != mValue) {
        try {
            mDevice.set_render_state(mState, mValue);
        } catch (...) {
            // A device failure while unwinding is reported by the next call.
        }
    }
}

} // namespace Kiln
