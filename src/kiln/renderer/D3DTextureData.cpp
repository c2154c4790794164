/*
 * Keeps an image on the graphics card as a grid of Direct3D 9 textures, draws it as rectangles,
 * transformed quads or triangle lists, and reads its pixels back. create_direct3d_textures picks a
 * format, has layout_pieces size the grid when something relevant changed, then fills each piece
 * from the image. Pieces are stored row by row, so a piece's index is row * mColumns + column, and
 * the drawing and reading code relies on that order. Rectangle drawing and ReadPixel find their
 * piece through get_piece, while draw_triangles cuts triangles along the piece borders itself. A
 * zero mPixelFormat marks textures that could not be created.
 */
#include "kiln/renderer/D3DTextureData.h"

#include "kiln/base/Matrix3.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/renderer/CopyImageRect.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/TextureLimits.h"
#include "kiln/renderer/VertexPolygon.h"

#include "d3d/BatchRenderer.h"
#include "d3d/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Kiln {

namespace {

using orvel::g::d3d::BatchRenderer;
using orvel::g::d3d::Device;

constexpr DWORD tl_fvf = orvel::g::d3d::VertexFormat<_D3DTLVERTEX>::fvf;

// Both texture stages get the same coordinates, so a second stage would sample at the same place
// as the first.
_D3DTLVERTEX tl_vertex(float x, float y, float u, float v, D3DCOLOR colour)
{
    _D3DTLVERTEX out;
    out.x = x;
    out.y = y;
    out.diffuse = colour;
    out.tu = out.tu2 = u;
    out.tv = out.tv2 = v;
    return out;
}

// Premultiplied images drawn in plain white add their colour as it is.
class SourceBlend
{
public:
    // The restorer is a member built before the body runs, so it is set up before the blend state
    // changes. A drawing method keeps this object as a local for its whole body, which covers its
    // early returns too.
    SourceBlend(Device& device, bool premultiplied, uint32_t colour) : mRestorer(device, D3DRS_SRCBLEND)
    {
        if (premultiplied && colour == 0xFFFFFFFF)
            device.set_render_state(D3DRS_SRCBLEND, D3DBLEND_ONE);
    }

private:
    RenderStateRestorer mRestorer;
};

// Multiplying a 4-bit value by 0x11 repeats it in both halves of the byte, so the full range is
// kept: 0xF becomes 0xFF and 0xA becomes 0xAA.
uint32_t from_4444(uint16_t p)
{
    uint32_t a = (p >> 12) & 0xF, r = (p >> 8) & 0xF, g = (p >> 4) & 0xF, b = p & 0xF;
    return (a * 0x11) << 24 | (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
}

// The top bits of each channel are copied into the low bits left empty by the shift, so full
// intensity stays full. Red 31 gives 248 | 7 = 255 and red 16 gives 128 | 4 = 132. The format has
// no alpha, so the result is opaque.
uint32_t from_565(uint16_t p)
{
    uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

} // namespace

// The pixel format constants are also tested as bits in the mask of supported formats. A value
// outside the four cases maps to D3DFMT_UNKNOWN.
D3DFORMAT PixelFormatToD3D(int pixelFormat)
{
    switch (pixelFormat) {
    case PixelFormat_A8R8G8B8:
        return D3DFMT_A8R8G8B8;
    case PixelFormat_A4R4G4B4:
        return D3DFMT_A4R4G4B4;
    case PixelFormat_R5G6B5:
        return D3DFMT_R5G6B5;
    case PixelFormat_Palette8:
        return D3DFMT_P8;
    default:
        return D3DFMT_UNKNOWN;
    }
}

// Bytes for one pixel, used to add up mTextureBytes. An unlisted format counts as 0.
int PixelFormatBytes(int pixelFormat)
{
    switch (pixelFormat) {
    case PixelFormat_A8R8G8B8:
        return 4;
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R5G6B5:
        return 2;
    case PixelFormat_Palette8:
        return 1;
    default:
        return 0;
    }
}

// Wraps an existing texture as a grid of one piece. The added reference is balanced by the Release
// in release_textures, so the caller keeps its own reference. A null texture is accepted, and
// reading pixels then returns false.
D3DTextureData::D3DTextureData(IDirect3DTexture9* texture, int width, int height)
{
    if (texture)
        texture->AddRef();
    mPieces.push_back(Piece{texture, width, height});
    mWidth = mPieceWidth = width;
    mHeight = mPieceHeight = height;
    mColumns = mRows = 1;
    mMaxU = mMaxV = 1.0f;
    mPixelFormat = PixelFormat_A8R8G8B8;
    mTextureBytes = width * height * 4;
}

// Hands the release to the interface, and does nothing when there is none.
void D3DTextureData::ReleaseFor(MemoryImage* image)
{
    if (mInterface)
        mInterface->ReleaseImageTexture(image);
}

D3DTextureData::~D3DTextureData()
{
    release_textures();
}

// Gives back one reference for each piece and empties the grid. An empty mPieces makes the next
// create_direct3d_textures build everything again, and the byte count restarts at 0 because
// creation adds to it piece by piece.
void D3DTextureData::release_textures()
{
    for (Piece& piece : mPieces) {
        if (piece.mTexture)
            piece.mTexture->Release();
    }
    mPieces.clear();
    mTextureBytes = 0;
}

// Works out the grid and the size of each piece without creating textures. It reads mImageFlags,
// so the caller must store the image's flags first. Inner pieces share one size, while the right
// column, the bottom row and their shared corner get sizes of their own to fit what is left of the
// image.
void D3DTextureData::layout_pieces(MemoryImage& image)
{
    const TextureLimits& limits = GetTextureLimits();
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    int pw = w, ph = h;
    ChooseTextureSize(pw, ph, false, limits.mPowerOfTwo, mImageFlags);
    // The last column holds the remainder. With a width of 300 and pieces of 256 that is 44, which
    // ChooseTextureSize then turns into a usable texture size. A remainder of 0 means the last
    // column is full and keeps the normal width.
    int rw = w % pw, rh = ph;
    if (rw > 0)
        ChooseTextureSize(rw, rh, true, limits.mPowerOfTwo, mImageFlags);
    else
        rw = pw;
    int bw = pw, bh = h % ph;
    if (bh > 0)
        ChooseTextureSize(bw, bh, true, limits.mPowerOfTwo, mImageFlags);
    else
        bh = ph;
    int cw = rw, ch = bh;
    ChooseTextureSize(cw, ch, true, limits.mPowerOfTwo, mImageFlags);

    mPieceWidth = pw;
    mPieceHeight = ph;
    // Division rounded up, so a partly filled piece still counts: (300 + 255) / 256 = 2, while a
    // width of 256 gives 1.
    mColumns = (w + pw - 1) / pw;
    mRows = (h + ph - 1) / ph;
    release_textures();
    mPieces.assign(size_t(mColumns) * size_t(mRows), Piece{nullptr, pw, ph});
    for (int r = 0; r < mRows; ++r) {
        Piece& last = mPieces[size_t(r * mColumns + mColumns - 1)];
        last.mWidth = rw;
        last.mHeight = rh;
    }
    for (int c = 0; c < mColumns; ++c) {
        Piece& bottom = mPieces[size_t((mRows - 1) * mColumns + c)];
        bottom.mWidth = bw;
        bottom.mHeight = bh;
    }
    // The corner piece belongs to both the last column and the bottom row, so it is set last, over
    // what the two loops wrote. The grid is empty when the image has no width or no height.
    if (!mPieces.empty()) {
        mPieces.back().mWidth = cw;
        mPieces.back().mHeight = ch;
    }
    // The image's extent measured in normal pieces, not in the last piece's size. A width of 300
    // over pieces of 256 gives about 1.17, and draw_triangles takes a value above 1 as a sign that
    // there are several pieces.
    mMaxU = float(w) / float(pw);
    mMaxV = float(h) / float(ph);
}

// Brings the textures up to date with the image. If size, format and flags are unchanged the
// existing textures are refilled, otherwise they are released and created anew.
void D3DTextureData::create_direct3d_textures(MemoryImage& image, Device& device)
{
    image.FreeDerivedBuffers();
    const int supported = GetTextureLimits().mSupportedFormats;
    int format = PixelFormat_A8R8G8B8;
    // An image without alpha or transparency takes the 16-bit format when the device supports it,
    // unless flag 8 is set. This test comes first, so an opaque image gets it even when flag 4 is
    // set.
    if (!image.mHasAlpha && !image.mHasTrans && (supported & PixelFormat_R5G6B5) &&
        !(image.mTextureFlags & 8))
        format = PixelFormat_R5G6B5;
    if (format == PixelFormat_A8R8G8B8) {
        // Flag 4 asks for the 4-bit format. It falls back to 32 bits only if the device lacks the
        // first and has the second.
        if (image.mTextureFlags & 4) {
            if ((supported & PixelFormat_A4R4G4B4) || !(supported & PixelFormat_A8R8G8B8))
                format = PixelFormat_A4R4G4B4;
        } else if (!(supported & PixelFormat_A8R8G8B8)) {
            // Without 32-bit support this is the last choice, taken without checking that it is
            // supported.
            format = PixelFormat_A4R4G4B4;
        }
    }

    bool create = false;
    // The flags count as well as the size because they are passed to ChooseTextureSize and can
    // alter the layout.
    if (mWidth != image.GetWidth() || mHeight != image.GetHeight() || format != mPixelFormat ||
        int(image.mTextureFlags) != mImageFlags || mPieces.empty()) {
        release_textures();
        mPixelFormat = format;
        mImageFlags = int(image.mTextureFlags);
        layout_pieces(image);
        create = true;
    }

    const int bytes = PixelFormatBytes(format);
    size_t index = 0;
    // Steps by the normal piece size, which is right for the smaller edge pieces too, since
    // nothing follows them in their row or column. The index advances in the same row order that
    // layout_pieces used.
    for (int y = 0; y < image.GetHeight(); y += mPieceHeight) {
        for (int x = 0; x < image.GetWidth() && index < mPieces.size(); x += mPieceWidth, ++index) {
            Piece& piece = mPieces[index];
            if (create) {
                if (device.texture(0))
                    device.set_texture(0, nullptr);
                // One mip level is enough because only level 0 is filled. A managed texture can be
                // locked for filling and reading, and Direct3D keeps a system memory copy that
                // survives a device reset.
                piece.mTexture = device.create_direct3d_texture(
                    UINT(piece.mWidth), UINT(piece.mHeight), PixelFormatToD3D(format), 1, 0, D3DPOOL_MANAGED);
                // Setting the format to 0 makes the read methods return false, and since it
                // differs from the format chosen on the next call, that call rebuilds the whole
                // grid.
                if (!piece.mTexture) {
                    mPixelFormat = 0;
                    return;
                }
                mTextureBytes += piece.mWidth * piece.mHeight * bytes;
            }
            fill_texture_piece(piece.mTexture, image, x, y, piece.mWidth, piece.mHeight, format);
        }
    }
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    mChangeCount = image.mChangeCount;
    mPixelFormat = format;
}

// Copies the part of the image that starts at x, y into one texture, converting it to the
// texture's format. Nothing is written if the texture is null or the lock fails. Once locked, the
// texture is unlocked even when there is nothing to copy.
void fill_texture_piece(IDirect3DTexture9* texture, MemoryImage& image, int x, int y, int width, int height,
                        int pixelFormat)
{
    if (!texture)
        return;
    D3DLOCKED_RECT locked = {};
    if (CheckDXError(texture->LockRect(0, &locked, nullptr, 0), "Lock Texture"))
        return;
    // Edge pieces can be larger than what is left of the image. At x = 256 in an image 300 wide, a
    // piece 64 wide receives only 44 columns, and pad tells the copy that spare columns follow.
    const int cw = std::min(image.GetWidth() - x, width);
    const int ch = std::min(image.GetHeight() - y, height);
    if (cw >= 1 && ch >= 1) {
        const bool pad = cw < width;
        switch (pixelFormat) {
        case PixelFormat_A8R8G8B8:
            CopyImageRect8888(locked.pBits, locked.Pitch, image, x, y, cw, ch, pad);
            break;
        case PixelFormat_A4R4G4B4:
            CopyImageRect4444(locked.pBits, locked.Pitch, image, x, y, cw, ch, pad);
            break;
        case PixelFormat_R5G6B5:
            CopyImageRect565(locked.pBits, locked.Pitch, image, x, y, cw, ch, pad);
            break;
        case PixelFormat_Palette8:
            CopyImageRectPalette8(locked.pBits, locked.Pitch, image, x, y, cw, ch, pad);
            break;
        default:
            break;
        }
        // Repeats the last image row once below the image, so that filtering at the bottom edge
        // blends with the same colours and not with unset memory. The copy takes a whole pitch, so
        // it includes any padding column already written. One spare row is known to exist because
        // ch < height.
        if (ch < height) {
            uint8_t* rows = static_cast<uint8_t*>(locked.pBits);
            std::memcpy(rows + ptrdiff_t(ch) * locked.Pitch, rows + ptrdiff_t(ch - 1) * locked.Pitch,
                        size_t(locked.Pitch));
        }
    }
    CheckDXError(texture->UnlockRect(0), "Texture Unlock");
}

// Finds the piece that holds x, y and returns the part of the requested area lying in that piece,
// with texture coordinates relative to it. With pieces of 256 and a last one of 64, asking for 60
// columns at x = 250 returns 6; asking again at 256 for the other 54 returns them with u from 0 to
// 54/64. Callers therefore loop, moving on by the returned size.
D3DTextureData::PieceView D3DTextureData::get_piece(int x, int y, int width, int height) const
{
    PieceView view;
    if (mPieceWidth <= 0 || mPieceHeight <= 0 || x < 0 || y < 0)
        return view;
    const int column = x / mPieceWidth;
    const int row = y / mPieceHeight;
    if (column >= mColumns || row >= mRows)
        return view;
    const Piece& piece = mPieces[size_t(row * mColumns + column)];
    const int ox = x % mPieceWidth;
    const int oy = y % mPieceHeight;
    const int right = std::min(ox + width, piece.mWidth);
    const int bottom = std::min(oy + height, piece.mHeight);
    view.texture = piece.mTexture;
    // Zero or negative when the start lies beyond a smaller edge piece: offset 70 in a piece 64
    // wide gives -6. The drawing loops stop on such a value.
    view.width = right - ox;
    view.height = bottom - oy;
    view.left = float(ox) / float(piece.mWidth);
    view.top = float(oy) / float(piece.mHeight);
    view.right = float(right) / float(piece.mWidth);
    view.bottom = float(bottom) / float(piece.mHeight);
    return view;
}

// Draws the source rectangle unscaled, one quad for each piece it touches. Drawing ends at the
// first position that no piece covers, and quads drawn before that remain.
void D3DTextureData::blt(Device& device, float x, float y, const Rect& src, uint32_t colour)
{
    SourceBlend blend(device, mPremultiplied, colour);
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    device.set_fvf(tl_fvf);
    float dy = y;
    for (int sy = src.mY; sy < src.mY + src.mHeight;) {
        float dx = x;
        int band = 0;
        for (int sx = src.mX; sx < src.mX + src.mWidth;) {
            PieceView p = get_piece(sx, sy, src.mX + src.mWidth - sx, src.mY + src.mHeight - sy);
            if (p.width <= 0 || p.height <= 0)
                return;
            // Direct3D 9 places pixel centres on whole coordinates, so the quad moves back by half
            // a pixel to line texels up with pixels.
            const float left = dx - 0.5f, top = dy - 0.5f;
            _D3DTLVERTEX quad[4] = {
                tl_vertex(left, top, p.left, p.top, colour),
                tl_vertex(left + float(p.width), top, p.right, p.top, colour),
                tl_vertex(left, top + float(p.height), p.left, p.bottom, colour),
                tl_vertex(left + float(p.width), top + float(p.height), p.right, p.bottom, colour),
            };
            device.set_texture(0, p.texture);
            device.draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(_D3DTLVERTEX));
            sx += p.width;
            dx += float(p.width);
            // The next row of pieces starts below the part just drawn, so the height is carried
            // out of the inner loop.
            band = p.height;
        }
        sy += band;
        dy += float(band);
    }
}

// Draws the source rectangle through a matrix, splitting it by pieces as blt does. Each corner is
// mapped in the rectangle's own space, where neighbouring quads share their edge coordinates, so
// rotation and scaling keep the pieces joined.
void D3DTextureData::blt_transformed(Device& device, const Matrix3& matrix, const Rect& src, uint32_t colour,
                                     const Rect* clip, float x, float y, bool centred)
{
    SourceBlend blend(device, mPremultiplied, colour);
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    // Centred drawing puts the local origin in the middle of the rectangle, so the matrix turns
    // about that point, and leaves out the half-pixel shift. A source 40 wide then runs from -20
    // to 20.
    const float originX = centred ? -float(src.mWidth) * 0.5f : 0.0f;
    const float originY = centred ? -float(src.mHeight) * 0.5f : 0.0f;
    const float bias = centred ? 0.0f : 0.5f;
    const float* a = matrix.m;
    auto map = [&](float lx, float ly, float u, float v) {
        return tl_vertex(a[0] * lx + a[1] * ly + a[2] + x - bias, a[3] * lx + a[4] * ly + a[5] + y - bias, u,
                         v, colour);
    };
    // Right and bottom edges are exclusive, so a corner exactly on them sends the quad through the
    // clipper. The lambda reads clip without a null test, and the caller must check it first.
    auto outside = [&](const _D3DTLVERTEX& v) {
        return v.x < float(clip->mX) || v.x >= float(clip->mX + clip->mWidth) || v.y < float(clip->mY) ||
               v.y >= float(clip->mY + clip->mHeight);
    };
    float ly = originY;
    for (int sy = src.mY; sy < src.mY + src.mHeight;) {
        float lx = originX;
        int band = 0;
        for (int sx = src.mX; sx < src.mX + src.mWidth;) {
            PieceView p = get_piece(sx, sy, src.mX + src.mWidth - sx, src.mY + src.mHeight - sy);
            if (p.width <= 0 || p.height <= 0)
                return;
            const float w = float(p.width), h = float(p.height);
            _D3DTLVERTEX quad[4] = {
                map(lx, ly, p.left, p.top),
                map(lx, ly + h, p.left, p.bottom),
                map(lx + w, ly, p.right, p.top),
                map(lx + w, ly + h, p.right, p.bottom),
            };
            device.set_texture(0, p.texture);
            bool clipped = clip && std::any_of(quad, quad + 4, outside);
            if (!clipped) {
                device.set_fvf(tl_fvf);
                device.draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(_D3DTLVERTEX));
            } else {
                TLVertexPolygon polygon;
                // The quad is in strip order, which zigzags: top left, bottom left, top right,
                // bottom right. A fan needs the corners in order around the outline, hence 0, 1,
                // 3, 2.
                polygon.Append(quad[0]);
                polygon.Append(quad[1]);
                polygon.Append(quad[3]);
                polygon.Append(quad[2]);
                DrawClippedFan(*clip, polygon, device);
            }
            sx += p.width;
            lx += w;
            band = p.height;
        }
        sy += band;
        ly += float(band);
    }
}

