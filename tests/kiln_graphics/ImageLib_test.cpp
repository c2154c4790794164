/*
 * Checks that ImageLib reads and writes its picture formats, finds files by name and refuses
 * damaged or oversized data. Most tests make a known pixel pattern, write it with a fixture into a
 * temporary folder, load it through ImageLib and compare the ARGB pixels or the text of LastError.
 * The JPEG 2000 codec is loaded before each test and freed after it. The pixel and scan limits are
 * global settings, so a test that changes one has to put it back before it ends.
 */
#include "kiln/graphics/ImageLib.h"
#include "kiln_graphics/PictureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using fixtures::Pixels;
using fixtures::TempFolder;

// Copies the pixels into a vector so that whole pictures can be compared at once. The sides are
// widened before they are multiplied, so the product is not limited to the range of int.
std::vector<uint32_t> bits_of(const ImageLib::Image& image)
{
    return std::vector<uint32_t>(image.mBits.get(),
                                 image.mBits.get() + size_t(image.mWidth) * size_t(image.mHeight));
}

// The pixel expected from a grey file: opaque, with the source's green in all three colours.
// Multiplying by 0x010101 repeats the byte, so a green of 0x40 gives 0xFF404040.
uint32_t grey_of_green(uint32_t c)
{
    uint32_t g = (c >> 8) & 0xFF;
    return 0xFF000000u | g * 0x010101u;
}

// The largest difference over the four channels, alpha included. 0xFF102030 against 0xFF0E2031
// gives 2, from red. Lossy formats are compared with it, where exact equality cannot be asked for.
int max_channel_difference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Loading and freeing the codec around each test keeps the tests independent of their order. A
// test that frees the codec itself loads it again, so that the call in TearDown still has one to
// free.
class ImageLibTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageLib::LoadJ2KCodec(); }
    void TearDown() override { ImageLib::FreeJ2KCodec(); }
    TempFolder folder{"kiln_imagelib"};
};

// One file format: how to write the fixture and what each pixel should read back as. The alpha
// flag also chooses the source pattern, so a format without alpha starts from a picture made
// without it.
struct FormatCase
{
    const char* name;
    const char* file;
    std::function<void(const std::string&, const Pixels&)> write;
    bool alpha;                                 // the file keeps the alpha channel
    std::function<uint32_t(uint32_t)> expected; // the pixel read back, exactly; null: JPEG tolerance
};

TEST_F(ImageLibTest, EveryFormatDecodesItsFixture)
{
    const FormatCase cases[] = {
        {"png rgba", "p/rgba.png", [](auto& p, auto& px) { fixtures::write_png(p, px, 6); }, true,
         [](uint32_t c) { return c; }},
        {"png rgb interlaced", "p/rgbi.png",
         [](auto& p, auto& px) { fixtures::write_png(p, px, 2, 8, true); }, false,
         [](uint32_t c) { return c | 0xFF000000u; }},
        {"png grey", "p/grey.png", [](auto& p, auto& px) { fixtures::write_png(p, px, 0); }, false,
         grey_of_green},
        {"webp", "w/a.webp", fixtures::write_webp_lossless, true, [](uint32_t c) { return c; }},
        {"wep", "w/b.wep", fixtures::write_webp_lossless, true, [](uint32_t c) { return c; }},
        {"j2k", "j/a.j2k", [](auto& p, auto& px) { fixtures::write_j2k(p, px, false, true); }, true,
         [](uint32_t c) { return c; }},
        {"jp2", "j/b.jp2", [](auto& p, auto& px) { fixtures::write_j2k(p, px, true, false); }, false,
         [](uint32_t c) { return c | 0xFF000000u; }},
        {"tga", "t/a.tga", [](auto& p, auto& px) { fixtures::write_bytes(p, fixtures::tga_bytes(px)); }, true,
         [](uint32_t c) { return c; }},
        {"jpeg rgb", "g/rgb.jpg", [](auto& p, auto& px) { fixtures::write_jpeg(p, px, false); }, false,
         nullptr},
        {"jpeg grey", "g/grey.jpg", [](auto& p, auto& px) { fixtures::write_jpeg(p, px, true); }, false,
         grey_of_green},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are odd, so rows and blocks do not end on round numbers, and they differ, so
        // swapped sides are noticed.
        Pixels pixels = fixtures::pattern(37, 23, c.alpha);
        const std::string path = folder.path(c.file);
        c.write(path, pixels);
        ImageLib::ImagePtr image = ImageLib::LoadImageFile(path, false);
        ASSERT_TRUE(image) << ImageLib::LastError();
        ASSERT_EQ(image->mWidth, 37);
        ASSERT_EQ(image->mHeight, 23);
        std::vector<uint32_t> got = bits_of(*image);
        for (size_t i = 0; i < got.size(); ++i) {
            // An empty function counts as false and selects the JPEG comparison, which allows 8
            // steps a channel and expects full alpha.
            if (c.expected)
                ASSERT_EQ(got[i], c.expected(pixels.argb[i])) << "pixel " << i;
            else
                ASSERT_LE(max_channel_difference(got[i], pixels.argb[i] | 0xFF000000u), 8) << "pixel " << i;
        }
    }
}

