#pragma once
// The process-wide limits on texture pieces, set when the Direct3D device is
// created, and the small device helpers that the Direct3D drawing shares:
// the piece-size rule, the stage-0 filter switch and a render-state restorer.
// Main thread only.

#include "d3d9.h"

namespace orvel::g::d3d {
class Device;
}

namespace Kiln {

// Pixel format codes of texture pieces.
enum PixelFormat
{
    PixelFormat_None = 0,
    PixelFormat_A8R8G8B8 = 1,
    PixelFormat_A4R4G4B4 = 2,
    PixelFormat_R5G6B5 = 4,
    PixelFormat_Palette8 = 8,
};

struct TextureLimits
{
    int mMinWidth = 64;
    int mMinHeight = 64;
    int mMaxWidth = 64;
    int mMaxHeight = 64;
    int mMaxAspectRatio = 1;
    bool mPowerOfTwo = true;
    int mSupportedFormats = PixelFormat_A8R8G8B8 | PixelFormat_A4R4G4B4 | PixelFormat_R5G6B5;
    bool mLinearFilter = false;
};

// The one instance.
TextureLimits& GetTextureLimits();

// The limits of a new device: its maximum sizes (at most 2048; all 64 when
// it reports none), its aspect ratio (65536 when it reports 0), whether it
// wants powers of two; the 32- and 16-bit formats; point filtering.
void SetTextureLimitsFromCaps(const D3DCAPS9& caps);

// The size of a texture piece for an image part of width x height under the
// limits: image flag 2 forces 64 x 64; with powers of two an inner piece
// takes the table size that wastes at most 64 pixels where it can, an edge
// piece (or image flag 1) the next power of two; then the minimum, the
// maximum and the aspect ratio apply.
void ChooseTextureSize(int& width, int& height, bool edge, bool powerOfTwo, int imageFlags);

// Switches stage 0 between linear and point filtering when the wanted mode
// differs from the one recorded in the limits.
void SetLinearFilter(bool linear, orvel::g::d3d::Device& device);

// Sets a render state back to the value it had when the scope began, on
// every way out of the scope.
class RenderStateRestorer
{
public:
    RenderStateRestorer(orvel::g::d3d::Device& device, D3DRENDERSTATETYPE state);
    ~RenderStateRestorer();
    RenderStateRestorer(const RenderStateRestorer&) = delete;
    RenderStateRestorer& operator=(const RenderStateRestorer&) = delete;

private:
    orvel::g::d3d::Device& mDevice;
    D3DRENDERSTATETYPE mState;
    DWORD mValue;
};

} // namespace Kiln
