// The drawing operations: the Graphics' drawing state becomes Direct3D
// states through the device's cached setters, then vertices are drawn
// directly or, piece by piece, through the image's texture data.

#include "kiln/renderer/D3DInterface.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DTextureData.h"
#include "kiln/renderer/TextureLimits.h"
#include "kiln/renderer/VertexPolygon.h"

#include "d3d/Device.h"

#include <cmath>
#include <cstring>

namespace Kiln {

namespace {

// Derived from the vertex type, so the format set on the device and the sizeof stride given to
// each draw describe the same struct.
constexpr DWORD tl_fvf = orvel::g::d3d::VertexFormat<_D3DTLVERTEX>::fvf;

D3DCOLOR pack(const Color& c)
{
    return c.ToInt();
}

// Clearing the lowest set bit of a power of two leaves nothing: 64 & 63 is 0, while 96 & 95 is 64.
// Zero would pass that test too, so it is ruled out first.
bool is_power_of_two(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Sets position and colour only, no texture coordinates, so it suits draws with stage 0 unbound.
_D3DTLVERTEX plain_vertex(float x, float y, D3DCOLOR colour)
{
    _D3DTLVERTEX v;
    v.x = x;
    v.y = y;
    v.diffuse = colour;
    return v;
}

// Treats the point as a column with the offsets in m[2] and m[5], so in a product the right-hand
// matrix acts first. The bottom row is not used. A translation by (10, 5) takes (1, 2) to (11, 7).
Point2F apply(const Matrix3& m, float x, float y)
{
    return {m.m[0] * x + m.m[1] * y + m.m[2], m.m[3] * x + m.m[4] * y + m.m[5]};
}

// Writes only the two offset cells and relies on a new Matrix3 being the identity; scale does the
// same with the diagonal.
Matrix3 translation(float x, float y)
{
    Matrix3 m;
    m.m[2] = x;
    m.m[5] = y;
    return m;
}

Matrix3 scale(float x, float y)
{
    Matrix3 m;
    m.m[0] = x;
    m.m[4] = y;
    return m;
}

// Gives null for an image that is not a MemoryImage or has no textures yet. The drawing methods
// use the result unchecked because EnsureTexture has succeeded just before.
D3DTextureData* texture_data(Image* image)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    return memory ? static_cast<D3DTextureData*>(memory->mTextureData) : nullptr;
}

DWORD address(bool wrap)
{
    return wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
}

} // namespace

// Runs for every draw, not once per frame, because each draw may bring another Graphics. It
// returns false, and the draw is skipped, when the application is minimised or the second texture
// cannot be made.
bool D3DInterface::SetupRenderStates(Graphics* g)
{
    if (mHost->IsMinimized())
        return false;
    orvel::g::d3d::Device& d = *mDevice;
    d.set_render_state(D3DRS_CLIPPING, 1);
    if (g && g->mFogEnabled) {
        // Render states are DWORDs, but Direct3D reads this one as the bits of a float. Copying
        // the bytes passes 0.5 as 0x3F000000; a numeric conversion would pass 0.
        DWORD density;
        std::memcpy(&density, &g->mFogDensity, sizeof density);
        d.set_render_state(D3DRS_FOGENABLE, 1);
        d.set_render_state(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
        d.set_render_state(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
        d.set_render_state(D3DRS_FOGCOLOR, pack(g->mFogColor));
        d.set_render_state(D3DRS_FOGDENSITY, density);
        d.set_render_state(D3DRS_RANGEFOGENABLE, 1);
    } else {
        d.set_render_state(D3DRS_FOGENABLE, 0);
    }
    // The second texture works as an alpha mask: stage 1 hands on the colour of stage 0 unchanged
    // and multiplies the alphas, so 0.5 and 0.5 give 0.25. Its first piece is the one bound.
    if (g && g->mSecondTexture) {
        if (!EnsureTexture(g->mSecondTexture))
            return false;
        D3DTextureData* second = texture_data(g->mSecondTexture);
        d.set_texture(1, second && !second->pieces().empty() ? second->pieces()[0].mTexture : nullptr);
        d.set_texture_stage_state(1, D3DTSS_TEXCOORDINDEX, 1);
        d.set_texture_stage_state(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d.set_texture_stage_state(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d.set_texture_stage_state(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d.set_texture_stage_state(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        d.set_texture_stage_state(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        d.set_texture_stage_state(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
        // Switches the stage off and unbinds it, or the mask of an earlier draw would still apply
        // to this one.
        d.set_texture_stage_state(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d.set_texture_stage_state(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d.set_texture(1, nullptr);
    }
    if (g) {
        d.set_texture_stage_state(0, D3DTSS_COLOROP, DWORD(g->mColorOp));
        d.set_texture_stage_state(0, D3DTSS_ALPHAOP, DWORD(g->mAlphaOp));
        d.set_render_state(D3DRS_SRCBLEND, DWORD(g->mSrcBlend));
        d.set_render_state(D3DRS_DESTBLEND, DWORD(g->mDestBlend));
        d.set_render_state(D3DRS_SCISSORTESTENABLE, 1);
        const Rect& c = g->mClipRect;
        // The scissor takes edges, not sizes: a clip at (10, 20) of 100 x 50 becomes 10, 20, 110,
        // 70.
        d.set_scissor_rect(RECT{c.mX, c.mY, c.mX + c.mWidth, c.mY + c.mHeight});
        d.set_render_state(D3DRS_CULLMODE, g->mNoCulling ? D3DCULL_NONE : D3DCULL_CCW);
        // Provisional for draws with an image: ApplyDrawMode sets the address modes again once it
        // knows the image's size.
        d.set_sampler_state(0, D3DSAMP_ADDRESSU, address(g->mWrapU));
        d.set_sampler_state(0, D3DSAMP_ADDRESSV, address(g->mWrapV));
        d.set_sampler_state(1, D3DSAMP_ADDRESSU, address(g->mWrapU2));
        d.set_sampler_state(1, D3DSAMP_ADDRESSV, address(g->mWrapV2));
        if (g->mAlphaTest) {
            d.set_render_state(D3DRS_ALPHATESTENABLE, 1);
            d.set_render_state(D3DRS_ALPHAREF, DWORD(g->mAlphaRef));
            d.set_render_state(D3DRS_ALPHAFUNC, DWORD(g->mAlphaFunc));
        } else {
            d.set_render_state(D3DRS_ALPHATESTENABLE, 0);
        }
    } else {
        // Without a Graphics the draw gets plain alpha blending, clamped textures, no culling and
        // no scissor, so nothing is left over from the last Graphics.
        d.set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);
        d.set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d.set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d.set_render_state(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.set_render_state(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d.set_render_state(D3DRS_ALPHATESTENABLE, 0);
        for (DWORD stage = 0; stage < 2; ++stage) {
            d.set_sampler_state(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            d.set_sampler_state(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        }
        d.set_render_state(D3DRS_SCISSORTESTENABLE, 0);
    }
    return true;
}

// Every drawing method calls this first and gives up when it returns false. The states of the
// Graphics are set on each call; what follows the mPrepared test runs once per frame, on its first
// draw.
bool D3DInterface::PrepareDraw(Graphics* g)
{
    // A draw the device would drop is not made at all: it would make the
    // textures of pictures no one sees (a run whose frames no one sees).
    if (mDevice->draws_dropped())
        return false;
    if (!SetupRenderStates(g))
        return false;
    if (mPrepared)
        return true;
    // Opens the scene level that Present closes when it finds mPrepared set.
    BeginSceneNested();
    orvel::g::d3d::Device& d = *mDevice;
    d.set_render_state(D3DRS_ALPHABLENDENABLE, 1);
    d.set_render_state(D3DRS_LIGHTING, 0);
    d.set_sampler_state(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d.set_sampler_state(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d.set_sampler_state(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    d.set_texture_stage_state(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d.set_texture_stage_state(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d.set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d.set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d.set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d.set_sampler_state(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    d.set_render_state(D3DRS_DITHERENABLE, 1);
    d.set_render_state(D3DRS_SPECULARENABLE, 0);
    // Depth is neither tested nor written, so what is drawn later covers what was drawn earlier.
    d.set_render_state(D3DRS_ZWRITEENABLE, 0);
    d.set_render_state(D3DRS_ZENABLE, 0);
    d.set_render_state(D3DRS_FILLMODE, D3DFILL_SOLID);
    // With GREATER and a reference of 0, pixels whose alpha is 0 are dropped. The next
    // SetupRenderStates with a Graphics puts that object's own alpha test in place.
    d.set_render_state(D3DRS_ALPHATESTENABLE, 1);
    d.set_render_state(D3DRS_ALPHAREF, 0);
    d.set_render_state(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    if (g)
        g->SetViewport(0, 0, float(mWidth), float(mHeight));
    mPrepared = true;
    // Keeps the shared filter flag in step with the point filters set above.
    GetTextureLimits().mLinearFilter = false;
    return true;
}

// Sets the blending for one draw, on top of SetupRenderStates, so it must run after PrepareDraw.
// The colour is not used here; it reaches the device in the vertices.
void D3DInterface::ApplyDrawMode(int drawMode, const Color&, Image* image, Graphics* g)
{
    orvel::g::d3d::Device& d = *mDevice;
    switch (drawMode) {
    case 0:
        d.set_render_state(D3DRS_SRCBLEND, g ? DWORD(g->mSrcBlend) : D3DBLEND_SRCALPHA);
        d.set_render_state(D3DRS_DESTBLEND, g ? DWORD(g->mDestBlend) : D3DBLEND_INVSRCALPHA);
        break;
    // Additive: the source times its alpha is added to the target. A source of 100 at alpha 0.5
    // over 40 gives 90.
    case 1:
        d.set_render_state(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.set_render_state(D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    // Multiplying: the target is scaled by the source colour, so 0.5 over 0.4 gives 0.2 and white
    // leaves the target as it was.
    case 2:
        d.set_render_state(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        d.set_render_state(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        break;
    // Other values keep the blend factors that SetupRenderStates chose.
    default:
        break;
    }
    if (image) {
        // Only textures whose sides are powers of two may wrap.
        bool wrappable = g && is_power_of_two(image->GetWidth()) && is_power_of_two(image->GetHeight());
        // The wrap flags count only with a Graphics and a suitable size: a 64 x 64 image may wrap,
        // a 64 x 96 one is clamped even when wrapping is asked for.
        d.set_sampler_state(0, D3DSAMP_ADDRESSU, address(wrappable && g->mWrapU));
        d.set_sampler_state(0, D3DSAMP_ADDRESSV, address(wrappable && g->mWrapV));
        d.set_sampler_state(1, D3DSAMP_ADDRESSU, address(wrappable && g->mWrapU2));
        d.set_sampler_state(1, D3DSAMP_ADDRESSV, address(wrappable && g->mWrapV2));
    }
}

void D3DInterface::FillRect(const Rect& rect, const Color& colour, int drawMode, Graphics* g)
{
    if (!PrepareDraw(g))
        return;
    ApplyDrawMode(drawMode, colour, nullptr, g);
    // Direct3D 9 puts pixel centres at whole coordinates, so the edges move back by half a pixel.
    // A rectangle at x 10 of width 4 runs from 9.5 to 13.5 and covers the centres 10, 11, 12 and
    // 13.
    const float x0 = float(rect.mX) - 0.5f, y0 = float(rect.mY) - 0.5f;
    const float x1 = x0 + float(rect.mWidth), y1 = y0 + float(rect.mHeight);
    const D3DCOLOR c = pack(colour);
    _D3DTLVERTEX v[4] = {plain_vertex(x0, y0, c), plain_vertex(x1, y0, c), plain_vertex(x0, y1, c),
                         plain_vertex(x1, y1, c)};
    if (!mTransformStack.empty()) {
        const Matrix3& m = mTransformStack.back();
        const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
        for (int i = 0; i < 4; ++i) {
            Point2F p = apply(m, corners[i][0], corners[i][1]);
            v[i] = plain_vertex(p.x - 0.5f, p.y - 0.5f, c);
        }
    }
    // Unbinds the texture of the last image drawn, which would otherwise colour the fill.
    mDevice->set_texture(0, nullptr);
    mDevice->set_fvf(tl_fvf);
    mDevice->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, v, sizeof(_D3DTLVERTEX));
}

// The end points are used as given, without the half-pixel shift of FillRect, so whole coordinates
// lie on pixel centres. A transform moves the two ends, and the line is drawn straight between
// them.
void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& colour, int drawMode,
                            Graphics* g)
{
    if (!PrepareDraw(g))
        return;
    ApplyDrawMode(drawMode, colour, nullptr, g);
    Point2F a{float(x1), float(y1)}, b{float(x2), float(y2)};
    if (!mTransformStack.empty()) {
        a = apply(mTransformStack.back(), a.x, a.y);
        b = apply(mTransformStack.back(), b.x, b.y);
    }
    const D3DCOLOR c = pack(colour);
    _D3DTLVERTEX v[2] = {plain_vertex(a.x, a.y, c), plain_vertex(b.x, b.y, c)};
    mDevice->set_texture(0, nullptr);
    mDevice->set_fvf(tl_fvf);
    mDevice->draw_primitive_up(D3DPT_LINESTRIP, 1, v, sizeof(_D3DTLVERTEX));
}

// Draws the points as a fan around the first one, which fills a convex outline correctly. The
// array holds x, y pairs and count is the number of points, not of ints. Fewer than three points
// return before PrepareDraw, so they do not open a frame.
void D3DInterface::PolyFill(const int* points, int count, const Rect* clip, const Color& colour, int drawMode,
                            int offsetX, int offsetY, Graphics* g)
{
    if (count <= 2 || !PrepareDraw(g))
        return;
    ApplyDrawMode(drawMode, colour, nullptr, g);
    mDevice->set_texture(0, nullptr);
    const D3DCOLOR c = pack(colour);
    TLVertexPolygon polygon;
    for (int i = 0; i < count; ++i) {
        // The offset is added before the transform, so the top matrix of the stack moves and
        // scales it as well.
        Point2F p{float(points[2 * i] + offsetX), float(points[2 * i + 1] + offsetY)};
        if (!mTransformStack.empty())
            p = apply(mTransformStack.back(), p.x, p.y);
        polygon.Append(plain_vertex(p.x, p.y, c));
    }
    if (!clip) {
        mDevice->set_fvf(tl_fvf);
        // A fan of n points has n - 2 triangles: five points give three.
        mDevice->draw_primitive_up(D3DPT_TRIANGLEFAN, UINT(count - 2), polygon.Data(), sizeof(_D3DTLVERTEX));
    } else {
        DrawClippedFan(*clip, polygon, *mDevice);
    }
}

void D3DInterface::Blt(Image* image, float x, float y, const Rect& src, const Color& colour, int drawMode,
                       Graphics* g, bool linear)
{
    if (!mDevice->d3d_device())
        return;
    // D3DTextureData::blt is given a position but no matrix, so a transformed draw takes the
    // matrix route through BltF. That route filters linearly whatever the linear argument says.
    if (!mTransformStack.empty()) {
        BltF(image, x, y, src, nullptr, colour, drawMode, g);
        return;
    }
    // PrepareDraw comes first so that a draw that is skipped does not make textures.
    if (!PrepareDraw(g) || !EnsureTexture(image))
        return;
    ApplyDrawMode(drawMode, colour, image, g);
    D3DTextureData* data = texture_data(image);
    // Copied on every draw, so a change of the image's setting takes effect without a new upload.
    data->mPremultiplied = image->GetPremultipliedAlpha();
    SetLinearFilter(linear, *mDevice);
    data->blt(*mDevice, x, y, src, pack(colour));
}

// Compares the visible part with the whole. For a 20 wide source and a clip from 0 to 100, x = 5
// leaves 20 and goes to the cheaper Blt, x = 90 leaves 10 and is clipped, and x = 100 leaves 0 and
// draws nothing.
void D3DInterface::BltFInClip(Image* image, float x, float y, const Rect& src, const Rect& clip,
                              const Color& colour, int drawMode, Graphics* g)
{
    DoubleRect area(x, y, src.mWidth, src.mHeight);
    DoubleRect inside = area.Intersection(DoubleRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    if (inside.mWidth <= 0 || inside.mHeight <= 0)
        return;
    if (inside.mWidth == area.mWidth && inside.mHeight == area.mHeight)
        Blt(image, x, y, src, colour, drawMode, g, true);
    else
        BltF(image, x, y, src, &clip, colour, drawMode, g);
}

// Puts the position into the matrix and passes 0, 0 as the offset, which keeps BltTransformed on
// its short path.
void D3DInterface::BltF(Image* image, float x, float y, const Rect& src, const Rect* clip,
                        const Color& colour, int drawMode, Graphics* g)
{
    BltTransformed(image, clip, colour, drawMode, src, translation(x, y), true, g, 0, 0, false);
}

void D3DInterface::BltMirror(Image* image, float x, float y, const Rect& src, const Color& colour,
                             int drawMode, Graphics* g, bool linear)
{
    // Read from right to left: shift left by the width, flip, then move into place, so the
    // mirrored picture fills the same area. With x = 100 and width 32, source column 0 lands at
    // 132 and column 32 at 100.
    Matrix3 q = Matrix3::Multiply(translation(x, y),
                                  Matrix3::Multiply(scale(-1, 1), translation(-float(src.mWidth), 0)));
    BltTransformed(image, nullptr, colour, drawMode, src, q, linear, g, 0, 0, false);
}

void D3DInterface::StretchBlt(Image* image, const Rect& dest, const Rect& src, const Rect* clip,
                              const Color& colour, int drawMode, bool fastStretch, Graphics* g, bool mirror)
{
    // An empty source would divide by zero below.
    if (src.mWidth == 0 || src.mHeight == 0)
        return;
    float sx = float(dest.mWidth) / float(src.mWidth);
    float sy = float(dest.mHeight) / float(src.mHeight);
    Matrix3 q;
    // The shift by the source width comes before the negative scale. A source 10 wide stretched to
    // 30 at x 50 has a scale of -3: column 0 goes to -10, then 30, then 80, and column 10 ends at
    // 50.
    if (mirror) {
        q = translation(-float(src.mWidth), 0);
        sx = -sx;
    }
    q = Matrix3::Multiply(scale(sx, sy), q);
    q = Matrix3::Multiply(translation(float(dest.mX), float(dest.mY)), q);
    BltTransformed(image, clip, colour, drawMode, src, q, !fastStretch, g, 0, 0, false);
}

// The angle is in radians. With y pointing down, a positive angle turns the picture
// counter-clockwise: at a quarter turn (1, 0) goes to (0, -1), which is upwards.
void D3DInterface::BltRotated(Image* image, float x, float y, const Rect* clip, const Color& colour,
                              int drawMode, double angle, float centerX, float centerY, const Rect& src,
                              Graphics* g)
{
    Matrix3 rotation;
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    rotation.m[0] = c;
    rotation.m[1] = s;
    rotation.m[3] = -s;
    rotation.m[4] = c;
    // Moves the centre to the origin, rotates, and moves it back together with the position, so
    // the centre itself stays put: centre (16, 16) drawn at (100, 50) always lands on (116, 66).
    Matrix3 q = Matrix3::Multiply(rotation, translation(-centerX, -centerY));
    q = Matrix3::Multiply(translation(centerX + x, centerY + y), q);
    BltTransformed(image, clip, colour, drawMode, src, q, true, g, 0, 0, false);
}

// The shared end of the shifted, mirrored, stretched and rotated blits. The image's own matrix
// acts first and the top of the transform stack after it.
void D3DInterface::BltTransformed(Image* image, const Rect* clip, const Color& colour, int drawMode,
                                  const Rect& src, const Matrix3& matrix, bool linear, Graphics* g, float x,
                                  float y, bool centred)
{
    if (!PrepareDraw(g) || !EnsureTexture(image))
        return;
    ApplyDrawMode(drawMode, colour, image, g);
    // Overrides any wrapping ApplyDrawMode allowed; otherwise filtering at an edge could blend in
    // texels from the opposite side.
    mDevice->set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    mDevice->set_sampler_state(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    D3DTextureData* data = texture_data(image);
    data->mPremultiplied = image->GetPremultipliedAlpha();
    if (mTransformStack.empty()) {
        SetLinearFilter(linear, *mDevice);
        data->blt_transformed(*mDevice, matrix, src, pack(colour), clip, x, y, centred);
        return;
    }
    const Matrix3& k = mTransformStack.back();
    // Under a stack transform the filter is linear regardless of the argument.
    SetLinearFilter(true, *mDevice);
    if (x == 0 && y == 0) {
        data->blt_transformed(*mDevice, Matrix3::Multiply(k, matrix), src, pack(colour), clip, 0, 0, centred);
        return;
    }
    // The offset has to go inside the stack's matrix so that it is transformed too, and the
    // centring must then be folded in as well, which is why the last argument is false. For a
    // centred 40 x 20 source at (100, 50) with an identity matrix and a stack scale of 2, corner
    // (0, 0) goes to (-20, -10), then (80, 40), then (160, 80).
    Matrix3 q;
    if (centred)
        q = translation(-float(src.mWidth) * 0.5f, -float(src.mHeight) * 0.5f);
    q = Matrix3::Multiply(matrix, q);
    q = Matrix3::Multiply(translation(x, y), q);
    q = Matrix3::Multiply(k, q);
    data->blt_transformed(*mDevice, q, src, pack(colour), clip, 0, 0, false);
}

// A null image returns before PrepareDraw, so it does not open a frame. The host is asked about
// wireframe on every call, so a switch shows from the next draw on.
void D3DInterface::DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& colour,
                                    int drawMode, Image* image, Graphics* g, float offsetX, float offsetY,
                                    bool linear)
{
    if (!image || !PrepareDraw(g) || !EnsureTexture(image))
        return;
    ApplyDrawMode(drawMode, colour, image, g);
    SetLinearFilter(linear, *mDevice);
    D3DTextureData* data = texture_data(image);
    data->mPremultiplied = image->GetPremultipliedAlpha();
    data->blt_triangles(*mDevice, triangles, count, pack(colour), offsetX, offsetY, mHost->IsWireframe());
}

} // namespace Kiln

namespace Kiln {

namespace {

// Copies the 16 floats in order without transposing, so the matrices in Graphics must already have
// Direct3D's row layout. The assertion stops the build if the sizes ever differ.
D3DMATRIX to_d3d(const float (&m)[16])
{
    D3DMATRIX out;
    static_assert(sizeof out == sizeof m);
    std::memcpy(&out, m, sizeof out);
    return out;
}

} // namespace

// Unlike the 2D draws this one requires a Graphics, because all its matrices come from there;
// without one nothing is drawn.
void D3DInterface::DrawTrianglesTexTransformed(const TriVertex (*triangles)[3], int count,
                                               const Color& colour, int drawMode, Image* image, Graphics* g,
                                               float, float, bool linear)
{
    if (!image || !g || !PrepareDraw(g) || !EnsureTexture(image))
        return;
    ApplyDrawMode(drawMode, colour, image, g);
    SetLinearFilter(linear, *mDevice);
    D3DTextureData* data = texture_data(image);
    data->mPremultiplied = image->GetPremultipliedAlpha();
    orvel::g::d3d::Device& d = *mDevice;
    d.set_transform(D3DTS_WORLD, to_d3d(g->mWorldMatrix));
    d.set_transform(D3DTS_PROJECTION, to_d3d(g->mProjectionMatrix));
    d.set_transform(D3DTS_VIEW, to_d3d(g->mViewMatrix));
    // Texture coordinates pass through the matrix only while this flag is on. It stays on the
    // device until changed, so it must be switched off before any other draw.
    d.set_texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    d.set_transform(D3DTS_TEXTURE0, to_d3d(g->mTextureMatrix));
    if (g->mSecondTexture) {
        d.set_transform(D3DTS_TEXTURE1, to_d3d(g->mTextureMatrix2));
        d.set_texture_stage_state(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    }
    try {
        data->blt_triangles_3d(d, triangles, count, pack(colour), mHost->IsWireframe());
    } catch (...) {
        // Restores both stages before passing the exception on, or the following 2D draws would
        // have their texture coordinates transformed. Stage 1 is reset even if it was not switched
        // on, which changes nothing.
        d.set_texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d.set_texture_stage_state(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        throw;
    }
    d.set_texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d.set_texture_stage_state(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

} // namespace Kiln
