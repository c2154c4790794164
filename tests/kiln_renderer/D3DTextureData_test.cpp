/*
 * Exercises the path from a memory image to Direct3D textures and back, together with the size
 * rules and error reporting around it. Image tests build a patterned image, have the texture data
 * cut it into pieces and upload it, then compare layout, texels and source rectangles with worked
 * values. The size tests need no image and call the limit and rounding functions directly. Texture
 * limits and the last DX error are shared state outside the test objects, so the error test clears
 * what it touches before and after.
 */
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/renderer/CopyImageRect.h"
#include "kiln/renderer/D3DTextureData.h"
#include "kiln/renderer/TextureLimits.h"

#include "kiln_renderer/D3DFixture.h"

#include <vector>

namespace {

using Kiln::D3DTextureData;

// One input image with its expected cutting. The right width belongs to the last piece of the
// first row, the corner sizes to the last piece of all, and zero bytes means the memory size is
// not checked.
struct Layout
{
    int width, height, flags;
    int format, columns, rows, piece_width, piece_height;
    int right_width, bottom_height, corner_width, corner_height;
    int bytes;
};

struct TextureDataTest : kilntest::D3DFixture
{
    // Red holds the column, green the row and blue their sum, each wrapping at 256, so a shifted
    // or swapped piece shows up as wrong colours on read-back.
    boost::shared_ptr<Kiln::MemoryImage> image(int width, int height, uint32_t flags, bool opaque = true)
    {
        boost::shared_ptr<Kiln::MemoryImage> out(new Kiln::MemoryImage());
        std::vector<uint32_t> bits(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[size_t(y * width + x)] = (opaque ? 0xFF000000u : 0x80000000u) |
                                              uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                              uint32_t((x + y) & 0xFF);
        out->SetBits(bits.data(), width, height, true);
        out->mTextureFlags = flags;
        return out;
    }
};

TEST_F(TextureDataTest, ChooseTextureSizeTable)
{
    // The results do not follow nearest-power rounding: 65 goes up to 128, and 600 gives 64
    // although 640 gives 512.
    for (auto [in, out] : {std::pair{300, 256}, {200, 256}, {600, 64}, {640, 512}, {1000, 1024}, {65, 128}}) {
        int w = in, h = 2;
        Kiln::ChooseTextureSize(w, h, false, true, 0);
        EXPECT_EQ(w, out) << in;
    }
    int w = 952, h = 128;
    Kiln::ChooseTextureSize(w, h, true, true, 0);
    EXPECT_EQ(w, 1024);
    w = 10, h = 10;
    Kiln::ChooseTextureSize(w, h, false, true, 2);
    EXPECT_EQ(w, 64);
}

TEST_F(TextureDataTest, LimitsFollowTheDeviceCapabilities)
{
    // Zero sizes fall back to 64 with an aspect of 1, even though the caps say 8. Sizes of 4096
    // are capped at 2048, and a zero aspect becomes 65536. The conditional flag alone still counts
    // as power of two.
    struct Case
    {
        DWORD width, height, aspect, caps;
        int max_width, max_height, min, max_aspect;
        bool power_of_two;
    } cases[] = {
        {0, 0, 8, D3DPTEXTURECAPS_POW2, 64, 64, 64, 1, true},
        {4096, 4096, 0, 0, 2048, 2048, 2, 65536, false},
        {1024, 512, 8, D3DPTEXTURECAPS_NONPOW2CONDITIONAL, 1024, 512, 2, 8, true},
    };
    for (const Case& c : cases) {
        D3DCAPS9 caps = {};
        caps.MaxTextureWidth = c.width;
        caps.MaxTextureHeight = c.height;
        caps.MaxTextureAspectRatio = c.aspect;
        caps.TextureCaps = c.caps;
        Kiln::SetTextureLimitsFromCaps(caps);
        const Kiln::TextureLimits& limits = Kiln::GetTextureLimits();
        EXPECT_EQ(limits.mMaxWidth, c.max_width);
        EXPECT_EQ(limits.mMaxHeight, c.max_height);
        EXPECT_EQ(limits.mMinWidth, c.min);
        EXPECT_EQ(limits.mMaxAspectRatio, c.max_aspect);
        EXPECT_EQ(limits.mPowerOfTwo, c.power_of_two);
        EXPECT_EQ(limits.mSupportedFormats, 7);
    }
}

TEST_F(TextureDataTest, PiecesAreLaidOutAndUploaded)
{
    // For 300 x 200, one 256 column leaves 44 pixels, which get a 64-wide texture. For 800 x 600,
    // three 256 columns leave 32, and nine 64 rows leave 24, held in a 32-high piece.
    const Layout layouts[] = {
        {300, 200, 8, 1, 2, 1, 256, 256, 64, 256, 64, 256, (256 * 256 + 64 * 256) * 4},
        {300, 200, 0, 4, 2, 1, 256, 256, 64, 256, 64, 256, (256 * 256 + 64 * 256) * 2},
        {256, 128, 8, 1, 1, 1, 256, 128, 256, 128, 256, 128, 256 * 128 * 4},
        {3000, 100, 8, 1, 2, 1, 2048, 128, 1024, 128, 1024, 128, (2048 + 1024) * 128 * 4},
        {800, 600, 8, 1, 4, 10, 256, 64, 32, 32, 32, 32, 0},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.width) + "x" + std::to_string(l.height));
        auto img = image(l.width, l.height, uint32_t(l.flags));
        D3DTextureData data;
        data.create_direct3d_textures(*img, *device);
        EXPECT_EQ(data.pixel_format(), l.format);
        EXPECT_EQ(data.columns(), l.columns);
        EXPECT_EQ(data.rows(), l.rows);
        EXPECT_EQ(data.piece_width(), l.piece_width);
        EXPECT_EQ(data.piece_height(), l.piece_height);
        // Pieces are stored row by row, so this index is the right end of the first row.
        EXPECT_EQ(data.pieces()[size_t(l.columns - 1)].mWidth, l.right_width);
        EXPECT_EQ(data.pieces().back().mHeight, l.bottom_height);
        EXPECT_EQ(data.pieces().back().mWidth, l.corner_width);
        // This passes 1 when the image spans several columns: 300 / 256 is about 1.17.
        EXPECT_EQ(data.max_u(), float(l.width) / float(l.piece_width));
        if (l.bytes) {
            EXPECT_EQ(data.GetMemorySize(), l.bytes);
        }