TEST_F(ImageLibTest, PalettePngKeepsItsTransparency)
{
    Pixels pixels;
    pixels.width = 4;
    pixels.height = 2;
    // Colours repeat, so the palette has fewer entries than there are pixels, and the alphas 0x80
    // and 0x00 have to come back through the palette's transparency.
    pixels.argb = {0xFF102030, 0x80405060, 0x00000000, 0xFF102030,
                   0x80405060, 0xFFFFFFFF, 0x00000000, 0xFF000000};
    fixtures::write_png(folder.path("pal.png"), pixels, 3);
    ImageLib::ImagePtr image = ImageLib::ReadPngFile(folder.path("pal.png"));
    ASSERT_TRUE(image) << ImageLib::LastError();
    EXPECT_EQ(bits_of(*image), pixels.argb);
}

TEST_F(ImageLibTest, ExtensionlessNamesTryTheFormatsInOrder)
{
    // The two pictures differ in width, 5 and 3, so the width alone tells which file was read.
    Pixels png = fixtures::pattern(5, 4, true);
    Pixels tga = fixtures::pattern(3, 2, true);
    fixtures::write_png(folder.path("a/b.png"), png, 6);
    ImageLib::ImagePtr image = ImageLib::LoadImageFile(folder.path("a/b"), false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 5);

    fixtures::write_bytes(folder.path("a/b.tga"), fixtures::tga_bytes(tga));
    image = ImageLib::LoadImageFile(folder.path("a/b"), false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 3) << "the TGA is tried first";

    // With an extension only that reader runs.
    std::filesystem::remove(folder.path("a/b.png"));
    fixtures::write_jpeg(folder.path("a/c.jpg"), png, false);
    // The picture exists as c.jpg, but asking for c.png does not fall back to it. The next line
    // shows that the case of the extension makes no difference.
    EXPECT_FALSE(ImageLib::LoadImageFile(folder.path("a/c.png"), false));
    EXPECT_TRUE(ImageLib::LoadImageFile(folder.path("a/c.JPG"), false));

    // A "." inside a folder name is no extension.
    fixtures::write_png(folder.path("dir.x/file.png"), png, 6);
    EXPECT_TRUE(ImageLib::LoadImageFile(folder.path("dir.x/file"), false));
}

TEST_F(ImageLibTest, AlphaCompanionFilesApply)
{
    Pixels colour = fixtures::pattern(6, 5, false);
    Pixels alpha = fixtures::pattern(6, 5, false);
    // Makes the picture grey from its blue channel. A grey PNG stores a single value per pixel, so
    // the channels have to be equal for the blue compared below to be what the file holds.
    for (uint32_t& c : alpha.argb)
        c = 0xFF000000u | (c & 0xFF) * 0x010101u;
    fixtures::write_png(folder.path("a/b.png"), colour, 2);
    fixtures::write_png(folder.path("a/_b.png"), alpha, 0);

    ImageLib::ImagePtr image = ImageLib::LoadImageFile(folder.path("a/b.png"), true);
    ASSERT_TRUE(image);
    // Colour comes from the picture and alpha from the companion's blue: 0xFF123456 with a
    // companion pixel 0xFF404040 gives 0x40123456.
    for (size_t i = 0; i < colour.argb.size(); ++i)
        ASSERT_EQ(image->mBits[i], (colour.argb[i] & 0xFFFFFF) | (alpha.argb[i] & 0xFF) << 24);

    // Without the request the companion is not read.
    image = ImageLib::LoadImageFile(folder.path("a/b.png"), false);
    EXPECT_EQ(image->mBits[3] >> 24, 0xFFu);

    // A companion of another size is ignored.
    Pixels small = fixtures::pattern(2, 2, false);
    fixtures::write_png(folder.path("a/_b.png"), small, 0);
    image = ImageLib::LoadImageFile(folder.path("a/b.png"), true);
    EXPECT_EQ(image->mBits[3] >> 24, 0xFFu);

    // Only an alpha picture: the process colour with its blue as alpha.
    fixtures::write_png(folder.path("only/x_.png"), alpha, 0);
    image = ImageLib::LoadImageFile(folder.path("only/x"), true);
    ASSERT_TRUE(image);
    for (size_t i = 0; i < alpha.argb.size(); ++i)
        ASSERT_EQ(image->mBits[i], 0x00FFFFFFu | (alpha.argb[i] & 0xFF) << 24);

    // FindImageFiles returns two names, the picture and its alpha companion, and does not compare
    // sizes: the picture is 1 by 1 and the companion 2 by 2. The companion may have the underscore
    // in front, as above, or behind, as here. When nothing is found, both names are empty.
    fixtures::write_bytes(folder.path("f/b.gif"), fixtures::gif_bytes(1, 1, {0}, {{0, 0xFFFFFF}}));
    fixtures::write_png(folder.path("f/b_.png"), small, 0);
    auto found = ImageLib::FindImageFiles(folder.path("f/b"), true);
    EXPECT_EQ(found.first, folder.path("f/b.gif"));
    EXPECT_EQ(found.second, folder.path("f/b_.png"));
    found = ImageLib::FindImageFiles(folder.path("f/none"), true);
    EXPECT_TRUE(found.first.empty());
    EXPECT_TRUE(found.second.empty());
}

