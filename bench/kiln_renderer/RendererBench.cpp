// The Direct3D path on the software device: uploading a 1024 x 768 memory
// image into its texture pieces in each texture format next to a memcpy of
// its pixels, and a frame of 2,000 sprite quads batched into one vertex
// range next to the same quads drawn one DrawPrimitiveUP each.

#include "BenchCommon.h"

#include "d3d/BatchRenderer.h"
#include "d3d/Device.h"
#include "d3d/d3d.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DTextureData.h"
#include "kiln/renderer/TextureLimits.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768, kQuads = 2000, kSpriteSize = 32;

// Times one memcpy of the pixels as the common reference, then the upload in each of three
// formats. The image is 1024 x 768 at 4 bytes a pixel, about 3 MB a round.
void BenchUpload(orvel::g::d3d::Device& device)
{
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // Alpha is full everywhere and the multiplication scatters the colours, so neighbouring pixels
    // differ: pixel 0 is 0xFF000000 and pixel 1 is 0xFF9E3779.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::vector<uint32_t> copy(pixels.size());
    const double reference = bench::best_seconds([&] {
        std::memcpy(copy.data(), pixels.data(), pixels.size() * 4);
        bench::keep(copy[0]);
    });
    // Texture flags and alpha setting that are applied to the image for one named format.
    struct Format
    {
        const char* name;
        uint32_t flags;
        bool alpha;
    } formats[] = {{"a8r8g8b8", 8, true}, {"a4r4g4b4", 4, true}, {"r5g6b5", 0, false}};
    for (const Format& f : formats) {
        Kiln::MemoryImage image;
        image.SetBits(pixels.data(), kWidth, kHeight, false);
        image.mTextureFlags = f.flags;
        image.SetAlphaFlags(false, f.alpha);
        Kiln::D3DTextureData data;
        // The first call, with its one-time work, stays outside the timing.
        data.create_direct3d_textures(image, device);
        const double ours = bench::best_seconds([&] {
            // Announces new pixels in each round; the bits themselves stay the same, and an
            // unchanged image would give the upload no reason to run again.
            image.MarkBitsChanged();
            data.create_direct3d_textures(image, device);
        });
        bench::report(std::string("texture_upload_1024x768_") + f.name, ours, reference);
    }
}

void BenchSprites(orvel::g::d3d::Device& device)
{
    IDirect3DTexture9* texture =
        device.create_direct3d_texture(kSpriteSize, kSpriteSize, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED);
    // Six vertices a quad, two separate triangles without an index buffer: 12,000 vertices in all.
    std::vector<_D3DTLVERTEX> quads(size_t(kQuads) * 6);
    for (int i = 0; i < kQuads; ++i) {
        // Positions stay below 288 and 168, so a 32 pixel quad ends within the 320 x 200 screen.
        const float x = float((i * 37) % 288), y = float((i * 53) % 168);
        const float corners[6][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1},
                                     {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
        for (int k = 0; k < 6; ++k) {
            _D3DTLVERTEX& v = quads[size_t(i * 6 + k)];
            // Direct3D 9 puts pixel centres on whole coordinates, so the half pixel shift lines
            // texels up with pixels.
            v.x = x + corners[k][0] * kSpriteSize - 0.5f;
            v.y = y + corners[k][1] * kSpriteSize - 0.5f;
            v.tu = corners[k][2];
            v.tv = corners[k][3];
            v.diffuse = 0xFFFFFFFF;
        }
    }
    // Texture and scene are set up once for both measurements, leaving the manner of drawing as
    // the difference.
    device.set_texture(0, texture);
    device.begin_scene();
    const double ours = bench::best_seconds([&] {
        orvel::g::d3d::BatchRenderer<_D3DTLVERTEX> batch;
        batch.set_primitive_type(D3DPT_TRIANGLELIST);
        // begin is given the number of triangles, 4,000, while add takes the number of vertices,
        // 12,000.
        batch.begin(&device, 2 * kQuads);
        batch.add(quads.data(), int(quads.size()));
        batch.end();
    });
    const double reference = bench::best_seconds([&] {
        // The vertex format is set once a round; each draw then reads 2 triangles from the 6
        // vertices at its own offset.
        device.set_fvf(orvel::g::d3d::VertexFormat<_D3DTLVERTEX>::fvf);
        for (int i = 0; i < kQuads; ++i)
            device.draw_primitive_up(D3DPT_TRIANGLELIST, 2, &quads[size_t(i * 6)], sizeof(_D3DTLVERTEX));
    });
    device.end_scene();
    // Taken off the device before the reference is dropped.
    device.set_texture(0, nullptr);
    texture->Release();
    bench::report("sprites_2000_batched_vs_one_draw_each", ours, reference);
}

} // namespace

// The inner block ends the device's life before exit() shuts the layer down.
void BenchRenderer()
{
    orvel::g::d3d::init();
    {
        orvel::g::d3d::DeviceMode mode;
        mode.full_screen = 0;
        mode.width = 320;
        mode.height = 200;
        mode.device_kind = orvel::g::d3d::HAL_MIXED_VP;
        orvel::g::d3d::Device device;
        device.create(mode);
        // Filled in by hand before the upload reads them. A maximum of 2048 leaves room for both
        // sides of the 1024 x 768 image.
        Kiln::TextureLimits& limits = Kiln::GetTextureLimits();
        limits.mMinWidth = limits.mMinHeight = 2;
        limits.mMaxWidth = limits.mMaxHeight = 2048;
        limits.mMaxAspectRatio = 2048;
        BenchUpload(device);
        BenchSprites(device);
    }
    orvel::g::d3d::exit();
}

int main()
{
    BenchRenderer();
    return 0;
}
