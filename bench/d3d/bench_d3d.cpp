// One frame as the game draws its screens, through the device layer on the
// software device: a full-screen background and 2,000 alpha-blended 64x64
// sprites, the sprites batched into the shared dynamic vertex buffer, every
// state set through the device's caches; against copying one frame's bytes.

#include "BenchCommon.h"
#include "d3d/Device.h"
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "d3d/VertexBuffer.h"
#include "d3d/d3d.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace orvel::g::d3d;

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 768;
constexpr int kSprites = 2000;

// Field order and sizes must match kFVF, by which Direct3D reads the buffer: 16 bytes of position,
// 8 of colours, 16 of two texture coordinate pairs, 40 in all.
struct TLVertex
{
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v, u2, v2;
};
constexpr DWORD kFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

void fill(Texture& texture, bool sprite)
{
    auto surface = texture.surface(0);
    orvel::g::Image::Lock lock(*surface, orvel::g::Image::lock_rewrite);
    for (int y = 0; y < surface->height; ++y) {
        // Rows are stepped by the lock's pitch in bytes, which may be more than four times the
        // width.
        auto* row = reinterpret_cast<uint32_t*>(lock.bits + ptrdiff_t(y) * lock.pitch);
        for (int x = 0; x < surface->width; ++x) {
            uint32_t a = 255;
            if (sprite) {
                float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
                float r = std::sqrt(dx * dx + dy * dy);
                // Opaque up to radius 24, then a linear fade to nothing at 32: radius 28 gives 4 *
                // 31.8, so 127. The corners, about 44 from the centre, are fully transparent.
                a = r < 24 ? 255 : (r < 32 ? uint32_t((32 - r) * 31.8f) : 0);
            }
            row[x] = a << 24 | ((x * 4) & 255) << 16 | ((y * 4) & 255) << 8 | ((x ^ y) & 255);
        }
    }
}

// A quad over [x, x + w) x [y, y + h), half a pixel up and left, as a strip
// of two triangles (the form the blits take).
TLVertex* quad(TLVertex* v, float x, float y, float w, float h, DWORD color)
{
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels; without it linear filtering would blur an unscaled picture.
    v[0] = {x - 0.5f, y - 0.5f, 0, 1, color, 0, 0, 0, 0, 0};
    v[1] = {x - 0.5f + w, y - 0.5f, 0, 1, color, 0, 1, 0, 1, 0};
    v[2] = {x - 0.5f, y - 0.5f + h, 0, 1, color, 0, 0, 1, 0, 1};
    v[3] = {x - 0.5f + w, y - 0.5f + h, 0, 1, color, 0, 1, 1, 1, 1};
    // The next free vertex, so that calls can be chained through one locked range.
    return v + 4;
}

} // namespace

