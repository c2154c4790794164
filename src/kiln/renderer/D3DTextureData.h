#pragma once
// Kiln::D3DTextureData: the Direct3D copy of one memory image, a grid of
// texture pieces no larger than the device allows, in row-major order. The
// Direct3D interface makes it on the first drawing of an image, re-uploads
// the pixels when the image changed and deletes it when the image goes or
// the video memory is freed. It also draws the image piece by piece: plain
// quads (blt), quads through a matrix with clipping (blt_transformed) and
// textured triangles that may span several pieces (blt_triangles). The
// callers set the render states first. Main thread only.

#include "kiln/base/Rect.h"
#include "kiln/graphics/TextureData.h"
#include "kiln/graphics/TriVertex.h"

#include "d3d9.h"

#include <vector>

namespace orvel::g::d3d {
class Device;
}

namespace Kiln {

class D3DInterface;
class Matrix3;
class MemoryImage;

class D3DTextureData : public TextureData
{
public:
    struct Piece
    {
        IDirect3DTexture9* mTexture = nullptr; // one reference owned
        int mWidth = 0;
        int mHeight = 0;
    };

    struct PieceView
    {
        IDirect3DTexture9* texture = nullptr;
        int width = 0;
        int height = 0;
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };

    D3DTextureData() = default;
    // A record of one piece on a texture it does not make (a render
    // target's); takes a reference.
    D3DTextureData(IDirect3DTexture9* texture, int width, int height);
    ~D3DTextureData() override;
    D3DTextureData(const D3DTextureData&) = delete;
    D3DTextureData& operator=(const D3DTextureData&) = delete;

    // The interface whose list of textured images holds the image (null for
    // a render target's record); it forgets an image that goes without its
    // registry having told it.
    void SetInterface(D3DInterface* owner) { mInterface = owner; }
    D3DInterface* GetInterface() const { return mInterface; }
    void ReleaseFor(MemoryImage* image) override;

    // Lays out (when the size, format or flags changed) and uploads the
    // image; a device failure is ExcD3d.
    void create_direct3d_textures(MemoryImage& image, orvel::g::d3d::Device& device);
    void release_textures();
    void layout_pieces(MemoryImage& image);
    // The piece holding (x, y) and the part of a width x height rectangle
    // from there that lies in it, with its texture coordinates.
    PieceView get_piece(int x, int y, int width, int height) const;

    // Draws source rectangle src at (x, y), one quad per piece.
    void blt(orvel::g::d3d::Device& device, float x, float y, const Rect& src, uint32_t colour);
    // Draws src mapped by matrix and moved by (x, y); centred maps around
    // the rectangle's centre. With clip, quads that reach past it are cut.
    void blt_transformed(orvel::g::d3d::Device& device, const Matrix3& matrix, const Rect& src,
                         uint32_t colour, const Rect* clip, float x, float y, bool centred);
    // Screen-space triangles with texture coordinates 0..1 across the image;
    // a vertex colour of 0 takes colour.
    void blt_triangles(orvel::g::d3d::Device& device, const TriVertex (*triangles)[3], int count,
                       uint32_t colour, float offsetX, float offsetY, bool wireframe);

    // The same in world space, through the device's transforms (x, y as
    // given, z 0).
    void blt_triangles_3d(orvel::g::d3d::Device& device, const TriVertex (*triangles)[3], int count,
                          uint32_t colour, bool wireframe);

    int GetMemorySize() const override { return mTextureBytes; }
    bool ReadPixels(uint32_t* pixels, int width, int height) override;
    bool ReadPixel(int x, int y, uint32_t& argb) override;

    const std::vector<Piece>& pieces() const { return mPieces; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int columns() const { return mColumns; }
    int rows() const { return mRows; }
    int piece_width() const { return mPieceWidth; }
    int piece_height() const { return mPieceHeight; }
    int change_count() const { return mChangeCount; }
    float max_u() const { return mMaxU; }
    float max_v() const { return mMaxV; }
    int pixel_format() const { return mPixelFormat; }
    int image_flags() const { return mImageFlags; }
    bool mPremultiplied = false;

private:
    template <class V>
    void draw_triangles(orvel::g::d3d::Device& device, const TriVertex (*triangles)[3], int count,
                        uint32_t colour, float offsetX, float offsetY, bool wireframe);

    std::vector<Piece> mPieces;
    D3DInterface* mInterface = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    int mPieceWidth = 0;
    int mPieceHeight = 0;
    int mChangeCount = 0;
    int mTextureBytes = 0;
    float mMaxU = 0;
    float mMaxV = 0;
    int mPixelFormat = 0;
    int mImageFlags = 0;
};

// Uploads the image part at (x, y) into level 0 of texture, width x height,
// with one copied column and row past the image's edge where the piece is
// larger. A failed lock leaves the piece as it was.
void fill_texture_piece(IDirect3DTexture9* texture, MemoryImage& image, int x, int y, int width, int height,
                        int pixelFormat);

// The Direct3D format of a pixel format code, and its bytes per pixel.
D3DFORMAT PixelFormatToD3D(int pixelFormat);
int PixelFormatBytes(int pixelFormat);

} // namespace Kiln