TEST_F(ImageLibTest, TgaRowsAreStoredBottomFirst)
{
    // A bare 18-byte TGA header with low bytes first: width at 12, height at 14, bits per pixel at
    // 16. The remaining bytes stay 0, including the image type at 2, and the file is still
    // expected to read.
    std::vector<uint8_t> bytes(18, 0);
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 32;
    // The pixels go out lowest byte first, that is blue, green, red, alpha. The first two in the
    // file form the bottom row, so they come last in the picture.
    for (uint32_t c : {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(c >> (8 * i)));
    fixtures::write_bytes(folder.path("t.tga"), bytes);
    ImageLib::ImagePtr image = ImageLib::ReadTgaFile(folder.path("t.tga"));
    ASSERT_TRUE(image);
    EXPECT_EQ(bits_of(*image), (std::vector<uint32_t>{0x99AABBCC, 0xDDEEFF00, 0x11223344, 0x55667788}));
}

TEST_F(ImageLibTest, GifImagesDecodeWithTheirTables)
{
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const int width = 13, height = 10;
    std::vector<uint8_t> indices(width * height);
    // Runs of three equal pixels, shifted by one index from row to row, so neighbouring rows
    // differ and interlaced rows left in file order would not match.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[size_t(y * width + x)] = uint8_t((x / 3 + y) % 4);
    struct Case
    {
        const char* name;
        bool interlaced, local, extensions;
        int transparent;
    } cases[] = {
        {"plain", false, false, false, -1},
        {"interlaced", true, false, false, -1},
        {"local table and extensions", false, true, true, -1},
        {"transparent index 3", true, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case, so that no setting carries over from the one before.
        fixtures::GifOptions options;
        options.palette = palette;
        options.interlaced = c.interlaced;
        options.local_table = c.local;
        options.comment_and_app_extensions = c.extensions;
        options.transparent = c.transparent;
        fixtures::write_bytes(folder.path("g.gif"), fixtures::gif_bytes(width, height, indices, options));
        ImageLib::ImagePtr image = ImageLib::ReadGifFile(folder.path("g.gif"));
        ASSERT_TRUE(image) << ImageLib::LastError();
        ASSERT_EQ(image->mWidth, width);
        for (size_t i = 0; i < indices.size(); ++i) {
            // A transparent pixel reads back as 0, without its palette colour. The value -1 in the
            // table matches no index, as the indices are unsigned bytes.
            uint32_t want = indices[i] == c.transparent ? 0 : 0xFF000000u | palette[indices[i]];
            ASSERT_EQ(image->mBits[i], want) << "pixel " << i;
        }
    }

    // A long run exercises the code table up to its growth and reset.
    std::vector<uint8_t> noise(200 * 90);
    uint32_t state = 1;
    // About one pixel in seven takes a varying value and the others are 5, which mixes long
    // repeats with new strings. The start value is fixed, so the data is the same in every run.
    for (uint8_t& v : noise) {
        state = state * 1103515245u + 12345u;
        v = uint8_t((state >> 16) % 7 == 0 ? (state >> 8) & 255 : 5);
    }
    // Entry i is the grey i, so a wrong index shows directly as a wrong colour.
    std::vector<uint32_t> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[size_t(i)] = uint32_t(i) * 0x010101u;
    fixtures::GifOptions options;
    options.palette = grey;
    fixtures::write_bytes(folder.path("n.gif"), fixtures::gif_bytes(200, 90, noise, options));
    ImageLib::ImagePtr image = ImageLib::ReadGifFile(folder.path("n.gif"));
    ASSERT_TRUE(image) << ImageLib::LastError();
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ(image->mBits[i], 0xFF000000u | noise[i] * 0x010101u) << "pixel " << i;
}

TEST_F(ImageLibTest, WrittenFilesReadBack)
{
    Pixels pixels = fixtures::pattern(17, 9, true);
    auto image = ImageLib::Image::Create(17, 9);
    std::copy(pixels.argb.begin(), pixels.argb.end(), image->mBits.get());
    ASSERT_TRUE(ImageLib::WritePngFile(folder.path("w.png"), *image));
    ImageLib::ImagePtr png = ImageLib::ReadPngFile(folder.path("w.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(bits_of(*png), pixels.argb);

    // JPEG holds no alpha, so the pixels are compared as opaque ones, with a wider tolerance than
    // for the fixture files even at quality 100.
    ASSERT_TRUE(ImageLib::WriteJpegFile(folder.path("w.jpg"), *image, 100));
    ImageLib::ImagePtr jpeg = ImageLib::ReadJpegFile(folder.path("w.jpg"));
    ASSERT_TRUE(jpeg);
    for (size_t i = 0; i < pixels.argb.size(); ++i)
        // The writer keeps libjpeg's default chroma subsampling.
        ASSERT_LE(max_channel_difference(jpeg->mBits[i], pixels.argb[i] | 0xFF000000u), 32);

    // The writer does not create folders, and an image without pixels is refused even though its
    // target path can be written.
    EXPECT_FALSE(ImageLib::WritePngFile(folder.path("missing/folder/w.png"), *image));
    EXPECT_FALSE(ImageLib::WriteJpegFile(folder.path("w.jpg"), ImageLib::Image(), 90));
}

std::vector<uint8_t> read_all(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    // An int, so that the end of the file stays distinct from a byte of 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

TEST_F(ImageLibTest, HostileAndTruncatedPicturesAreRefused)
{
    Pixels pixels = fixtures::pattern(40, 30, true);
    fixtures::write_png(folder.path("ok.png"), pixels, 6);
    fixtures::write_jpeg(folder.path("ok.jpg"), pixels, false);
    fixtures::write_webp_lossless(folder.path("ok.webp"), pixels);
    fixtures::write_j2k(folder.path("ok.j2k"), pixels, false, true);
    fixtures::write_bytes(folder.path("ok.tga"), fixtures::tga_bytes(pixels));

    // Every file cut at several lengths is refused or decoded, never read
    // past its end (the sanitizers watch).
    // (A JPEG cut inside its end marker only is read: see below.)
    for (const char* name : {"ok.png", "ok.jpg", "ok.webp", "ok.j2k", "ok.tga"}) {
        std::vector<uint8_t> whole = read_all(folder.path(name));
        // The last two bytes of a JPEG are its end marker, and a file lacking only those is still
        // read. Cutting three bytes reaches the data before it; for the other formats one missing
        // byte is enough.
        const size_t last = std::string(name) == "ok.jpg" ? whole.size() - 3 : whole.size() - 1;
        for (size_t cut : {size_t(0), size_t(5), size_t(20), whole.size() / 2, last}) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            // Drops the "ok" and keeps the extension with its dot, because LoadImageFile chooses
            // the reader by extension.
            std::string ext = std::string(name).substr(2);
            std::string path = folder.path("cut" + ext);
            fixtures::write_bytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
            ImageLib::ImagePtr image = ImageLib::LoadImageFile(path, false);
            EXPECT_FALSE(image);
            // The word looked for is the file's own name, so the message has to say which file
            // failed.
            EXPECT_NE(ImageLib::LastError().find("cut"), std::string::npos) << ImageLib::LastError();
        }
    }

    struct Bad
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Bad> bads;
    fixtures::write_png(folder.path("deep.png"), pixels, 6, 16);
    bads.push_back({"16-bit PNG", read_all(folder.path("deep.png")), "16 bits"});
    bads.push_back({"24-bit TGA", fixtures::tga_bytes(pixels, 24), "depth 24"});
    // All four size bytes at 0xFF declare 65535 by 65535 pixels, with no pixel data behind the
    // header.
    std::vector<uint8_t> huge_tga(18, 0);
    huge_tga[12] = huge_tga[13] = huge_tga[14] = huge_tga[15] = 0xFF;
    huge_tga[16] = 32;
    bads.push_back({"TGA of 65535 squared pixels", huge_tga, "larger than the limit"});
    // The size becomes 44 + 256 = 300 on both sides. That is within the pixel limit, so the
    // missing data has to be what is reported.
    huge_tga[12] = huge_tga[14] = 44;
    huge_tga[13] = huge_tga[15] = 1;
    bads.push_back({"TGA header larger than its data", huge_tga, "truncated"});
    fixtures::GifOptions two;
    two.palette = {0x000000, 0xFFFFFF};
    // Two bits can code the indices 0 to 3 while the table has two colours, so index 3 is valid as
    // a code and has no colour.
    two.min_code_size = 2;
    bads.push_back(
        {"GIF index past its table", fixtures::gif_bytes(2, 1, {0, 3}, two), "past its colour table"});
    fixtures::GifOptions none;
    none.palette = {0x000000, 0xFFFFFF};
    std::vector<uint8_t> big_gif = fixtures::gif_bytes(2, 1, {0, 1}, none);
    // The offsets add up the parts of the file: 13 bytes of header and screen descriptor, 6 for
    // the two table colours, then the image descriptor, with width at 5 and height at 7, low byte
    // first.
    big_gif[13 + 6 + 5] = 0xFF; // image width 0x7FFF
    big_gif[13 + 6 + 6] = 0x7F;
    big_gif[13 + 6 + 7] = 0xFF; // height 0x7FFF
    big_gif[13 + 6 + 8] = 0x7F;
    bads.push_back({"GIF of 32767 squared pixels", big_gif, "larger than the limit"});
    std::vector<uint8_t> bad_code = fixtures::gif_bytes(2, 1, {0, 1}, none);
    // The code size byte follows the 10-byte image descriptor. GIF indices have at most 8 bits, so
    // 12 cannot be valid.
    bad_code[13 + 6 + 10] = 12;
    bads.push_back({"GIF code size 12", bad_code, "code size"});
    bads.push_back(
        {"GIF without an image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "no image"});

    std::vector<uint8_t> huge_png = read_all(folder.path("ok.png"));
    // Width in IHDR set to 2^30; the CRC no longer matches, which libpng
    // reports before any allocation either way.
    huge_png[16] = 0x40;
    bads.push_back({"PNG of a huge width", huge_png, ""});

    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.name);
        // The extension is taken from the case's name, since it decides which reader runs. A new
        // case has to contain PNG or TGA in its name, or it is loaded as a GIF.
        std::string ext = std::string(bad.name).find("PNG") != std::string::npos   ? ".png"
                          : std::string(bad.name).find("TGA") != std::string::npos ? ".tga"
                                                                                   : ".gif";
        std::string path = folder.path(std::string("bad") + ext);
        fixtures::write_bytes(path, bad.bytes);
        EXPECT_FALSE(ImageLib::LoadImageFile(path, false));
        EXPECT_NE(ImageLib::LastError().find(bad.message), std::string::npos) << ImageLib::LastError();
    }
}

// The PNG chunk checksum (CRC-32 over the chunk's type and data).
uint32_t png_chunk_crc(const uint8_t* bytes, size_t size)
{
    // The sum starts with all bits set and is inverted at the end, as PNG asks. The inner loop
    // applies the polynomial only when the low bit is set: 0 - 1 gives a mask of all ones and 0 -
    // 0 gives none. For the four bytes IEND the result is 0xAE426082.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The offset of the last IDAT chunk's length field.
size_t last_idat(const std::vector<uint8_t>& png)
{
    size_t found = 0;
    // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and
    // 4 of checksum, so the step is 12 plus the length: from IHDR at 8 with 13 data bytes to 33.
    // The loop condition keeps the reads of length and type inside the vector. A result of 0 means
    // no IDAT was found, since that offset lies in the signature.
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 |
                              size_t(png[at + 3]);
        if (std::equal(png.begin() + long(at) + 4, png.begin() + long(at) + 8, "IDAT"))
            found = at;
        at += 12 + length;
    }
    return found;
}

TEST_F(ImageLibTest, APngIsCheckedByItsChunkChecksumsNotByItsPixelStreamChecksum)
{
    const Pixels pixels = fixtures::pattern(40, 30, true);
    fixtures::write_png(folder.path("ok.png"), pixels, 6);
    const std::vector<uint8_t> whole = read_all(folder.path("ok.png"));
    const size_t idat = last_idat(whole);
    ASSERT_GT(idat, 0u);
    const size_t length = size_t(whole[idat]) << 24 | size_t(whole[idat + 1]) << 16 |
                          size_t(whole[idat + 2]) << 8 | size_t(whole[idat + 3]);
    // Ensures that the stream's four checksum bytes lie wholly in the last chunk and are not split
    // over two.
    ASSERT_GE(length, 4u);
    // The stream's checksum is the last four bytes of its last chunk.
    const size_t stream_sum = idat + 8 + length - 4;
    const size_t chunk_sum = idat + 8 + length;
    // Makes the chunk's checksum valid again after a change to its data. The sum covers the type
    // and the data but not the length field, hence the start at 4 and the size length + 4, and it
    // is stored highest byte first.
    auto write_chunk_sum = [&](std::vector<uint8_t>& png) {
        const uint32_t crc = png_chunk_crc(png.data() + idat + 4, length + 4);
        for (int i = 0; i < 4; ++i)
            png[chunk_sum + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    };

    struct Case
    {
        const char* name;
        // Zero means that nothing is changed; no case needs offset 0 itself.
        size_t changed;      // the byte flipped
        bool chunk_sum_made; // the chunk's checksum made again afterwards
        bool read;
    };
    const Case cases[] = {
        {"as written", 0, false, true},
        {"stream checksum wrong, chunk checksum right", stream_sum, true, true},
        {"compressed byte damaged", idat + 8 + length / 2, false, false},
        {"stream checksum damaged", stream_sum, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the intact file. The exclusive or with a value other than zero is
        // certain to change the byte, whatever it was. Without a new chunk checksum the change is
        // caught there and the file refused; with one, the wrong stream checksum alone does not
        // stop the reading.
        std::vector<uint8_t> png = whole;
        if (c.changed)
            png[c.changed] ^= 0x5A;
        if (c.chunk_sum_made)
            write_chunk_sum(png);
        const std::string path = folder.path("changed.png");
        fixtures::write_bytes(path, png);
        ImageLib::ImagePtr image = ImageLib::LoadImageFile(path, false);
        ASSERT_EQ(bool(image), c.read) << ImageLib::LastError();
        if (image)
            EXPECT_EQ(bits_of(*image), pixels.argb);
    }
}

TEST_F(ImageLibTest, TruncatedGifDataLeavesUnreachedPixelsZero)
{
    fixtures::GifOptions options;
    options.palette = {0x000000, 0xFFFFFF, 0x808080, 0x123456};
    std::vector<uint8_t> indices(16 * 16, 1);
    std::vector<uint8_t> bytes = fixtures::gif_bytes(16, 16, indices, options);
    // Keep the header, the table, the descriptor, the code size and the
    // first data block's length with a few bytes.
    size_t keep = 13 + 12 + 10 + 1 + 1 + 3;
    // Leaves 40 bytes: 13 of header, 12 for four colours, 10 of descriptor, the code size, a block
    // length and three data bytes. The few pixels these hold are white, and the end of the picture
    // stays 0. A cut GIF is thus accepted, where the other formats above are refused.
    bytes.resize(keep);
    fixtures::write_bytes(folder.path("short.gif"), bytes);
    ImageLib::ImagePtr image = ImageLib::ReadGifFile(folder.path("short.gif"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mBits[0], 0xFFFFFFFFu);
    EXPECT_EQ(image->mBits[16 * 16 - 1], 0u);
}

TEST_F(ImageLibTest, WithoutTheCodecJpeg2000IsNotRead)
{
    Pixels pixels = fixtures::pattern(4, 4, false);
    fixtures::write_j2k(folder.path("x.jp2"), pixels, true, false);
    // Frees the codec that SetUp loaded. The same file is loaded again after the codec is back,
    // which shows that the file itself was not the cause.
    ImageLib::FreeJ2KCodec();
    EXPECT_FALSE(ImageLib::LoadImageFile(folder.path("x.jp2"), false));
    EXPECT_NE(ImageLib::LastError().find("codec"), std::string::npos);
    ImageLib::LoadJ2KCodec();
    EXPECT_TRUE(ImageLib::LoadImageFile(folder.path("x.jp2"), false));
}

// The pixel limit is one setting, checked from each format's header before
// anything is decoded.
TEST_F(ImageLibTest, EveryFormatKeepsToThePixelLimit)
{
    // Checks the default before changing it. The later checks use EXPECT, which does not leave the
    // test, so the line that restores the limit is reached even after a failure.
    ASSERT_EQ(ImageLib::MaxImagePixels, 4096 * 4096);
    Pixels pixels = fixtures::pattern(40, 30, true);
    fixtures::write_png(folder.path("p.png"), pixels, 6);
    fixtures::write_jpeg(folder.path("p.jpg"), pixels, false);
    fixtures::write_webp_lossless(folder.path("p.webp"), pixels);
    fixtures::write_j2k(folder.path("p.j2k"), pixels, false, true);
    fixtures::write_bytes(folder.path("p.tga"), fixtures::tga_bytes(pixels));
    fixtures::GifOptions options;
    options.palette = {0x000000, 0xFFFFFF};
    fixtures::write_bytes(folder.path("p.gif"),
                          fixtures::gif_bytes(40, 30, std::vector<uint8_t>(40 * 30, 1), options));
    const char* const names[] = {"p.png", "p.jpg", "p.webp", "p.j2k", "p.tga", "p.gif"};
    for (const char* name : names)
        EXPECT_TRUE(ImageLib::LoadImageFile(folder.path(name), false))
            << name << ": " << ImageLib::LastError();

    // The picture has 1200 pixels, one more than this limit. Setting it to exactly 1200 below lets
    // the files through again, so the limit itself is still allowed.
    ImageLib::MaxImagePixels = 40 * 30 - 1;
    for (const char* name : names) {
        EXPECT_FALSE(ImageLib::LoadImageFile(folder.path(name), false)) << name;
        EXPECT_NE(ImageLib::LastError().find("40x30 is larger than the limit of 1199 pixels"),
                  std::string::npos)
            << ImageLib::LastError();
    }
    ImageLib::MaxImagePixels = 40 * 30;
    for (const char* name : names)
        EXPECT_TRUE(ImageLib::LoadImageFile(folder.path(name), false)) << name;
    ImageLib::MaxImagePixels = 4096 * 4096;

    // A 20-byte TGA that declares 8192 x 8192 pixels, and 4096 x 4097.
    std::vector<uint8_t> header(20, 0);
    // Byte 2 is the image type, uncompressed colour. The value 0x20 in the high bytes of width and
    // height gives 0x2000 = 8192 for both.
    header[2] = 2;
    header[13] = header[15] = 0x20;
    header[16] = 32;
    header[18] = 1;
    header[19] = 2;
    fixtures::write_bytes(folder.path("huge.tga"), header);
    EXPECT_FALSE(ImageLib::ReadTgaFile(folder.path("huge.tga")));
    EXPECT_NE(ImageLib::LastError().find("8192x8192 is larger than the limit"), std::string::npos);
    // Now the width is 0x1000 = 4096 and the height 0x1001 = 4097, a single row over the limit of
    // 4096 * 4096.
    header[13] = 0x10;
    header[14] = 1;
    header[15] = 0x10;
    fixtures::write_bytes(folder.path("huge.tga"), header);
    EXPECT_FALSE(ImageLib::ReadTgaFile(folder.path("huge.tga")));
    EXPECT_NE(ImageLib::LastError().find("4096x4097 is larger than the limit"), std::string::npos);
}

// TGA files in their other common forms: run-length encoded, with an image
// ID, with the top-left origin. Each gives the same picture; the kinds not
// read are refused with a reason.
TEST_F(ImageLibTest, TgaVariantsReadRightOrAreRefused)
{
    Pixels pixels = fixtures::pattern(37, 11, true);
    // A few runs, so that repeat packets occur and run across rows.
    for (int x = 3; x < 37; ++x)
        pixels.argb[size_t(5 * 37 + x)] = 0x80102030u;
    // When the top row is stored first, the 34 pixels ending row 5 and these 20 form one run of 54
    // across the row border. When the bottom row is first, row 6 is stored before row 5 and they
    // stay two runs.
    for (int x = 0; x < 20; ++x)
        pixels.argb[size_t(6 * 37 + x)] = 0x80102030u;
    fixtures::write_bytes(folder.path("plain.tga"), fixtures::tga_bytes(pixels));
    ImageLib::ImagePtr plain = ImageLib::ReadTgaFile(folder.path("plain.tga"));
    ASSERT_TRUE(plain);
    ASSERT_EQ(bits_of(*plain), pixels.argb);

    // Pixels in file order, bottom row first or top row first.
    const auto file_order = [&](bool top_first) {
        std::vector<uint32_t> out;
        for (int r = 0; r < pixels.height; ++r) {
            const int y = top_first ? r : pixels.height - 1 - r;
            out.insert(out.end(), pixels.argb.begin() + y * pixels.width,
                       pixels.argb.begin() + (y + 1) * pixels.width);
        }
        return out;
    };
    // Appends one pixel with its lowest byte first, the order a 32-bit TGA uses.
    const auto put = [](std::vector<uint8_t>& out, uint32_t c) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(c >> (8 * i)));
    };
    // Builds a variant of the same picture. It keeps only the 18-byte header of the fixture's
    // file, sets the ID length, the image type and the descriptor, then appends the ID and the
    // pixels. In the descriptor 8 is the number of alpha bits and 0x20 marks the top row as first.
    // Type 2 stores the pixels plainly and type 10 run-length encoded.
    const auto make = [&](int type, bool top_first, const std::string& id) {
        std::vector<uint8_t> out = fixtures::tga_bytes(pixels);
        out.resize(18);
        out[0] = uint8_t(id.size());
        out[2] = uint8_t(type);
        out[17] = uint8_t(8 | (top_first ? 0x20 : 0));
        out.insert(out.end(), id.begin(), id.end());
        const std::vector<uint32_t> order = file_order(top_first);
        if (type == 2) {
            for (uint32_t c : order)
                put(out, c);
            return out;
        }
        // Repeat packets for runs of 3 or more, raw packets otherwise.
        for (size_t at = 0; at < order.size();) {
            // Counts equal pixels from here, across row borders, up to 128, because a packet keeps
            // its count less one in seven bits. A longer run continues in the next packet.
            size_t run = 1;
            while (at + run < order.size() && run < 128 && order[at + run] == order[at])
                ++run;
            if (run >= 3) {
                // The high bit marks a repeat packet, followed by one pixel. A run of 54 gives
                // 0x80 | 53 = 0xB5.
                out.push_back(uint8_t(0x80 | (run - 1)));
                put(out, order[at]);
                at += run;
                continue;
            }
            // A raw packet takes at least the current pixel and ends before the next three equal
            // ones, so that the outer loop can store those as a repeat packet. Its count byte has
            // the high bit clear.
            size_t raw = 1;
            while (at + raw < order.size() && raw < 128 &&
                   !(at + raw + 2 < order.size() && order[at + raw] == order[at + raw + 1] &&
                     order[at + raw] == order[at + raw + 2]))
                ++raw;
            out.push_back(uint8_t(raw - 1));
            for (size_t i = 0; i < raw; ++i)
                put(out, order[at + i]);
            at += raw;
        }
        return out;
    };
    struct Variant
    {
        const char* name;
        int type;
        bool top_first;
        const char* id;
    } variants[] = {
        {"run-length", 10, false, ""},
        {"image id", 2, false, "made by a test"},
        {"top-left origin", 2, true, ""},
        {"all three", 10, true, "id"},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        fixtures::write_bytes(folder.path("v.tga"), make(v.type, v.top_first, v.id));
        ImageLib::ImagePtr image = ImageLib::ReadTgaFile(folder.path("v.tga"));
        ASSERT_TRUE(image) << ImageLib::LastError();
        EXPECT_EQ(bits_of(*image), pixels.argb);
    }

    std::vector<uint8_t> cut = make(10, false, "");
    // Both packet kinds end with a four-byte pixel, so dropping three bytes cuts the last pixel
    // apart.
    cut.resize(cut.size() - 3);
    fixtures::write_bytes(folder.path("v.tga"), cut);
    EXPECT_FALSE(ImageLib::ReadTgaFile(folder.path("v.tga")));
    EXPECT_NE(ImageLib::LastError().find("run-length data is truncated"), std::string::npos);
    struct Refused
    {
        int type;
        int descriptor;
        const char* message;
    } refused[] = {{1, 8, "image type 1"}, {3, 8, "image type 3"}, {2, 8 | 0x10, "right to left"}};
    for (const Refused& r : refused) {
        // Starts from a file that reads correctly and changes the type and descriptor, so the
        // refusal can only come from these two bytes. The flag 0x10 stands for rows stored right
        // to left.
        std::vector<uint8_t> bytes = make(2, false, "");
        bytes[2] = uint8_t(r.type);
        bytes[17] = uint8_t(r.descriptor);
        fixtures::write_bytes(folder.path("v.tga"), bytes);
        EXPECT_FALSE(ImageLib::ReadTgaFile(folder.path("v.tga"))) << r.message;
        EXPECT_NE(ImageLib::LastError().find(r.message), std::string::npos) << ImageLib::LastError();
    }
}

// A JPEG whose only fault is a missing end marker reads as the whole file
// does; one cut inside its data is refused.
TEST_F(ImageLibTest, AJpegLackingOnlyItsEndMarkerIsRead)
{
    Pixels pixels = fixtures::pattern(48, 40, false);
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        fixtures::write_jpeg(folder.path("whole.jpg"), pixels, false, 90, progressive);
        ImageLib::ImagePtr whole = ImageLib::ReadJpegFile(folder.path("whole.jpg"));
        ASSERT_TRUE(whole);
        std::vector<uint8_t> bytes = read_all(folder.path("whole.jpg"));
        // Confirms that the file ends with the marker FF D9. Dropping one byte below leaves half
        // of it, dropping two leaves none.
        ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
        ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
        for (size_t drop : {size_t(1), size_t(2)}) {
            fixtures::write_bytes(folder.path("open.jpg"),
                                  std::vector<uint8_t>(bytes.begin(), bytes.end() - long(drop)));
            ImageLib::ImagePtr open = ImageLib::ReadJpegFile(folder.path("open.jpg"));
            ASSERT_TRUE(open) << ImageLib::LastError();
            // Compared with the complete file as decoded, not with the source pixels, because JPEG
            // is lossy.
            EXPECT_EQ(bits_of(*open), bits_of(*whole));
        }
        // Two hundred bytes reach back past the marker into the picture data, which has to be
        // reported as truncated.
        fixtures::write_bytes(folder.path("open.jpg"),
                              std::vector<uint8_t>(bytes.begin(), bytes.end() - 200));
        EXPECT_FALSE(ImageLib::ReadJpegFile(folder.path("open.jpg")));
        EXPECT_NE(ImageLib::LastError().find("truncated"), std::string::npos) << ImageLib::LastError();
    }
}

// Progressive files of more scans than the limit are refused while libjpeg
// reads them.
TEST_F(ImageLibTest, ProgressiveJpegScansAreLimited)
{
    ASSERT_EQ(ImageLib::MaxJpegScans, 256);
    Pixels pixels = fixtures::pattern(32, 32, false);
    fixtures::write_jpeg(folder.path("prog.jpg"), pixels, false, 90, true);
    EXPECT_TRUE(ImageLib::ReadJpegFile(folder.path("prog.jpg")));
    // The progressive file just read has more than three scans, so the lower limit alone makes it
    // fail. The setting is global and is restored before the baseline check.
    ImageLib::MaxJpegScans = 3;
    EXPECT_FALSE(ImageLib::ReadJpegFile(folder.path("prog.jpg")));
    EXPECT_NE(ImageLib::LastError().find("more than 3 scans"), std::string::npos) << ImageLib::LastError();
    ImageLib::MaxJpegScans = 256;
    // A baseline file is one scan.
    fixtures::write_jpeg(folder.path("base.jpg"), pixels, false);
    // The limit itself is allowed: one scan passes a limit of 1.
    ImageLib::MaxJpegScans = 1;
    EXPECT_TRUE(ImageLib::ReadJpegFile(folder.path("base.jpg"))) << ImageLib::LastError();
    ImageLib::MaxJpegScans = 256;
}

// An encoder may go on with a full code table instead of sending a clear
// code; the rest of the picture is still there.
TEST_F(ImageLibTest, AGifWithADeferredClearCodeDecodesWhole)
{
    const int width = 160, height = 120;
    std::vector<uint8_t> indices(size_t(width) * height);
    uint32_t state = 12345;
    // These 19200 pixels take 16 values in an irregular order. Strings seldom repeat for long, so
    // the code table of 4096 entries is full well before the end and much of the picture is coded
    // with it unchanged.
    for (uint8_t& i : indices) {
        state = state * 1103515245u + 12345u;
        i = uint8_t((state >> 16) % 16);
    }
    fixtures::GifOptions options;
    // Sixteen separate greys, from 0 up to 15 * 0x0F = 0xE1 per channel, so that a wrong index
    // cannot pass as the right colour.
    for (uint32_t c = 0; c < 16; ++c)
        options.palette.push_back(c * 0x0F0F0F);
    options.defer_clear = true;
    fixtures::write_bytes(folder.path("deferred.gif"), fixtures::gif_bytes(width, height, indices, options));
    ImageLib::ImagePtr image = ImageLib::ReadGifFile(folder.path("deferred.gif"));
    ASSERT_TRUE(image) << ImageLib::LastError();
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(image->mBits[i], 0xFF000000u | options.palette[indices[i]]) << "pixel " << i;
}

// A large JPEG 2000 picture is decoded in bands (to keep the decoder's
// memory near the picture's size): the bands join into the exact picture.
TEST_F(ImageLibTest, LargeJpeg2000PicturesDecodeInBandsExactly)
{
    Pixels pixels = fixtures::pattern(900, 700, true);
    // Runs the same picture as a bare code stream and inside a JP2 file. The comparison is exact
    // over all 630000 pixels, so a row lost, doubled or shifted where two bands meet would show.
    for (bool jp2 : {false, true}) {
        SCOPED_TRACE(jp2 ? "jp2" : "j2k");
        const std::string path = folder.path(jp2 ? "big.jp2" : "big.j2k");
        fixtures::write_j2k(path, pixels, jp2, true);
        ImageLib::ImagePtr image = ImageLib::LoadImageFile(path, false);
        ASSERT_TRUE(image) << ImageLib::LastError();
        ASSERT_EQ(image->mWidth, 900);
        ASSERT_EQ(image->mHeight, 700);
        EXPECT_EQ(bits_of(*image), pixels.argb);
    }
}

} // namespace
