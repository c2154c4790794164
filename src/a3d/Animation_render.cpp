/*
 * Draws an animation into a Graphics along one of two paths, chosen by the untransformed flag.
 * render_t moves the vertices itself and gathers neighbouring chunks of equal state into a shared
 * batch, which is flushed when the state changes or the buffer fills. render_ut loads matrices
 * into the Graphics and draws each visible chunk with a call of its own. Both paths save the
 * drawing state first, set the fog, apply the draw mode filter and get their colour from
 * chunk_color.
 */
#include "a3d/Animation.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/TriVertex.h"
#include "orvel/Profiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvel::kiln::a3d {

using math::Matrix4;

namespace {

constexpr int batch_triangles = 5000;

bool power_of_two(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The drawing state values an animation changes, restored when it is done.
struct SavedState
{
    // Keeps a reference to the Graphics, so it must not outlive it. Declare it before the first
    // state change: the destructor writes back what was read here, however the scope is left.
    explicit SavedState(Kiln::Graphics& g)
        : g(g), draw_mode(g.GetDrawMode()), colorize(g.GetColorizeImages()), no_culling(g.mNoCulling),
          wrap_u(g.mWrapU), wrap_v(g.mWrapV), wrap_u2(g.mWrapU2), wrap_v2(g.mWrapV2), fog(g.mFogEnabled),
          density(g.mFogDensity), fog_color(g.mFogColor)
    {
    }
    ~SavedState()
    {
        g.mNoCulling = no_culling;
        g.mWrapU = wrap_u;
        g.mWrapV = wrap_v;
        g.mWrapU2 = wrap_u2;
        g.mWrapV2 = wrap_v2;
        g.mFogEnabled = fog;
        g.mFogDensity = density;
        g.mFogColor = fog_color;
        g.SetColorizeImages(colorize);
        g.SetDrawMode(draw_mode);
        // The second texture is not among the saved values; it is simply left unset.
        g.SetSecondTexture(nullptr);
    }
    Kiln::Graphics& g;
    int draw_mode;
    bool colorize, no_culling, wrap_u, wrap_v, wrap_u2, wrap_v2, fog;
    float density;
    Kiln::Color fog_color;
};

// Image colouring is switched on here too, for the colours both render paths set later.
void apply_fog(Kiln::Graphics& g, const Fog& fog)
{
    g.SetColorizeImages(true);
    g.SetFogEnabled(fog.is_enabled());
    g.SetFogDensity(fog.density());
    g.SetFogColor(fog.color());
}

void apply_flags(Kiln::Graphics& g, const Material& m)
{
    g.mNoCulling = m.two_sided();
    g.mWrapU = m.map().wrap_u();
    g.mWrapV = m.map().wrap_v();
    g.mWrapU2 = m.alpha_map().wrap_u();
    g.mWrapV2 = m.alpha_map().wrap_v();
}

// The chunk's colour: material colour x drawing colour, alpha from the
// colour and the chunk; false when nothing would show.
bool chunk_color(const Material& m, float chunk_alpha, int r, int gr, int b, int a, Kiln::Color& out)
{
    // The drawing alpha scales the chunk's: a = 128 with a chunk alpha of 0.5 gives 128 * 127.5 /
    // 255 = 64. The result is truncated, so faint chunks can drop to 0 and be left out.
    const float scaled = static_cast<float>(chunk_alpha * 255.0f);
    const int alpha = static_cast<int>(std::trunc(static_cast<float>(a) * scaled / 255.0f));
    // Refusing a missing image here lets the callers use the first texture without a null check.
    if (alpha <= 0 || !m.map().image())
        return false;
    const Kiln::Color d = m.diffuse_color();
    out = Kiln::Color(d.mRed * r / 255, d.mGreen * gr / 255, d.mBlue * b / 255, alpha);
    return true;
}

// Triangles waiting to be drawn, with the one state they share. The buffer holds 15000 vertices
// from the start and is not grown, so writers must stay within batch_triangles. The material and
// image pointers are borrowed from the chunks, which have to live until the flush. The box starts
// inverted, so the first vertex sets all four sides.
struct Batch
{
    std::vector<Kiln::TriVertex> buffer = std::vector<Kiln::TriVertex>(batch_triangles * 3);
    int triangles = 0;
    Kiln::Color color;
    int draw_mode = 0;
    const Material* material = nullptr;
    Kiln::Image* first = nullptr;
    Kiln::Image* second = nullptr;
    float min_x = 1000000.0f, min_y = 1000000.0f, max_x = -1000000.0f, max_y = -1000000.0f;

    void reset_box()
    {
        min_x = min_y = 1000000.0f;
        max_x = max_y = -1000000.0f;
    }

    // Draws only if the box can touch the destination: on an 800 wide image, a box starting at x =
    // 801 or ending at x = -1 is dropped. Drawn or not, the batch ends up empty with a fresh box.
    void flush(Kiln::Graphics& g)
    {
        if (triangles > 0 && max_x >= 0 && max_y >= 0 && g.mDestImage &&
            static_cast<float>(g.mDestImage->GetWidth()) >= min_x &&
            static_cast<float>(g.mDestImage->GetHeight()) >= min_y) {
            ProfileScope scope("a3d::Animation::render.DrawTrianglesTex");
            g.SetColor(color);
            g.SetDrawMode(draw_mode);
            apply_flags(g, *material);
            g.SetSecondTexture(second);
            // The flat vertex array is read as groups of three, one group for each triangle.
            g.DrawTrianglesTex(first, reinterpret_cast<const Kiln::TriVertex(*)[3]>(buffer.data()),
                               triangles);
            g.SetSecondTexture(nullptr);
        }
        triangles = 0;
        reset_box();
    }
};

// One buffer serves every render_t call, which saves allocating it for each drawing. Calls must
// therefore not overlap, as a second one would overwrite the first one's triangles.
Batch& shared_batch()
{
    static Batch batch;
    return batch;
}

} // namespace

void Animation::render(Kiln::Graphics& g, const Matrix4& t, float time, int r, int gr, int b, int a,
                       int override_mode, int filter)
{
    ProfileScope scope("a3d::Animation::render");
    if (untransformed)
        render_ut(g, t, time, r, gr, b, a, override_mode, filter);
    else
        render_t(g, t, time, r, gr, b, a, override_mode, filter);
}

// Scaling comes before the move, so x and y are not scaled themselves: with scale 2 and x = 5, a
// point at 10 is drawn at 25.
void Animation::render_at(Kiln::Graphics& g, float x, float y, float time, float scale, int r, int gr, int b,
                          int a, int override_mode)
{
    render(g, Matrix4::scale(scale, scale, scale) * Matrix4::translation(x, y, 0), time, r, gr, b, a,
           override_mode, -1);
}

void Animation::render_t(Kiln::Graphics& g, const Matrix4& t, float time, int r, int gr, int b, int a,
                         int override_mode, int filter)
{
    ProfileScope scope("a3d::Animation::render_t");
    SavedState saved(g);
    apply_fog(g, fog);
    get_render_chunks(time);
    Batch& batch = shared_batch();
    batch.triangles = 0;
    batch.reset_box();
    for (const auto& chunk : render_chunks) {
        if (!chunk)
            continue;
        const Material& m = *chunk->material;
        // The filter looks at the material's own draw mode, even where override_mode replaces it
        // for the drawing.
        if (filter != -1 && m.draw_mode() != filter)
            continue;
        Kiln::Color color;
        if (!chunk_color(m, chunk->alpha, r, gr, b, a, color))
            continue;
        const int mode = override_mode != -1 ? override_mode : m.draw_mode();
        Kiln::Image* first = m.map().image().get();
        Kiln::Image* second = m.alpha_map().image().get();
        const int count = static_cast<int>(chunk->vertices.size() / 3);
        if (batch.triangles > 0) {
            // Only a chunk that directly follows can join, which keeps the drawing order. The
            // batch must hold at most 1000 triangles beforehand and fit the buffer afterwards: 900
            // + 400 joins, 900 + 4200 does not, and after 1300 the next chunk starts anew.
            const bool joins = power_of_two(batch.first->GetWidth()) &&
                               power_of_two(batch.first->GetHeight()) && color.mRed == batch.color.mRed &&
                               color.mGreen == batch.color.mGreen && color.mBlue == batch.color.mBlue &&
                               color.mAlpha == batch.color.mAlpha && mode == batch.draw_mode &&
                               m.two_sided() == batch.material->two_sided() && second == batch.second &&
                               first == batch.first && batch.triangles <= 1000 &&
                               batch.triangles + count <= batch_triangles;
            if (!joins)
                batch.flush(g);
        }
        // Set only after the flush above, which still needs the old values for the triangles
        // already waiting.
        batch.color = color;
        batch.draw_mode = mode;
        batch.material = &m;
        batch.first = first;
        batch.second = second;
        ProfileScope copy("a3d::Animation::render.copy_triangles");
        // A chunk larger than one batch is drawn in batch-sized slices.
        for (int done = 0; done < count;) {
            // For 12000 triangles the slices are 5000, 5000 and 2000. The first two are flushed
            // inside the loop; the last stays in the batch, where the next chunk may join it.
            const int take = std::min(count - done, batch_triangles - batch.triangles);
            for (int v = done * 3; v < (done + take) * 3; ++v) {
                const RenderVertex& s = chunk->vertices[static_cast<std::size_t>(v)];
                float o[4];
                // The matrix moves x and y only; depth and rhw are taken from the chunk unchanged.
                t.transform(s.x, s.y, 0, o);
                Kiln::TriVertex& d =
                    batch.buffer[static_cast<std::size_t>(batch.triangles * 3 + v - done * 3)];
                d.x = o[0];
                d.y = o[1];
                d.z = s.z;
                d.rhw = s.w;
                d.u = s.s1;
                d.v = s.t1;
                d.su = s.s2;
                d.sv = s.t2;
                d.color = s.color;
                // The box includes the translation of the Graphics because flush compares it with
                // the destination's size. The vertices are stored without it.
                batch.min_x = std::min(batch.min_x, d.x + g.mTransX);
                batch.min_y = std::min(batch.min_y, d.y + g.mTransY);
                batch.max_x = std::max(batch.max_x, d.x + g.mTransX);
                batch.max_y = std::max(batch.max_y, d.y + g.mTransY);
            }
            batch.triangles += take;
            done += take;
            if (done < count)
                batch.flush(g);
        }
    }
    if (batch.triangles > 0)
        batch.flush(g);
}

// Leaves the vertices as they are and hands placement to the matrices of the Graphics. With a
// camera, t acts before the camera's view; without one, t acts in y-down screen coordinates.
void Animation::render_ut(Kiln::Graphics& g, const Matrix4& t, float time, int r, int gr, int b, int a,
                          int override_mode, int filter)
{
    ProfileScope scope("a3d::Animation::render_ut");
    const Matrix4 view = current_camera ? current_camera->view() : Matrix4::identity();
    get_render_chunks_ut(time, view);
    // Larger depths are drawn first, so later chunks cover them. This reorders the cache itself,
    // and equal depths keep their order.
    std::stable_sort(render_chunks_ut.begin(), render_chunks_ut.end(),
                     [](const auto& x, const auto& y) { return x->depth > y->depth; });
    SavedState saved(g);
    apply_fog(g, fog);
    Matrix4 view2;
    if (current_camera) {
        std::memcpy(g.mProjectionMatrix, current_camera->projection().m.data(), sizeof g.mProjectionMatrix);
        view2 = t * current_camera->view();
    } else {
        const float* vp = g.GetViewport();
        const float w = vp[2] - vp[0], h = vp[3] - vp[1];
        // Flips y to point down and shifts by half a pixel before t is applied; look flips y back
        // for the view.
        const Matrix4 t2 = Matrix4::scale(1, -1, 1) * Matrix4::translation(-0.5f, -0.5f, 0) * t;
        const Matrix4 look =
            Matrix4::scale(1, -1, 1) * look_at({w / 2, -h / 2, -10000}, {w / 2, -h / 2, 0}, {0, 1, 0});
        // One unit is one pixel here. In an 800 x 600 viewport the eye sits at (400, -300), so
        // screen point (400, 300) falls on the centre, and z = 0 gets depth 10000 / 1000000 =
        // 0.01.
        const Matrix4 projection = orthographic(0, 1000000, w, h);
        std::memcpy(g.mProjectionMatrix, projection.m.data(), sizeof g.mProjectionMatrix);
        view2 = t2 * look;
    }
    std::memcpy(g.mViewMatrix, view2.m.data(), sizeof g.mViewMatrix);
    std::vector<Kiln::TriVertex> vertices;
    for (const auto& chunk : render_chunks_ut) {
        if (!chunk)
            continue;
        const Material& m = *chunk->material;
        if (filter != -1 && m.draw_mode() != filter)
            continue;
        Kiln::Color color;
        if (!chunk_color(m, chunk->alpha, r, gr, b, a, color))
            continue;
        ProfileScope draw("a3d::Animation::render.DrawTrianglesTex");
        const int old_mode = g.GetDrawMode();
        g.SetColor(color);
        g.SetDrawMode(override_mode != -1 ? override_mode : m.draw_mode());
        apply_flags(g, m);
        g.SetSecondTexture(m.alpha_map().image().get());
        // World and texture matrices differ by chunk, unlike the view and projection set once
        // above, so they are loaded before each draw.
        std::memcpy(g.mWorldMatrix, chunk->world.m.data(), sizeof g.mWorldMatrix);
        std::memcpy(g.mTextureMatrix, chunk->texture_matrix_1->m.data(), sizeof g.mTextureMatrix);
        std::memcpy(g.mTextureMatrix2, chunk->texture_matrix_2->m.data(), sizeof g.mTextureMatrix2);
        // Clearing keeps the capacity, so later chunks can reuse the memory.
        vertices.clear();
        for (const RenderVertex& s : chunk->vertices) {
            Kiln::TriVertex d;
            d.x = s.x, d.y = s.y, d.z = s.z, d.rhw = s.w, d.u = s.s1, d.v = s.t1, d.su = s.s2, d.sv = s.t2;
            d.color = s.color;
            vertices.push_back(d);
        }
        g.DrawTrianglesTexTransformed(m.map().image().get(),
                                      reinterpret_cast<const Kiln::TriVertex(*)[3]>(vertices.data()),
                                      static_cast<int>(vertices.size() / 3));
        g.SetDrawMode(old_mode);
        g.SetSecondTexture(nullptr);
    }
}

} // namespace orvel::kiln::a3d
