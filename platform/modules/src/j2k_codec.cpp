// "j2k-codec.dll" on Linux: the codec's exports over OpenJPEG. A source is
// read whole into memory when it is opened (its header parsed at once, so
// that a broken file fails there) and decoded from memory on request.

#include "builtin_modules.h"
#include "win/j2k_codec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// 256 MiB. Both ways of opening check it before they append a chunk, so the source in memory never
// grows past it.
constexpr size_t max_source_bytes = 256u << 20;
// Pictures past this many pixels are refused before any buffer is made.
constexpr int64_t max_pixels = int64_t(1) << 28;

// Kept per thread: a caller must ask for the error on the thread whose call failed.
thread_local int last_error = J2K_SUCCESS;

// Hands the code back so that a caller can record and return it in one statement. Functions that
// answer a handle call it and then return null.
int fail(int code)
{
    last_error = code;
    return code;
}

// What a J2K_Handle points to. open_source fills it once and decoding only reads it; each decode
// builds a new decoder over the same bytes.
struct Source
{
    std::vector<unsigned char> data;
    OPJ_CODEC_FORMAT format = OPJ_CODEC_J2K;
    int width = 0;
    int height = 0;
    int components = 0;
    int levels = 1;
};

// The position never passes the end of data: each callback below keeps to that, and their
// subtraction of position from size relies on it, since an unsigned difference would wrap.
struct MemoryReader
{
    const std::vector<unsigned char>* data;
    size_t position = 0;
};

OPJ_SIZE_T memory_read(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    size_t left = reader->data->size() - reader->position;
    // OpenJPEG takes -1, not 0, as the end of the stream.
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    size_t n = count < left ? count : left;
    std::memcpy(buffer, reader->data->data() + reader->position, n);
    reader->position += n;
    return n;
}

OPJ_OFF_T memory_skip(OPJ_OFF_T count, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    // A backward skip is done in full or refused, while a forward one stops at the end of the data
    // and answers the distance really moved. With 10 bytes left, a skip of 25 moves and answers
    // 10.
    if (count < 0) {
        if (size_t(-count) > reader->position)
            return -1;
        reader->position -= size_t(-count);
        return count;
    }
    size_t left = reader->data->size() - reader->position;
    size_t n = size_t(count) < left ? size_t(count) : left;
    reader->position += n;
    return OPJ_OFF_T(n);
}

OPJ_BOOL memory_seek(OPJ_OFF_T offset, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    // An offset equal to the size is allowed: it stands just behind the last byte, where the next
    // read reports the end.
    if (offset < 0 || size_t(offset) > reader->data->size())
        return OPJ_FALSE;
    reader->position = size_t(offset);
    return OPJ_TRUE;
}

// Swallows OpenJPEG's messages; failures reach the caller as result codes only.
void quiet(const char*, void*) {}