int main()
{
    init();
    Device device;
    DeviceModeRequest request;
    request.full_screen = 0;
    request.width = kWidth;
    request.height = kHeight;
    request.depth = 0;
    DeviceMode mode;
    mode.create(request);
    device.create(mode);

    Texture background(&device), sprite(&device);
    background.create({kWidth, kHeight, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr});
    sprite.create({64, 64, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr});
    fill(background, false);
    fill(sprite, true);

    struct Sprite
    {
        float x, y;
        DWORD color;
    };
    std::vector<Sprite> sprites(kSprites);
    // A fixed seed gives the same sprites in every run, so timings stay comparable. The low bits
    // of such a generator repeat quickly, hence the shift by 8.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (Sprite& s : sprites) {
        // x runs from -16 to 1231 and y from -16 to 719, so some 64-pixel sprites hang over the
        // screen's edges and get clipped.
        s.x = float(next() % (kWidth - 32)) - 16;
        s.y = float(next() % (kHeight - 32)) - 16;
        s.color = (next() % 4 == 0) ? 0xC0FFE0A0 : 0xFFFFFFFF;
    }

    const UINT vertices = 4 * (kSprites + 1);
    auto frame = [&](DWORD filter) {
        // The states every draw operation asks for; the caches keep repeats
        // from reaching the device.
        device.set_fvf(kFVF);
        device.set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);
        device.set_render_state(D3DRS_LIGHTING, FALSE);
        device.set_render_state(D3DRS_ZENABLE, FALSE);
        device.set_texture_stage_state(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        // Direct3D's default alpha operation on stage 0 takes the texture's alpha alone;
        // modulating lets the tinted sprites' 0xC0 count.
        device.set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device.set_texture_stage_state(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device.set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device.set_sampler_state(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device.set_sampler_state(0, D3DSAMP_MAGFILTER, filter);
        device.set_sampler_state(0, D3DSAMP_MINFILTER, filter);

        VertexBuffer* vb = device.get_dynamic_vertex_buffer(kFVF, sizeof(TLVertex), vertices, 0);
        UINT bytes = vertices * sizeof(TLVertex);
        // A frame needs 8004 * 40 = 320160 bytes in one piece. If they fit behind the write
        // position, they are appended under NOOVERWRITE, which promises to leave alone vertices
        // that earlier draws may still read; otherwise writing restarts at 0 and DISCARD gives up
        // the old contents.
        bool restart = vb->write_position() + bytes > vb->capacity();
        UINT offset = restart ? 0 : vb->write_position();
        auto* v =
            static_cast<TLVertex*>(vb->lock(offset, bytes, restart ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE));
        TLVertex* p = quad(v, 0, 0, float(kWidth), float(kHeight), 0xFFFFFFFF);
        for (const Sprite& s : sprites)
            p = quad(p, s.x, s.y, 64, 64, s.color);
        vb->unlock();
        vb->set_as_stream(0, sizeof(TLVertex), 0);
        // Draw calls count in vertices, not bytes: offset 320160 becomes vertex 8004. This needs
        // the offset to be a multiple of the vertex size.
        UINT first = offset / sizeof(TLVertex);

        device.begin_scene();
        // With the depth test off, draw order alone decides what is on top, so the opaque
        // background goes first, unblended.
        device.set_render_state(D3DRS_ALPHABLENDENABLE, FALSE);
        device.set_render_state(D3DRS_ALPHATESTENABLE, FALSE);
        background.set_to_stage(0);
        device.draw_primitive(D3DPT_TRIANGLESTRIP, first, 2);
        device.set_render_state(D3DRS_ALPHABLENDENABLE, TRUE);
        device.set_render_state(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.set_render_state(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device.set_render_state(D3DRS_ALPHATESTENABLE, TRUE);
        device.set_render_state(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        sprite.set_to_stage(0);
        // Quad 0 is the background, so sprites start at 1; the last one uses vertices 8000 to 8003
        // of the frame.
        for (UINT i = 1; i <= UINT(kSprites); ++i)
            device.draw_primitive(D3DPT_TRIANGLESTRIP, first + 4 * i, 2);
        device.end_scene();
        device.present();
    };

    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 1), to(from.size());
    double copy = bench::best_seconds(
        [&] {
            std::memcpy(to.data(), from.data(), from.size());
            bench::keep(to);
        },
        20);
    struct Case
    {
        const char* name;
        DWORD filter;
    };
    const Case cases[] = {{"device_frame_2000_sprites_point", D3DTEXF_POINT},
                          {"device_frame_2000_sprites_linear", D3DTEXF_LINEAR}};
    for (const Case& c : cases) {
        // An untimed frame first, so that the first use of the managed textures and the filter
        // change stay out of the measurement.
        frame(c.filter);
        double ours = bench::best_seconds([&] { frame(c.filter); }, 7);
        std::printf("%-40s %.1f frames per second\n", c.name, 1.0 / ours);
        bench::report(c.name, ours, copy);
    }

    // A frame with every state already in the caches costs no state calls;
    // the same states sent straight to Direct3D each time, for comparison.
    IDirect3DDevice9* d = device.d3d_device();
    // The last frame drawn left blending on and the filter linear, so these calls repeat values
    // already set.
    double cached = bench::best_seconds(
        [&] {
            for (int i = 0; i < 10000; ++i) {
                device.set_render_state(D3DRS_ALPHABLENDENABLE, TRUE);
                device.set_sampler_state(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            }
        },
        5);
    // These calls go past the device's caches, but set the values the caches already hold, so the
    // two still agree afterwards.
    double direct = bench::best_seconds(
        [&] {
            for (int i = 0; i < 10000; ++i) {
                d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            }
        },
        5);
    bench::report("cached_state_sets_vs_direct", cached, direct);

    // The textures were made on the device, so they are released before it.
    background.free();
    sprite.free();
    device.free();
    exit();
    return 0;
}
