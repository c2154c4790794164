/*
 * Makes small pictures in known colours and encodes them, so that decoders can be tested against
 * pixels known beforehand. Pixels hold ARGB words row by row from the top, and pattern fills them.
 * PNG, JPEG, WebP and JPEG 2000 go through their libraries into a file, while TGA and GIF are put
 * together by hand and returned as bytes, which write_bytes can store. A GIF's rows are put in
 * stored order first and then compressed by LzwWriter. TempFolder gives the files a place that
 * goes away with the object.
 */
#include "kiln_graphics/PictureFixtures.h"

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <unistd.h>

namespace fixtures {

// Red runs from 0 to 255 across and green does so down, while blue and the optional alpha wrap
// round in steps. With width 5, x = 2 gives red 2 * 255 / 4 = 127. A side of one pixel divides by
// 1 instead of 0 and gives 0.
Pixels pattern(int width, int height, bool vary_alpha)
{
    Pixels p;
    p.width = width;
    p.height = height;
    p.argb.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t r = uint32_t(x * 255 / (width > 1 ? width - 1 : 1));
            uint32_t g = uint32_t(y * 255 / (height > 1 ? height - 1 : 1));
            uint32_t b = uint32_t((x * 7 + y * 13) & 0xFF);
            uint32_t a = vary_alpha ? uint32_t((x * 31 + y * 5) & 0xFF) : 0xFF;
            p.argb[size_t(y) * size_t(width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return p;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    // An empty vector still leaves an empty file behind, without handing fwrite a data pointer
    // that may be null.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Handles RGBA, RGB, grey and palette pictures. Depth 16 is laid out for RGBA alone, and the other
// types write one byte per sample or index, so they need depth 8. A palette picture may have at
// most 256 different colours.
void write_png(const std::string& path, const Pixels& pixels, int colour_type, int depth, bool interlaced)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The key is the whole ARGB word, so two pixels of the same colour but different alpha get
    // separate palette entries, and alphas stays in step with palette.
    std::map<uint32_t, int> index_of;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        bool any_alpha = false;
        for (uint32_t c : pixels.argb) {
            if (index_of.count(c))
                continue;
            index_of[c] = int(palette.size());
            palette.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
            alphas.push_back(png_byte(c >> 24));
            any_alpha |= (c >> 24) != 0xFF;
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // The transparency chunk is written just when some entry needs it, so an opaque palette
        // yields a file without one. Both tables must be set before png_write_info, which writes
        // them out.
        if (any_alpha)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    // Adam7 takes seven passes. Full rows are handed over in each of them, and libpng picks out
    // the pixels that belong to the pass.
    int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < pixels.height; ++y) {
            std::vector<png_byte> row;
            for (int x = 0; x < pixels.width; ++x) {
                uint32_t c = pixels.argb[size_t(y) * size_t(pixels.width) + size_t(x)];
                png_byte r = png_byte(c >> 16), g = png_byte(c >> 8), b = png_byte(c), a = png_byte(c >> 24);
                switch (colour_type) {
                case PNG_COLOR_TYPE_RGBA:
                    for (png_byte v : {r, g, b, a}) {
                        row.push_back(v);
                        // Doubling the byte widens it exactly, 0xAB to 0xABAB, so 0 and 255 stay
                        // the ends of the range and the byte order does not matter.
                        if (depth == 16)
                            row.push_back(v);
                    }
                    break;
                case PNG_COLOR_TYPE_RGB:
                    row.insert(row.end(), {r, g, b});
                    break;
                case PNG_COLOR_TYPE_GRAY:
                    // Grey is the green channel alone, not a weighted mix, so the expected value
                    // can be read straight from the source pixel. write_jpeg does the same.
                    row.push_back(g);
                    break;
                case PNG_COLOR_TYPE_PALETTE:
                    row.push_back(png_byte(index_of[c]));
                    break;
                }
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Alpha is dropped. The standard error handler ends the process on a fatal libjpeg error, so such
// a failure does not come back to the caller.
void write_jpeg(const std::string& path, const Pixels& pixels, bool grey, int quality, bool progressive)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(pixels.width);
    info.image_height = JDIMENSION(pixels.height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and overwrite other settings, so they come
    // after the one and before quality, sampling and progression.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution chroma, so that a test may ask for close colours.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Sized for three samples per pixel. A grey row uses the first third.
    std::vector<JSAMPLE> row(size_t(pixels.width) * 3);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t c = pixels.argb[size_t(y) * size_t(pixels.width) + size_t(x)];
            if (grey) {
                row[size_t(x)] = JSAMPLE(c >> 8);
            } else {
                row[size_t(x) * 3] = JSAMPLE(c >> 16);
                row[size_t(x) * 3 + 1] = JSAMPLE(c >> 8);
                row[size_t(x) * 3 + 2] = JSAMPLE(c);
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    // Writes out what is still buffered, so it must come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

// Encodes into memory first and stores the result through write_bytes, so a failed encode leaves
// no file.
void write_webp_lossless(const std::string& path, const Pixels& pixels)
{
    // Exact: the colour of fully transparent pixels is kept too.
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    config.exact = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Must be set before the import, which would otherwise convert the pixels to YUV and lose
    // exact colours.
    picture.use_argb = 1;
    picture.width = pixels.width;
    picture.height = pixels.height;
    // On a little-endian machine an ARGB word lies in memory as blue, green, red, alpha, which is
    // the order this import expects. The stride is in bytes.
    WebPPictureImportBGRA(&picture, reinterpret_cast<const uint8_t*>(pixels.argb.data()), pixels.width * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    bool ok = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    // Copied out before the writer's memory is released. The result of the encode is looked at
    // after both clean-ups, so the throw leaks nothing.
    std::vector<uint8_t> bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!ok)
        throw std::runtime_error("cannot encode " + path);
    write_bytes(path, bytes);
}

// Writes 8-bit RGB with an optional fourth alpha component, either in a JP2 container or as a bare
// codestream.
void write_j2k(const std::string& path, const Pixels& pixels, bool jp2, bool alpha)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int count = alpha ? 4 : 3;
    opj_image_cmptparm_t parameters[4] = {};
    for (int i = 0; i < count; ++i) {
        parameters[i].dx = parameters[i].dy = 1;
        parameters[i].w = OPJ_UINT32(pixels.width);
        parameters[i].h = OPJ_UINT32(pixels.height);
        parameters[i].prec = 8;
        parameters[i].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(count), parameters, OPJ_CLRSPC_SRGB);
    // The image area runs from the origin to x1, y1. opj_image_create sizes the components but
    // leaves these at zero.
    image->x1 = OPJ_UINT32(pixels.width);
    image->y1 = OPJ_UINT32(pixels.height);
    if (alpha)
        image->comps[3].alpha = 1;
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        uint32_t c = pixels.argb[i];
        image->comps[0].data[i] = OPJ_INT32((c >> 16) & 0xFF);
        image->comps[1].data[i] = OPJ_INT32((c >> 8) & 0xFF);
        image->comps[2].data[i] = OPJ_INT32(c & 0xFF);
        if (alpha)
            image->comps[3].data[i] = OPJ_INT32(c >> 24);
    }
    opj_cparameters_t encode;
    opj_set_default_encoder_parameters(&encode);
    // Three resolutions mean two halvings, so a picture 16 pixels wide goes 16, 8, 4.
    encode.numresolution = 3;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &encode, image);
    // OPJ_FALSE opens the stream for writing.
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // The steps stop at the first failure, but the stream, codec and image are released either way
    // before the error is thrown.
    bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
              opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok)
        throw std::runtime_error("cannot encode " + path);
}

// An 18-byte header without an id or a colour map, then raw pixels. Type 2 is uncompressed true
// colour, and sizes are stored low byte first, so a width of 300 becomes 44, 1.
std::vector<uint8_t> tga_bytes(const Pixels& pixels, int depth)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = uint8_t(pixels.width);
    out[13] = uint8_t(pixels.width >> 8);
    out[14] = uint8_t(pixels.height);
    out[15] = uint8_t(pixels.height >> 8);
    out[16] = uint8_t(depth);
    out[17] = 8;
    // The origin bit in byte 17 is clear, which means bottom left, so the last row goes first.
    for (int y = pixels.height - 1; y >= 0; --y)
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t c = pixels.argb[size_t(y) * size_t(pixels.width) + size_t(x)];
            // Taking bytes from the low end gives blue, green, red, and depth 32 adds alpha.
            for (int i = 0; i < depth / 8; ++i)
                out.push_back(uint8_t(c >> (8 * i)));
        }
    return out;
}

namespace {

// GIF's LZW, codes packed least significant bit first into sub-blocks.
class LzwWriter
{
public:
    LzwWriter(int min_code_size, bool defer_clear) : mMin(min_code_size), mDeferClear(defer_clear) {}

    // Greedy matching: w is the code of the longest known string so far, or -1 before the first
    // index. With a minimum size of 2, the indices 0 0 0 give clear 4, then 0, then 6 for the pair
    // just learnt, then end 5. Packed in 3 bits each that is 0x84 0x0B, returned as 2, 0x84, 0x0B,
    // 0. Indices must be below the clear code.
    std::vector<uint8_t> encode(const std::vector<uint8_t>& indices)
    {
        const int clear = 1 << mMin;
        reset();
        emit(clear);
        int w = -1;
        for (uint8_t c : indices) {
            if (w < 0) {
                w = c;
                continue;
            }
            auto found = mDict.find({w, c});
            if (found != mDict.end()) {
                w = found->second;
                continue;
            }
            emit(w);
            if (mNext < 4096) {
                mDict[{w, c}] = mNext++;
                // The newest code may be the very next one sent, so the width grows once that code
                // no longer fits. At 3 bits, adding code 7 changes nothing, while adding code 8
                // moves to 4 bits. GIF stops at 12.
                if (mNext > (1 << mCodeSize) && mCodeSize < 12)
                    ++mCodeSize;
            }
            if (!mDeferClear && mNext >= 4000) {
                // The clear code goes out at the old width, since the decoder narrows its codes
                // after reading it. Resetting first would put the two out of step.
                emit(clear);
                reset();
            }
            w = c;
        }
        if (w >= 0)
            emit(w);
        emit(clear + 1);
        // The last few bits are padded with zeros to a full byte.
        if (mBitCount > 0)
            mBytes.push_back(uint8_t(mBits));
        std::vector<uint8_t> out;
        // A sub-block carries at most 255 bytes behind its length, so 600 bytes split into 255,
        // 255 and 90. A zero length ends the chain.
        for (size_t at = 0; at < mBytes.size(); at += 255) {
            size_t n = std::min<size_t>(255, mBytes.size() - at);
            out.push_back(uint8_t(n));
            out.insert(out.end(), mBytes.begin() + long(at), mBytes.begin() + long(at + n));
        }
        out.push_back(0);
        return out;
    }

private:
    // The first two codes past the indices are clear and end, so new strings start after them:
    // with a minimum size of 8, at 258 and 9 bits. Pending bits are left alone, because a clear
    // can fall in mid-byte.
    void reset()
    {
        mDict.clear();
        mCodeSize = mMin + 1;
        mNext = (1 << mMin) + 2;
    }
    // Fewer than 8 bits are left over from the last call, and a code adds at most 12, so 32 bits
    // are ample.
    void emit(int code)
    {
        mBits |= uint32_t(code) << mBitCount;
        mBitCount += mCodeSize;
        while (mBitCount >= 8) {
            mBytes.push_back(uint8_t(mBits));
            mBits >>= 8;
            mBitCount -= 8;
        }
    }

    int mMin;
    bool mDeferClear;
    int mCodeSize = 0;
    int mNext = 0;
    std::map<std::pair<int, int>, int> mDict;
    uint32_t mBits = 0;
    int mBitCount = 0;
    std::vector<uint8_t> mBytes;
};

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

// Expects width * height indices and at most 256 palette colours. The colour table goes either
// behind the screen header or behind the image descriptor, never into both places.
std::vector<uint8_t> gif_bytes(int width, int height, const std::vector<uint8_t>& indices,
                               const GifOptions& options)
{
    // Finds the smallest power of two that holds the palette, with at least 2 entries: 3 colours
    // give 2 bits and a table of 4, the spare entry black.
    int size_bits = 1;
    while ((2 << (size_bits - 1)) < int(options.palette.size()))
        ++size_bits;
    std::vector<uint8_t> table;
    for (size_t i = 0; i < size_t(2 << (size_bits - 1)); ++i) {
        uint32_t c = i < options.palette.size() ? options.palette[i] : 0;
        table.insert(table.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    // The top bit announces a global table, and the low three bits hold its size as bits minus
    // one, so 8 entries are stored as 2.
    out.push_back(options.local_table ? 0 : uint8_t(0x80 | (size_bits - 1)));
    out.push_back(0);
    out.push_back(0);
    if (!options.local_table)
        out.insert(out.end(), table.begin(), table.end());
    if (options.comment_and_app_extensions) {
        out.insert(out.end(), {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0});
        out.insert(out.end(),
                   {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    }
    // A graphic control extension applies to the image after it, so it must come before the
    // descriptor. A negative index leaves it out.
    if (options.transparent >= 0)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(options.transparent), 0});
    out.push_back(0x2C);
    put16(out, 0);
    put16(out, 0);
    put16(out, width);
    put16(out, height);
    uint8_t packed = options.interlaced ? 0x40 : 0;
    if (options.local_table)
        packed |= uint8_t(0x80 | (size_bits - 1));
    out.push_back(packed);
    if (options.local_table)
        out.insert(out.end(), table.begin(), table.end());

    // The stream holds the rows in the order the file stores them.
    std::vector<uint8_t> stored;
    std::vector<int> order;
    if (options.interlaced) {
        // Interlaced rows come in four passes. For height 10 the order is 0, 8, then 4, then 2, 6,
        // then 1, 3, 5, 7, 9.
        for (int start : {0, 4, 2, 1}) {
            int step = start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2;
            for (int y = start; y < height; y += step)
                order.push_back(y);
        }
    } else {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
    }
    for (int y : order)
        stored.insert(stored.end(), indices.begin() + long(y) * width, indices.begin() + long(y + 1) * width);
    // GIF asks for at least 2 here, even for a two-colour picture. A nonzero option overrides the
    // derived size.
    int min_code_size = options.min_code_size ? options.min_code_size : std::max(2, size_bits);
    out.push_back(uint8_t(min_code_size));
    std::vector<uint8_t> data = LzwWriter(min_code_size, options.defer_clear).encode(stored);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x3B);
    return out;
}

// The process id keeps test programs running side by side apart. Leftovers under the same name are
// deleted first, so two live objects with one name in one process would share, and wipe, the same
// folder.
TempFolder::TempFolder(const std::string& name)
    : mRoot((std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string())
{
    std::filesystem::remove_all(mRoot);
    std::filesystem::create_directories(mRoot);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::filesystem::remove_all(mRoot, ignored);
}

} // namespace fixtures
