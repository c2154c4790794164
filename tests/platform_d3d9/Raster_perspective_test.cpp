#include "TestDevice.h"
#include "platform/d3d9/src/Raster.h"

#include <random>

using namespace d3d9_test;

namespace {

// Over random floors seen level (1/w and v constant along each row, u in
// perspective), and some that are not, the perspective loops give the
// general pipeline's bits: point and linear filters, wrapped and clamped textures of any size,
// every blending the loops take, modulation, alpha tests, rows of a few
// pixels to several hundred, coordinates from fractions of a texel to more
// columns than one piece reads and beyond the 32-bit range, and 8-bit
// alpha or no alpha in the target. Run with the AVX2 loops where the
// processor has them and with SSE2 alone.
void check_floors_against_the_general_pipeline()
{
    std::mt19937 random(2323);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto real = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    struct Blend
    {
        DWORD src;
        bool max_alpha;
    };
    const Blend blends[] = {{0, false},
                            {D3DBLEND_SRCALPHA, false},
                            {D3DBLEND_ONE, false},
                            {D3DBLEND_SRCALPHA, true},
                            {D3DBLEND_ONE, true}};
    int differing = 0;
    for (int round = 0; round < 300; ++round) {
        const UINT width = pick(3) == 0 ? UINT(500 + pick(300)) : UINT(8 + pick(120)), height = 12;
        const bool target_alpha = pick(4) != 0;
        const int size_kind = pick(4);
        const UINT tw = size_kind == 0   ? 1u << pick(11)
                        : size_kind == 1 ? UINT(1 + pick(1500))
                                         : UINT(1 + pick(80));
        const UINT th = pick(2) ? 1u << pick(7) : UINT(1 + pick(40));
        std::vector<uint32_t> texels = mixed_texels(random, size_t(tw) * th);
        std::vector<uint32_t> background(size_t(width) * height);
        // Some textures are opaque or clear in runs, as sprites are.
        if (pick(3) == 0)
            for (size_t i = 0; i < texels.size(); ++i)
                texels[i] = (i / 7) % 2 ? texels[i] | 0xFF000000u : texels[i] & 0x00FFFFFFu;
        for (uint32_t& c : background)
            c = uint32_t(random());
        const Blend blend = blends[pick(5)];
        const DWORD color = pick(2) ? 0xFFFFFFFFu : uint32_t(random()) | 0x10000000u;
        const DWORD filter = pick(3) ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        const DWORD address = pick(2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        const bool alpha_test = pick(2) == 1;
        const DWORD alpha_ref = DWORD(pick(256));
        // The far and near edges each at one depth; u spread from under a
        // texel to thousands of repeats (past 2^14 texels the loop hands
        // the run on), v one value per edge.
        const float far_rhw = real(0.02f, 1.0f), near_rhw = pick(4) == 0 ? far_rhw : real(0.02f, 1.0f);
        const float reaches[] = {0.8f, 6.0f, 60.0f, 900.0f, 30000.0f};
        const float reach = reaches[pick(5)];
        float u[4];
        for (float& value : u)
            value = real(-reach, reach);
        const float v_far = real(-reach, reach), v_near = real(-reach, reach);
        // Some floors are not level: v or 1/w changes along the rows too,
        // or 1/w does while v/w does not.
        const int tilt = pick(8);
        const float v_far_right = tilt == 0 ? v_far + real(-reach, reach) : (tilt == 2 ? v_far / 2 : v_far);
        const float far_rhw_right = tilt == 1 ? real(0.02f, 1.0f) : (tilt == 2 ? far_rhw * 2 : far_rhw);
        // A trapezoid, so rows start and end anywhere; top and bottom level.
        const float top = real(-3.0f, 4.0f), bottom = top + real(2.0f, 14.0f);
        const float left_top = real(-20.0f, float(width) / 2),
                    right_top = real(float(width) / 2, float(width) + 20);
        const float left_bottom = real(-20.0f, float(width) / 2),
                    right_bottom = real(float(width) / 2, float(width) + 20);

        std::vector<uint32_t> before;
        auto render = [&](bool general) {
            TestDevice t(width, height, false, target_alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
            IDirect3DDevice9* d = t.device;
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.fill(background);
            IDirect3DTexture9* tex = t.texture(tw, th, texels);
            before = t.pixels();
            d->SetTexture(0, tex);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            set_sampling(d, filter, address);
            set_blending(d, blend.src, D3DBLEND_INVSRCALPHA, blend.max_alpha, alpha_test, alpha_ref);
            if (general)
                use_general_pipeline(d);
            TLVertex v[4] = {{left_top, top, 0, far_rhw, color, u[0], v_far},
                             {right_top, top, 0, far_rhw_right, color, u[1], v_far_right},
                             {left_bottom, bottom, 0, near_rhw, color, u[2], v_near},
                             {right_bottom, bottom, 0, near_rhw, color, u[3], v_near}};
            d->SetFVF(kTLVertexFVF);
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
            std::vector<uint32_t> out = t.pixels();
            tex->Release();
            return out;
        };
        std::vector<uint32_t> fast = render(false);
        std::vector<uint32_t> general = render(true);
        ASSERT_EQ(fast, general) << "round " << round << " target " << width << " texture " << tw << "x" << th
                                 << " filter " << filter << " address " << address << " blend " << blend.src
                                 << " max alpha " << blend.max_alpha << " reach " << reach;
        differing += fast != before;
    }
    // Nearly every floor lands on the target and changes something.
    EXPECT_GT(differing, 200);
}

TEST(RasterPerspective, LevelFloorsMatchTheGeneralPipelineOverRandomStates)
{
    check_floors_against_the_general_pipeline();
}

TEST(RasterPerspective, LevelFloorsMatchTheGeneralPipelineWithSse2Alone)
{
    platform::d3d9::allow_avx2_spans(false);
    check_floors_against_the_general_pipeline();
    platform::d3d9::allow_avx2_spans(true);
}

} // namespace