        // The device copy reads back as the image (565 within its bits).
        std::vector<uint32_t> back(size_t(l.width) * size_t(l.height));
        ASSERT_TRUE(data.ReadPixels(back.data(), l.width, l.height));
        const uint32_t* bits = img->GetBits();
        // No width in the table is a multiple of 7, so the sampled columns shift from row to row
        // instead of repeating.
        for (size_t i = 0; i < back.size(); i += 7) {
            uint32_t want = l.format == 4 ? Kiln::ToR5G6B5(bits[i]) : bits[i];
            uint32_t got = l.format == 4 ? Kiln::ToR5G6B5(back[i]) : back[i];
            ASSERT_EQ(got, want) << "pixel " << i;
        }
    }
}

TEST_F(TextureDataTest, EdgesArePaddedAndChangesReuploaded)
{
    auto img = image(5, 3, 8);
    D3DTextureData data;
    data.create_direct3d_textures(*img, *device);
    ASSERT_EQ(data.pieces().size(), 1u);
    const auto& piece = data.pieces()[0];
    ASSERT_EQ(piece.mWidth, 8);
    ASSERT_EQ(piece.mHeight, 4);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(piece.mTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pitch counts bytes and may exceed the row's texels, so the row offset is added before the
    // cast to 32-bit texels.
    auto texel = [&](int x, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
    };
    const uint32_t* bits = img->GetBits();
    EXPECT_EQ(texel(5, 0), bits[4]) << "a copy of the last pixel after each row";
    EXPECT_EQ(texel(2, 3), bits[2 * 5 + 2]) << "a copy of the last row below it";
    // The lock must end before the same texture is filled again below.
    piece.mTexture->UnlockRect(0);

    // New pixels, same size: the same textures get them.
    IDirect3DTexture9* before = piece.mTexture;
    std::vector<uint32_t> white(15, 0xFFFFFFFF);
    img->SetBits(white.data(), 5, 3, true);
    img->mTextureFlags = 8;
    ASSERT_NE(img->mChangeCount, data.change_count());
    data.create_direct3d_textures(*img, *device);
    EXPECT_EQ(data.pieces()[0].mTexture, before);
    uint32_t argb = 0;
    ASSERT_TRUE(data.ReadPixel(4, 2, argb));
    EXPECT_EQ(argb, 0xFFFFFFFFu);

    // A new size lays the pieces out again.
    std::vector<uint32_t> bigger(40 * 3, 0xFF00FF00);
    img->SetBits(bigger.data(), 40, 3, true);
    data.create_direct3d_textures(*img, *device);
    EXPECT_EQ(data.pieces()[0].mWidth, 64);
}

TEST_F(TextureDataTest, PiecesSplitSourceRectangles)
{
    auto img = image(300, 20, 8);
    D3DTextureData data;
    data.create_direct3d_textures(*img, *device);
    // The request crosses the seam at 256, so only 256 - 250 = 6 columns come back. The remaining
    // 14 are asked for separately, starting at 256.
    auto left = data.get_piece(250, 0, 20, 5);
    EXPECT_EQ(left.width, 6);
    EXPECT_EQ(left.right, 1.0f);
    auto right = data.get_piece(256, 0, 14, 5);
    EXPECT_EQ(right.left, 0.0f);
    EXPECT_EQ(right.width, 14);
    EXPECT_NE(left.texture, right.texture);
}

} // namespace

namespace {

TEST(CheckDXError, FailuresAreRecordedAndWritten)
{
    std::string written_name, written_value;
    // The writer captures local strings by reference, so it has to be removed before this test
    // returns.
    Kiln::SetDXErrorRegistryWriter([&](const std::string& name, const std::string& value) {
        written_name = name;
        written_value = value;
    });
    Kiln::ClearLastDXError();
    EXPECT_FALSE(Kiln::CheckDXError(D3D_OK, "Lock Texture"));
    EXPECT_TRUE(Kiln::GetLastDXErrorText().empty());
    EXPECT_TRUE(written_name.empty());

    EXPECT_TRUE(Kiln::CheckDXError(D3DERR_INVALIDCALL, "Lock Texture"));
    EXPECT_EQ(Kiln::GetLastDXErrorCode(), D3DERR_INVALIDCALL);
    // Searching from position 0 backwards can only match at the start, making this a prefix test;
    // the size check then proves that some error text follows.
    EXPECT_EQ(Kiln::GetLastDXErrorText().rfind("Lock Texture: ", 0), 0u);
    EXPECT_GT(Kiln::GetLastDXErrorText().size(), std::string("Lock Texture: ").size());
    EXPECT_EQ(written_name, "Test3D\\RuntimeError");
    EXPECT_EQ(written_value, Kiln::GetLastDXErrorText());
    Kiln::SetDXErrorRegistryWriter(nullptr);
    Kiln::ClearLastDXError();
}

} // namespace