struct CodecDeleter
{
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter
{
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter
{
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

// A decoder positioned after the main header of the source.
struct Opened
{
    // The stream holds the address of this member, so an Opened must not be copied or moved once
    // open_header has run. Declared first, it is destroyed last, after the stream that uses it.
    MemoryReader reader;
    CodecPtr codec;
    StreamPtr stream;
    ImagePtr image;
};

// Builds a new decoder over the source's bytes and reads the main header. On false, whatever was
// created so far stays in opened and is released with it. The source must outlive opened, because
// the reader only points at its data.
bool open_header(const Source& source, int level, Opened& opened)
{
    opened.reader.data = &source.data;
    opened.codec.reset(opj_create_decompress(source.format));
    opened.stream.reset(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!opened.codec || !opened.stream)
        return false;
    opj_set_error_handler(opened.codec.get(), quiet, nullptr);
    opj_set_warning_handler(opened.codec.get(), quiet, nullptr);
    opj_set_info_handler(opened.codec.get(), quiet, nullptr);
    // No free function is given: the reader belongs to opened, not to the stream.
    opj_stream_set_user_data(opened.stream.get(), &opened.reader, nullptr);
    opj_stream_set_user_data_length(opened.stream.get(), source.data.size());
    opj_stream_set_read_function(opened.stream.get(), memory_read);
    opj_stream_set_skip_function(opened.stream.get(), memory_skip);
    opj_stream_set_seek_function(opened.stream.get(), memory_seek);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(opened.codec.get(), &parameters))
        return false;
    opj_image_t* image = nullptr;
    if (!opj_read_header(opened.stream.get(), opened.codec.get(), &image)) {
        opj_image_destroy(image);
        return false;
    }
    opened.image.reset(image);
    // Comes after the header because OpenJPEG checks the factor against the number of resolutions
    // the header declares; a level the picture does not have fails here.
    if (level > 0 && !opj_set_decoded_resolution_factor(opened.codec.get(), OPJ_UINT32(level)))
        return false;
    return true;
}

// Tells the format from the first bytes, never from a file name: the 12-byte JP2 signature box, or
// the start of a bare codestream. The header is then parsed once to check and record the
// dimensions, and that decoder is thrown away. The caller owns the handle returned and gives it
// back through j2k_close.
J2K_Handle open_source(std::vector<unsigned char> data)
{
    static const unsigned char jp2_signature[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
    static const unsigned char j2k_signature[] = {0xFF, 0x4F, 0xFF, 0x51};
    auto source = std::make_unique<Source>();
    if (data.size() >= sizeof jp2_signature &&
        std::memcmp(data.data(), jp2_signature, sizeof jp2_signature) == 0)
        source->format = OPJ_CODEC_JP2;
    else if (data.size() >= sizeof j2k_signature &&
             std::memcmp(data.data(), j2k_signature, sizeof j2k_signature) == 0)
        source->format = OPJ_CODEC_J2K;
    else {
        fail(J2K_ERR_FORMAT);
        return nullptr;
    }
    // The bytes move in before open_header runs, since its reader points at source->data.
    source->data = std::move(data);
    Opened opened;
    if (!open_header(*source, 0, opened)) {
        fail(J2K_ERR_FORMAT);
        return nullptr;
    }
    const opj_image_t* image = opened.image.get();
    // Pictures of more than four components are refused before the decoder
    // allocates a plane for each.
    if (image->x1 <= image->x0 || image->y1 <= image->y0 || image->numcomps == 0 || image->numcomps > 4) {
        fail(J2K_ERR_FORMAT);
        return nullptr;
    }
    // The picture is an area of a reference grid that need not start at 0, so its size is the
    // difference of the corners: x0 = 100 and x1 = 740 give a width of 640.
    int64_t width = int64_t(image->x1) - image->x0;
    int64_t height = int64_t(image->y1) - image->y0;
    if (width * height > max_pixels || width > std::numeric_limits<int>::max() / 4) {
        fail(J2K_ERR_UNSUPPORTED);
        return nullptr;
    }
    source->width = int(width);
    source->height = int(height);
    source->components = int(image->numcomps);
    last_error = J2K_SUCCESS;
    return source.release();
}

// A sample scaled to 8 bits (precisions above 8 keep their top bits, below
// 8 are stretched to the full range).
unsigned char to_byte(const opj_image_comp_t& component, size_t index)
{
    int value = component.data[index];
    // Signed samples are shifted up to start at 0: with 8 bits, -128 becomes 0 and 127 becomes
    // 255. A 12-bit 4095 is then shifted right by 4 to 255, and a 4-bit 8 becomes 8 * 255 / 15 =
    // 136.
    if (component.sgnd)
        value += 1 << (component.prec - 1);
    unsigned precision = component.prec;
    if (value < 0)
        value = 0;
    if (precision > 8)
        value >>= precision - 8;
    else if (precision < 8 && precision > 0)
        value = value * 255 / ((1 << precision) - 1);
    return static_cast<unsigned char>(value > 255 ? 255 : value);
}

// Looks for "key=number" among items separated by commas; the first match wins. In "bpp=3,rl=1"
// the key "rl" skips the first item and gives 1. Case and blanks count, so " rl=1" does not match.
// A value that is no number reads as 0, not as the fallback.
int parse_option(const char* options, const char* key, int fallback)
{
    if (!options)
        return fallback;
    std::string text = options;
    std::string wanted = std::string(key) + "=";
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(at, end - at);
        if (item.compare(0, wanted.size(), wanted) == 0)
            return std::atoi(item.c_str() + wanted.size());
        // Steps past the comma. For the last item end is the text's size, so at becomes larger
        // than it and the loop ends.
        at = end + 1;
    }
    return fallback;
}

int j2k_get_version()
{
    return 0x0100;
}

// Reads the whole source through the callbacks, starting from offset 0. They are not kept, so file
// is no longer needed once this returns; closing it is left to the caller.
J2K_Handle j2k_open_custom(J2K_ReadCallback read, J2K_SeekCallback seek, void* file)
{
    if (!read || !seek) {
        fail(J2K_ERR_ARGUMENT);
        return nullptr;
    }
    if (seek(file, 0) != 0) {
        fail(J2K_ERR_READ);
        return nullptr;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[16384];
    for (;;) {
        int n = read(chunk, int(sizeof chunk), file);
        // A short read does not end the loop; only a result of 0 or less does.
        if (n <= 0)
            break;
        // A callback claiming more bytes than it was asked for is refused, since the insert below
        // would read past the end of chunk.
        if (n > int(sizeof chunk) || data.size() + size_t(n) > max_source_bytes) {
            fail(J2K_ERR_READ);
            return nullptr;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    return open_source(std::move(data));
}

J2K_Handle j2k_open_file(const char* path)
{
    // A null path is treated like a file that cannot be opened.
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        fail(J2K_ERR_READ);
        return nullptr;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (data.size() + n > max_source_bytes) {
            std::fclose(file);
            fail(J2K_ERR_READ);
            return nullptr;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    std::fclose(file);
    return open_source(std::move(data));
}

// Answers from the values recorded at opening, without decoding. Any output pointer may be null.
// Success leaves the last error as it was, unlike a successful open or decode.
int j2k_get_info(J2K_Handle handle, int* width, int* height, int* components)
{
    auto* source = static_cast<Source*>(handle);
    if (!source)
        return fail(J2K_ERR_ARGUMENT);
    if (width)
        *width = source->width;
    if (height)
        *height = source->height;
    if (components)
        *components = source->components;
    return J2K_SUCCESS;
}

// Pure arithmetic on the recorded size: a width of 1001 at level 2 gives (1001 + 3) / 4 = 251. An
// answer does not mean that the picture has that level; a decode at a level it lacks fails.
int j2k_get_resolution_dimensions(J2K_Handle handle, int level, int* width, int* height)
{
    auto* source = static_cast<Source*>(handle);
    if (!source || level < 0 || level > 31)
        return fail(J2K_ERR_ARGUMENT);
    // Ceiling division by 2^level, as the codestream defines reduced sizes.
    int64_t divisor = int64_t(1) << level;
    if (width)
        *width = int((source->width + divisor - 1) / divisor);
    if (height)
        *height = int((source->height + divisor - 1) / divisor);
    return J2K_SUCCESS;
}

// Pixels decoded at once: a large picture is decoded in bands of about this
// many pixels, so that the decoder's working planes (a 32-bit sample per
// component and pixel, and more for its transforms) stay near the size of
// the caller's picture instead of several times it.
constexpr int64_t band_pixels = int64_t(1) << 19;

// Decodes rows [top, bottom) of the full-resolution picture (the whole
// picture, at the reduction level, when `whole`) into the caller's rows from
// `top`.
int decode_band(const Source& source, int level, bool whole, int top, int bottom, unsigned char* buffer,
                int size, int bpp, int pitch)
{
    // Each band parses the header again with a decoder of its own, which is released on return, so
    // the planes of two bands never exist together.
    Opened opened;
    if (!open_header(source, level, opened))
        return fail(J2K_ERR_DECODE);
    opj_image_t* header = opened.image.get();
    // The decode area is given in reference grid coordinates, hence y0 is added to the band's
    // rows.
    if (!whole && !opj_set_decode_area(opened.codec.get(), header, OPJ_INT32(header->x0),
                                       OPJ_INT32(header->y0 + OPJ_UINT32(top)), OPJ_INT32(header->x1),
                                       OPJ_INT32(header->y0 + OPJ_UINT32(bottom))))
        return fail(J2K_ERR_DECODE);
    if (!opj_decode(opened.codec.get(), opened.stream.get(), opened.image.get()) ||
        !opj_end_decompress(opened.codec.get(), opened.stream.get()))
        return fail(J2K_ERR_DECODE);

    const opj_image_t* image = opened.image.get();
    unsigned count = image->numcomps;
    // Two components have no mapping to colour here; one is taken as grey, three as RGB and four
    // as RGB with alpha.
    if (count == 0 || count == 2)
        return fail(J2K_ERR_UNSUPPORTED);
    const opj_image_comp_t* first = &image->comps[0];
    int width = int(first->w);
    int height = int(first->h);
    // The decoded band must match the rows the caller's buffer was divided into. A first component
    // stored at a lower resolution than the grid ends here.
    if (!whole && (width != source.width || height != bottom - top))
        return fail(J2K_ERR_UNSUPPORTED);
    // Every component used must cover the same grid: subsampled chroma is
    // not expanded here.
    unsigned used = count >= 3 ? (count >= 4 ? 4 : 3) : 1;
    for (unsigned i = 0; i < used; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // The limits on prec keep the shifts in to_byte within an int.
        if (!c.data || c.w != first->w || c.h != first->h || c.prec == 0 || c.prec > 31)
            return fail(J2K_ERR_UNSUPPORTED);
    }
    // The last row needs only its pixels, not a full pitch: 100 x 10 pixels at 4 bytes with a
    // pitch of 512 need 512 * 9 + 400 = 5008 bytes. The sums are 64-bit so that a large pitch
    // cannot overflow. A pitch of 0 fails as too small; it does not stand for tightly packed rows.
    if (int64_t(pitch) < int64_t(width) * bpp ||
        int64_t(pitch) * (top + height - 1) + int64_t(width) * bpp > size)
        return fail(J2K_ERR_BUFFER);

    for (int y = 0; y < height; ++y) {
        unsigned char* out = buffer + size_t(top + y) * size_t(pitch);
        for (int x = 0; x < width; ++x) {
            size_t index = size_t(y) * size_t(width) + size_t(x);
            unsigned char r, g, b, a = 255;
            if (used == 1) {
                r = g = b = to_byte(image->comps[0], index);
            } else {
                r = to_byte(image->comps[0], index);
                g = to_byte(image->comps[1], index);
                b = to_byte(image->comps[2], index);
                if (used == 4)
                    a = to_byte(image->comps[3], index);
            }
            // Pixels are written blue first. With 3 bytes per pixel a decoded alpha is dropped,
            // and bytes between the end of a row and the next pitch are left alone.
            out[0] = b;
            out[1] = g;
            out[2] = r;
            if (bpp == 4)
                out[3] = a;
            out += bpp;
        }
    }
    return J2K_SUCCESS;
}

// Options are "bpp" (3 or 4, by default 4) and "rl", the reduction level (by default 0, full
// size). On failure the buffer may already hold the bands decoded before it.
int j2k_decode(J2K_Handle handle, unsigned char* buffer, int size, const char* options, int pitch)
{
    auto* source = static_cast<Source*>(handle);
    if (!source || !buffer || size < 0 || pitch < 0)
        return fail(J2K_ERR_ARGUMENT);
    int bpp = parse_option(options, "bpp", 4);
    int level = parse_option(options, "rl", 0);
    if ((bpp != 3 && bpp != 4) || level < 0 || level > 31)
        return fail(J2K_ERR_ARGUMENT);
    // A width of 2048 gives 524288 / 2048 = 256 rows, so a height of 1000 takes four bands, the
    // last one of 232 rows. The minimum of 1 keeps the loop moving for pictures wider than a band.
    // The width cannot be 0, as open_source refuses that.
    const int rows = int(std::max<int64_t>(1, band_pixels / source->width));
    // Reduced pictures are decoded whole, because the bands are counted in full-resolution rows.
    if (level > 0 || rows >= source->height) {
        if (decode_band(*source, level, true, 0, 0, buffer, size, bpp, pitch) != J2K_SUCCESS)
            return last_error;
    } else {
        for (int top = 0; top < source->height; top += rows) {
            const int bottom = std::min(source->height, top + rows);
            if (decode_band(*source, 0, false, top, bottom, buffer, size, bpp, pitch) != J2K_SUCCESS)
                return last_error;
        }
    }
    last_error = J2K_SUCCESS;
    return J2K_SUCCESS;
}

// A null handle does nothing. Any other must come from one of the open functions and be closed
// once.
void j2k_close(J2K_Handle handle)
{
    delete static_cast<Source*>(handle);
}

int j2k_get_last_error()
{
    return last_error;
}

// The texts are literals: they stay valid for the whole run and must not be freed.
const char* j2k_get_error_str(int code)
{
    switch (code) {
    case J2K_SUCCESS:
        return "no error";
    case J2K_ERR_ARGUMENT:
        return "invalid argument";
    case J2K_ERR_READ:
        return "the source cannot be read";
    case J2K_ERR_FORMAT:
        return "not a JPEG 2000 file";
    case J2K_ERR_DECODE:
        return "the image data is broken";
    case J2K_ERR_UNSUPPORTED:
        return "unsupported image layout";
    case J2K_ERR_BUFFER:
        return "the output buffer is too small";
    default:
        return "unknown error";
    }
}

struct Export
{
    const char* name;
    FARPROC proc;
};

// Erases the signature so that different functions fit one table. A caller must cast the pointer
// back to the exact type before calling it.
template <class F> FARPROC as_proc(F function)
{
    return reinterpret_cast<FARPROC>(function);
}

const Export exports[] = {
    {"J2K_getVersion", as_proc(&j2k_get_version)},
    {"J2K_OpenCustom", as_proc(&j2k_open_custom)},
    {"J2K_OpenFile", as_proc(&j2k_open_file)},
    {"J2K_GetInfo", as_proc(&j2k_get_info)},
    {"J2K_GetResolutionDimensions", as_proc(&j2k_get_resolution_dimensions)},
    {"J2K_Decode", as_proc(&j2k_decode)},
    {"J2K_Close", as_proc(&j2k_close)},
    {"J2K_getLastError", as_proc(&j2k_get_last_error)},
    {"J2K_getErrorStr", as_proc(&j2k_get_error_str)},
};

} // namespace

namespace platform {

// Names must match exactly, including case, as in "J2K_getVersion" beside "J2K_GetInfo". The name
// must not be null, since it goes straight to strcmp.
FARPROC j2k_codec_export(const char* name)
{
    for (const Export& e : exports) {
        if (std::strcmp(e.name, name) == 0)
            return e.proc;
    }
    return nullptr;
}

} // namespace platform
