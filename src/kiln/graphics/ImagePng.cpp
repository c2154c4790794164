/*
 * Turns an image's pixels into a PNG file in three steps: the locked ARGB words are copied into
 * separate RGBA rows, libpng encodes those rows into a byte vector, and the vector is written out
 * in one call. Since encoding finishes in memory before the file is created, a libpng failure
 * leaves an existing file at that path untouched.
 */
#include "kiln/graphics/ImagePng.h"

#include "kiln/graphics/Image.h"
#include "orvel/Folders.h"
#include "windows.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace Kiln {

namespace {

// The io pointer is the vector that Encode gave to png_set_write_fn. Each piece libpng produces is
// appended to it in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Encodes rows of RGBA bytes; false when libpng fails.
bool Encode(std::vector<std::vector<unsigned char>>& rows, int width, int height,
            std::vector<unsigned char>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp, so the error return below still destroys it normally.
    std::vector<png_bytep> pointers(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        pointers[i] = rows[i].data();
    // An error in any libpng call below jumps back here with a nonzero value, and both structs are
    // freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Eight significant bits for red, green, blue and alpha; the 0 is the unused gray entry.
    png_color_8 sig{8, 8, 8, 0, 8};
    png_set_sBIT(png, info, &sig);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool SaveImageAsPng(Image* image, const std::string& path)
{
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    const int width = image->GetWidth(), height = image->GetHeight();
    std::vector<std::vector<unsigned char>> rows(size_t(height),
                                                 std::vector<unsigned char>(size_t(width) * 4));
    {
        // Mode 1 is a read: MemoryImage::do_unlock returns at once for it, so saving does not mark
        // the pixels as changed.
        Image::Lock lock(image, Rect(0, 0, width, height), 1);
        if (!lock.mBits)
            return false;
        // A view's rows lie at its root's pitch; each is gathered on its own.
        for (int y = 0; y < height; ++y) {
            const uint32_t* src = reinterpret_cast<const uint32_t*>(
                reinterpret_cast<const char*>(lock.mBits) + ptrdiff_t(y) * lock.mPitch);
            unsigned char* dst = rows[size_t(y)].data();
            for (int x = 0; x < width; ++x) {
                // The word 0x80FF4020 becomes the bytes FF 40 20 80: alpha moves from the top of
                // the word to the end.
                dst[4 * x] = uint8_t(src[x] >> 16);
                dst[4 * x + 1] = uint8_t(src[x] >> 8);
                dst[4 * x + 2] = uint8_t(src[x]);
                dst[4 * x + 3] = uint8_t(src[x] >> 24);
            }
        }
    }
    std::vector<unsigned char> encoded;
    if (!Encode(rows, width, height, encoded))
        return false;
    orvel::create_directories(path);
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, encoded.data(), DWORD(encoded.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as a failure too.
    return ok && written == encoded.size();
}

} // namespace Kiln