// Shared body of both triangle methods, with V deciding whether vertices are already in screen
// space. A single piece can be drawn directly; with several, each triangle is cut into the parts
// that fall in each piece and those parts are drawn piece by piece.
template <class V>
void D3DTextureData::draw_triangles(Device& device, const TriVertex (*triangles)[3], int count,
                                    uint32_t colour, float offsetX, float offsetY, bool wireframe)
{
    SourceBlend blend(device, mPremultiplied, colour);
    if (wireframe)
        device.set_render_state(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    if (count <= 0 || mPieces.empty())
        return;
    // Turns image coordinates, where 1 is the far edge of the image, into units of one normal
    // piece. A vertex colour of 0 means none was given and takes the call's colour, so a vertex
    // cannot ask for transparent black.
    auto make = [&](const TriVertex& t) {
        V v;
        v.x = t.x + offsetX;
        v.y = t.y + offsetY;
        v.z = t.z;
        if constexpr (std::is_same_v<V, _D3DTLVERTEX>)
            v.rhw = t.rhw;
        v.diffuse = t.color ? t.color : colour;
        v.tu = t.u * mMaxU;
        v.tv = t.v * mMaxV;
        v.tu2 = t.su;
        v.tv2 = t.sv;
        return v;
    };

    // The image fits in one piece, so the scaled coordinates already address that texture and no
    // cutting is needed.
    if (mMaxU <= 1.0f && mMaxV <= 1.0f) {
        BatchRenderer<V> renderer;
        renderer.set_primitive_type(D3DPT_TRIANGLELIST);
        renderer.begin(&device, std::min(count, 100));
        device.set_texture(0, mPieces[0].mTexture);
        for (int i = 0; i < count; ++i) {
            V v[3] = {make(triangles[i][0]), make(triangles[i][1]), make(triangles[i][2])};
            renderer.add(v, 3);
        }
        renderer.end();
        return;
    }

    // Per-piece lists, kept between calls so that their memory is reused.
    static std::vector<std::vector<V>> lists;
    // There is one set of lists for each vertex type, shared by all textures, so triangles left
    // from an earlier call must be cleared before the set is resized to this grid.
    for (auto& list : lists)
        list.clear();
    lists.resize(mPieces.size());
    const float firstWidth = float(mPieces[0].mWidth);
    const float firstHeight = float(mPieces[0].mHeight);
    for (int i = 0; i < count; ++i) {
        V v[3] = {make(triangles[i][0]), make(triangles[i][1]), make(triangles[i][2])};
        // The second stage's coordinates do not follow the pieces.
        for (V& p : v)
            p.tu2 = p.tv2 = 0;
        // Starting from the opposite limits also clamps the range to the image. The floor and
        // ceiling then give the pieces the triangle may touch: u from 0.9 to 1.1 gives columns 0
        // and 1, with c1 = 2 exclusive.
        float minU = mMaxU, minV = mMaxV, maxU = 0, maxV = 0;
        for (const auto& p : v) {
            minU = std::min(minU, p.tu);
            minV = std::min(minV, p.tv);
            maxU = std::max(maxU, p.tu);
            maxV = std::max(maxV, p.tv);
        }
        const int c0 = std::max(0, int(std::floor(minU)));
        const int c1 = std::min(mColumns, int(std::ceil(maxU)));
        const int r0 = std::max(0, int(std::floor(minV)));
        const int r1 = std::min(mRows, int(std::ceil(maxV)));
        for (int r = r0; r < r1; ++r) {
            for (int k = c0; k < c1; ++k) {
                const Piece& piece = mPieces[size_t(r * mColumns + k)];
                VertexPolygon<V> polygon;
                for (const auto& p : v) {
                    V q = p;
                    // Moves the coordinates so that this piece covers 0 to 1, which the clipping
                    // below depends on.
                    q.tu -= float(k);
                    q.tv -= float(r);
                    // Coordinates are in units of a normal piece, so a smaller edge piece needs
                    // them stretched. With pieces of 256 and a last one of 64, the image edge at
                    // 300 is 44/256 after the shift, and multiplying by 256/64 gives 44/64.
                    if (r == mRows - 1)
                        q.tv *= firstHeight / float(piece.mHeight);
                    if (k == mColumns - 1)
                        q.tu *= firstWidth / float(piece.mWidth);
                    polygon.Append(q);
                }
                ClipToUnitSquare(polygon);
                auto& list = lists[size_t(r * mColumns + k)];
                // Splits the clipped polygon into a fan around its first vertex. Four corners give
                // two triangles, and fewer than three give none.
                for (int j = 2; j < polygon.Count(); ++j) {
                    list.push_back(polygon[0]);
                    list.push_back(polygon[j - 1]);
                    list.push_back(polygon[j]);
                }
            }
        }
    }
    BatchRenderer<V> renderer;
    renderer.set_primitive_type(D3DPT_TRIANGLELIST);
    renderer.begin(&device, 100);
    // Clamping stops filtering at a piece's edge from wrapping round to its opposite side, which
    // would show as seams between pieces.
    for (DWORD stage = 0; stage < 2; ++stage) {
        device.set_sampler_state(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device.set_sampler_state(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].empty())
            continue;
        device.set_texture(0, mPieces[i].mTexture);
        renderer.add(lists[i].data(), int(lists[i].size()));
        // Each piece has its own texture, so its triangles must be sent before the next texture is
        // set.
        renderer.flush();
    }
    renderer.end();
}

void D3DTextureData::blt_triangles(Device& device, const TriVertex (*triangles)[3], int count,
                                   uint32_t colour, float offsetX, float offsetY, bool wireframe)
{
    draw_triangles<_D3DTLVERTEX>(device, triangles, count, colour, offsetX, offsetY, wireframe);
}

// Uses vertices without rhw, which Direct3D passes through its own transforms, and so takes no
// screen offset.
void D3DTextureData::blt_triangles_3d(Device& device, const TriVertex (*triangles)[3], int count,
                                      uint32_t colour, bool wireframe)
{
    draw_triangles<_D3DVERTEX>(device, triangles, count, colour, 0, 0, wireframe);
}

// Copies the whole image into pixels as 32-bit ARGB, with rows packed at width and no gaps. The
// size must match exactly. If a later piece is missing or cannot be locked it returns false, with
// the earlier pieces already written.
bool D3DTextureData::ReadPixels(uint32_t* pixels, int width, int height)
{
    if (mPixelFormat == 0 || width != mWidth || height != mHeight)
        return false;
    size_t index = 0;
    for (int y = 0; y < mHeight; y += mPieceHeight) {
        for (int x = 0; x < mWidth && index < mPieces.size(); x += mPieceWidth, ++index) {
            const Piece& piece = mPieces[index];
            if (!piece.mTexture)
                return false;
            D3DLOCKED_RECT locked = {};
            if (CheckDXError(piece.mTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), "Lock Texture"))
                return false;
            // Keeps the padding of edge pieces out of the result.
            const int cw = std::min(mWidth - x, piece.mWidth);
            const int ch = std::min(mHeight - y, piece.mHeight);
            for (int row = 0; row < ch; ++row) {
                const uint8_t* in = static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch;
                uint32_t* out = pixels + size_t(y + row) * size_t(width) + size_t(x);
                for (int col = 0; col < cw; ++col) {
                    switch (mPixelFormat) {
                    case PixelFormat_A8R8G8B8:
                        out[col] = reinterpret_cast<const uint32_t*>(in)[col];
                        break;
                    case PixelFormat_A4R4G4B4:
                        out[col] = from_4444(reinterpret_cast<const uint16_t*>(in)[col]);
                        break;
                    case PixelFormat_R5G6B5:
                        out[col] = from_565(reinterpret_cast<const uint16_t*>(in)[col]);
                        break;
                    default:
                        out[col] = 0;
                        break;
                    }
                }
            }
            piece.mTexture->UnlockRect(0);
        }
    }
    return true;
}

// Reads one pixel by locking only the piece that holds it. argb is left untouched when the method
// returns false.
bool D3DTextureData::ReadPixel(int x, int y, uint32_t& argb)
{
    if (mPixelFormat == 0 || x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return false;
    PieceView p = get_piece(x, y, 1, 1);
    if (!p.texture)
        return false;
    D3DLOCKED_RECT locked = {};
    if (CheckDXError(p.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), "Lock Texture"))
        return false;
    const uint8_t* row =
        static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t(y % mPieceHeight) * locked.Pitch;
    // The offset within the piece, worked out with the normal piece size just as get_piece does,
    // since the locked memory starts at the piece's own corner.
    const int col = x % mPieceWidth;
    switch (mPixelFormat) {
    case PixelFormat_A8R8G8B8:
        argb = reinterpret_cast<const uint32_t*>(row)[col];
        break;
    case PixelFormat_A4R4G4B4:
        argb = from_4444(reinterpret_cast<const uint16_t*>(row)[col]);
        break;
    case PixelFormat_R5G6B5:
        argb = from_565(reinterpret_cast<const uint16_t*>(row)[col]);
        break;
    default:
        argb = 0;
        break;
    }
    p.texture->UnlockRect(0);
    return true;
}

} // namespace Kiln
