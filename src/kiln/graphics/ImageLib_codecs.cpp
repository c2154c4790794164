// The readers and writers that go through the picture libraries. libpng and
// libjpeg report errors by a long jump back to the caller: each reader keeps
// every C++ object alive from before the jump point, so that a jump skips no
// destructor, and cleans up after it.

#include "kiln/graphics/ImageLib.h"
#include "win/files.h"

#include "kiln/base/PakFile.h"

#include <png.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace ImageLib {

namespace {

// As a unique_ptr deleter this closes the handle on every way out of a reader, early refusals
// included. It is not called for null, so a failed open needs no special case.
struct PakCloser
{
    void operator()(Kiln::PakFileHandle* file) const { Kiln::pak_file_close(file); }
};
using PakFilePtr = std::unique_ptr<Kiln::PakFileHandle, PakCloser>;

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng: errors keep their message for the caller and jump back.
struct PngErrorState
{
    // Fixed storage, because the text is written just before a long jump, which would skip the
    // destructor of a string built there. Longer messages are cut to 199 characters.
    char message[200] = {};
};

// libpng requires an error handler that does not return, so this one ends in a jump to the setjmp
// point in png_decode. The message is copied first because ReadPngFile reads it after the PNG
// structs are gone.
void png_error_exit(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

// Stands in for libpng's default handler, which prints to stderr; a warning does not stop the
// decode.
void png_quiet_warning(png_structp, png_const_charp) {}

// libpng asks for an exact byte count and cannot accept fewer, so a short read is raised as an
// error and jumps out. The length test keeps the cast to int from overflowing.
void png_pak_read(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<Kiln::PakFileHandle*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFF || Kiln::pak_file_read(data, 1, int(length), file) != int(length))
        png_error(png, "Read Error");
}

// Decodes into image, which the caller made before; no C++ object is made
// between setjmp and the last libpng call.
bool png_decode(Kiln::PakFileHandle* file, PngErrorState& errors, ImagePtr& image,
                std::vector<png_bytep>& rows, std::string& refusal)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, png_error_exit, png_quiet_warning);
    if (!png) {
        // Failures met before the jump point is set go into refusal, later ones into
        // errors.message; ReadPngFile takes refusal when it is not empty.
        refusal = "cannot make a PNG reader";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        refusal = "cannot make a PNG reader";
        return false;
    }
    // A later libpng error returns here with a nonzero value. png and info keep their values from
    // before setjmp until they are destroyed, so they can be used after the jump; a local changed
    // in between could not be relied on.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // A decoded size past ours is refused by libpng before any allocation.
    png_set_user_limits(png, 0x7FFFFFFF / 4, 0x7FFFFFFF / 4);
    // The pixel stream's own checksum runs over every decoded byte (a
    // screen-sized picture is megabytes) while each data chunk's checksum,
    // which libpng still checks, already covers the compressed bytes it is
    // made from: damage is refused all the same, for a fraction of the work.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_read_fn(png, file, png_pak_read);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour_type, &interlace, nullptr, nullptr);
    // Depths of 1, 2 and 4 pass and are widened to 8 by the expand step below. No libpng error is
    // raised here, so the message is written by hand and the structs are destroyed before leaving.
    if (depth > 8) {
        std::snprintf(errors.message, sizeof errors.message, "PNG of %d bits a channel is not supported",
                      depth);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (const std::string limit = SizeRefusal(width, height); !limit.empty()) {
        std::snprintf(errors.message, sizeof errors.message, "PNG %s, not accepted", limit.c_str());
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Palettes become RGB, grey below 8 bits becomes 8-bit and transparency entries become alpha.
    // This and the requests below must come before png_read_update_info, which settles the output
    // row layout.
    png_set_expand(png);
    // Gives an opaque alpha byte to pictures that have no alpha of their own, so that those too
    // take 4 bytes a pixel.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_tRNS_to_alpha(png);
    png_set_gray_to_rgb(png);
    // Bytes stored as blue, green, red, alpha read back as the word 0xAARRGGBB on a little-endian
    // machine.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Must hold before row pointers into the picture are handed out: a row 100 pixels wide has to
    // decode to 400 bytes, as a longer one would run past its place in mBits.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        std::snprintf(errors.message, sizeof errors.message, "PNG rows do not decode to 4 bytes a pixel");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image = Image::Create(int(width), int(height));
    if (!image) {
        std::snprintf(errors.message, sizeof errors.message, "PNG size %ux%u is not accepted",
                      unsigned(width), unsigned(height));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The vector belongs to ReadPngFile, so an error jump during the decode still leaves it to be
    // freed there.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image->mBits.get() + size_t(y) * width);
    png_read_image(png, rows.data());
    // Reads on to the end marker, so a fault in the chunks after the pixels also refuses the file.
    // The null info drops what those chunks hold.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libjpeg: the error exit keeps the formatted message and jumps back.
struct JpegError
{
    // Must stay the first member: libjpeg hands back a pointer to it, which the callbacks cast to
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    int data_faults = 0;
};

// libjpeg's default handler ends the process; this one formats the message while the library's
// state is still intact, then jumps to the setjmp point of jpeg_decode or jpeg_encode.
void jpeg_error_exit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void jpeg_quiet_message(j_common_ptr info, int level)
{
    // Negative levels are warnings; 0 and above are trace messages, which are dropped.
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    // The fake end marker the source supplies at the end of the file is no
    // fault of the data; any other warning is (data cut short, bad codes).
    if (info->err->msg_code != JWRN_JPEG_EOF)
        reinterpret_cast<JpegError*>(info->err)->data_faults++;
}

// Called by libjpeg while it consumes the input: refuses files of more scans
// than a picture needs.
void jpeg_scan_limit(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // With a limit of 100, scan 101 is the first to be refused. The jump is made directly because
    // ERREXIT would replace this message with one of libjpeg's own.
    if (decompress->input_scan_number > MaxJpegScans) {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(error->message, sizeof error->message, "JPEG of more than %d scans is not accepted",
                      MaxJpegScans);
        std::longjmp(error->jump, 1);
    }
}

constexpr size_t jpeg_buffer_size = 4096;

struct JpegPakSource
{
    // First member for the same reason as in JpegError: the callbacks cast info->src back to
    // JpegPakSource.
    jpeg_source_mgr manager;
    Kiln::PakFileHandle* file = nullptr;
    bool started = false;
    // Set once the end marker has been supplied in place of file data; jpeg_decode weighs it
    // together with data_faults.
    bool hit_end = false;
    JOCTET buffer[jpeg_buffer_size];
};

void jpeg_source_init(j_decompress_ptr info)
{
    reinterpret_cast<JpegPakSource*>(info->src)->started = false;
}

boolean jpeg_source_fill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    int n = Kiln::pak_file_read(source->buffer, 1, int(jpeg_buffer_size), source->file);
    if (n <= 0) {
        // Before any data has arrived there is no picture to finish, so an empty file is an error;
        // ERREXIT does not return.
        if (!source->started)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->hit_end = true;
        // Two bytes form a complete end-of-image marker, so libjpeg stops asking for data and
        // finishes with what it has.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(n);
    source->started = true;
    return TRUE;
}

// Skips across refills. With 10 bytes buffered and a count of 5000, 4990 remain after the first
// pass and 894 after a full 4096-byte refill; the pointer then moves 894 on and 3202 bytes stay.
// At the end of the file each refill still gives 2 bytes, so the loop ends.
void jpeg_source_skip(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    if (count <= 0)
        return;
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        jpeg_source_fill(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

void jpeg_source_term(j_decompress_ptr) {}

// On failure the reason is in error.message.
bool jpeg_decode(jpeg_decompress_struct& info, JpegError& error, JpegPakSource& source, ImagePtr& image,
                 std::vector<JOCTET>& line, jpeg_progress_mgr& progress)
{
    // The error manager has to be in place before jpeg_create_decompress, which can itself report
    // an error.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_error_exit;
    error.manager.emit_message = jpeg_quiet_message;
    // The jump may come before the struct is created. ReadJpegFile makes it zeroed, and
    // jpeg_destroy_decompress does nothing to a struct without a memory manager.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Clears the struct except for err and client_data, so src and progress must be set after it.
    jpeg_create_decompress(&info);
    source.manager.init_source = jpeg_source_init;
    source.manager.fill_input_buffer = jpeg_source_fill;
    source.manager.skip_input_data = jpeg_source_skip;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = jpeg_source_term;
    // An empty buffer makes libjpeg call jpeg_source_fill for its first byte.
    source.manager.bytes_in_buffer = 0;
    source.manager.next_input_byte = nullptr;
    info.src = &source.manager;
    progress.progress_monitor = jpeg_scan_limit;
    info.progress = &progress;
    jpeg_read_header(&info, TRUE);
    if (const std::string refusal = SizeRefusal(info.image_width, info.image_height); !refusal.empty()) {
        std::snprintf(error.message, sizeof error.message, "JPEG %s, not accepted", refusal.c_str());
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    int components = info.output_components;
    // Grey gives 1 component and ordinary colour 3; four-component files such as CMYK are refused
    // here, before the picture is allocated.
    if (components != 1 && components != 3) {
        std::snprintf(error.message, sizeof error.message, "JPEG of %d components is not supported",
                      components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    image = Image::Create(int(info.output_width), int(info.output_height));
    if (!image) {
        std::snprintf(error.message, sizeof error.message, "JPEG size %ux%u is not accepted",
                      unsigned(info.output_width), unsigned(info.output_height));
        jpeg_destroy_decompress(&info);
        return false;
    }
    // One row of 8-bit samples, reused for each scanline. The caller owns it, so a jump out of the
    // loop does not leak it.
    line.resize(size_t(info.output_width) * size_t(components));
    while (info.output_scanline < info.output_height) {
        // output_scanline has to be read before jpeg_read_scanlines, which advances it.
        uint32_t* out = image->mBits.get() + size_t(info.output_scanline) * info.output_width;
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&info, &row, 1);
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            if (components == 1) {
                // The multiplication copies the grey value into red, green and blue: 0x80 becomes
                // 0xFF808080.
                out[x] = 0xFF000000u | uint32_t(line[x]) * 0x010101u;
            } else {
                const JOCTET* p = &line[size_t(x) * 3];
                out[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        }
    }
    // Past the end of the file the source supplies an end marker: a file
    // that lacks only that marker decodes whole, one cut inside its data
    // makes libjpeg warn of the missing data.
    if (source.hit_end && error.data_faults > 0) {
        // Both conditions count: warnings in a file that did not run out are tolerated, and so is
        // a file that ran out without one.
        std::snprintf(error.message, sizeof error.message, "JPEG data is truncated");
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Kept on the heap by WriteJpegFile, so its contents stay defined after a long jump, and zeroed,
// so destroying it before creation finishes does nothing.
struct JpegWriteState
{
    JpegError error;
    jpeg_compress_struct info;
};

bool jpeg_encode(JpegWriteState& state, FILE* file, const Image& image, int quality,
                 std::vector<JOCTET>& line)
{
    jpeg_compress_struct& info = state.info;
    info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = jpeg_error_exit;
    state.error.manager.emit_message = jpeg_quiet_message;
    if (setjmp(state.error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(image.mWidth);
    info.image_height = JDIMENSION(image.mHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Chooses its defaults from in_color_space, which must therefore be set first. It also sets a
    // default quality, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    line.resize(size_t(image.mWidth) * 3);
    for (int y = 0; y < image.mHeight; ++y) {
        const uint32_t* in = image.mBits.get() + size_t(y) * size_t(image.mWidth);
        for (int x = 0; x < image.mWidth; ++x) {
            // Drops alpha and orders the bytes red, green, blue: 0x80FF8040 is stored as FF 80 40.
            line[size_t(x) * 3] = JOCTET(in[x] >> 16);
            line[size_t(x) * 3 + 1] = JOCTET(in[x] >> 8);
            line[size_t(x) * 3 + 2] = JOCTET(in[x]);
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out the remaining data and the end marker, so it must run before the caller closes
    // the file.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool png_encode(FILE* file, const Image& image)
{
    // With null handlers libpng prints its errors to stderr and then jumps to the setjmp point
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_color_8 significant = {};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    // Tells libpng that the picture's words lie in memory as blue, green, red, alpha. It swaps
    // them in its own row buffer, so the const image is left unchanged.
    png_set_bgr(png);
    png_set_IHDR(png, info, png_uint_32(image.mWidth), png_uint_32(image.mHeight), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.mHeight; ++y)
        png_write_row(
            png, reinterpret_cast<png_const_bytep>(image.mBits.get() + size_t(y) * size_t(image.mWidth)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writable(const Image& image)
{
    return image.mBits && image.mWidth > 0 && image.mHeight > 0;
}

} // namespace

ImagePtr ReadPngFile(const std::string& path)
{
    ClearLastError();
    PakFilePtr file(Kiln::pak_file_open(path.c_str(), "rb"));
    if (!file)
        return Fail(path, "cannot be opened");
    PngErrorState errors;
    ImagePtr image;
    std::vector<png_bytep> rows;
    std::string refusal;
    if (!png_decode(file.get(), errors, image, rows, refusal))
        return Fail(path, refusal.empty() ? std::string(errors.message) : refusal);
    return image;
}

ImagePtr ReadJpegFile(const std::string& path)
{
    ClearLastError();
    PakFilePtr file(Kiln::pak_file_open(path.c_str(), "rb"));
    if (!file)
        return Fail(path, "cannot be opened");
    // These structs live on the heap, outside jpeg_decode, so that they outlast the jump and are
    // freed on either result.
    auto info = std::make_unique<jpeg_decompress_struct>();
    auto error = std::make_unique<JpegError>();
    auto source = std::make_unique<JpegPakSource>();
    source->file = file.get();
    ImagePtr image;
    std::vector<JOCTET> line;
    auto progress = std::make_unique<jpeg_progress_mgr>();
    if (!jpeg_decode(*info, *error, *source, image, line, *progress))
        return Fail(path, error->message);
    return image;
}

ImagePtr ReadWebpFile(const std::string& path)
{
    ClearLastError();
    PakFilePtr file(Kiln::pak_file_open(path.c_str(), "rb"));
    if (!file)
        return Fail(path, "cannot be opened");
    // The WebP decoder needs the whole file in memory, so its size is measured by seeking to the
    // end, and the position is put back for the read.
    Kiln::pak_file_seek(file.get(), 0, SEEK_END);
    int32_t size = Kiln::pak_file_tell(file.get());
    Kiln::pak_file_seek(file.get(), 0, SEEK_SET);
    // The bound is 256 MiB, tested before the buffer is allocated; an empty file and a negative
    // position are refused too.
    if (size <= 0 || size > (256 << 20))
        return Fail(path, "WebP file size " + std::to_string(size) + " is not accepted");
    std::vector<uint8_t> data(size_t(size), 0);
    if (Kiln::pak_file_read(data.data(), 1, size, file.get()) != size)
        return Fail(path, "cannot be read");
    int width = 0, height = 0;
    // Reads the size from the header without decoding pixels, so SizeRefusal can act before the
    // picture is allocated.
    if (!WebPGetInfo(data.data(), data.size(), &width, &height))
        return Fail(path, "not a WebP file");
    if (const std::string refusal = SizeRefusal(width, height); !refusal.empty())
        return Fail(path, "WebP " + refusal + ", not accepted");
    ImagePtr image = Image::Create(width, height);
    if (!image)
        return Fail(path,
                    "WebP size " + std::to_string(width) + "x" + std::to_string(height) + " is not accepted");
    // Widened to size_t before multiplying, so the product is not formed in int. Rows have no
    // padding, hence the stride of width * 4.
    size_t bytes = size_t(width) * size_t(height) * 4;
    if (!WebPDecodeBGRAInto(data.data(), data.size(), reinterpret_cast<uint8_t*>(image->mBits.get()), bytes,
                            width * 4))
        return Fail(path, "WebP pixel data does not decode");
    return image;
}

bool WriteJpegFile(const std::string& path, const Image& image, int quality)
{
    // Tested before the file is opened, because mode "wb" would empty an existing file even when
    // there is nothing to write.
    if (!writable(image))
        return false;
    FilePtr file(std::fopen(platform::native_path(path.c_str()).c_str(), "wb"));
    if (!file)
        return false;
    auto state = std::make_unique<JpegWriteState>();
    std::vector<JOCTET> line;
    return jpeg_encode(*state, file.get(), image, quality, line);
}

bool WritePngFile(const std::string& path, const Image& image)
{
    if (!writable(image))
        return false;
    FilePtr file(std::fopen(platform::native_path(path.c_str()).c_str(), "wb"));
    if (!file)
        return false;
    return png_encode(file.get(), image);
}

} // namespace ImageLib
