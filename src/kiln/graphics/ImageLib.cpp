#include "kiln/graphics/ImageLib.h"

#include "kiln/base/PakFile.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace ImageLib {

bool LookForAlphaImages = true;
uint32_t AlphaOnlyImageColor = 0x00FFFFFF;

namespace {

thread_local std::string last_error;

const char* const extensions[] = {".tga", ".jpg", ".gif", ".png", ".webp", ".wep", ".j2k", ".jp2"};

using Reader = ImagePtr (*)(const std::string&);
const Reader readers[] = {ReadTgaFile,  ReadJpegFile, ReadGifFile, ReadPngFile,
                          ReadWebpFile, ReadWebpFile, ReadJ2KFile, ReadJ2KFile};

struct SplitName
{
    std::string base;
    std::string extension;
};

// The extension is the text from the last "." when that lies in the last
// path element.
SplitName split_name(const std::string& name)
{
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    size_t backslash = name.rfind('\\');
    size_t separator = std::string::npos;
    if (slash != std::string::npos)
        separator = slash;
    if (backslash != std::string::npos && (separator == std::string::npos || backslash > separator))
        separator = backslash;
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        return {name.substr(0, dot), name.substr(dot)};
    return {name, std::string()};
}

bool same_extension(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// "_" put before the file name: a/b.png gives a/_b.png.
std::string leading_alpha_name(const std::string& name)
{
    size_t slash = name.find_last_of("/\\");
    size_t at = slash == std::string::npos ? 0 : slash + 1;
    return name.substr(0, at) + "_" + name.substr(at);
}

struct PakCloser
{
    void operator()(Kiln::PakFileHandle* file) const { Kiln::pak_file_close(file); }
};
using PakFilePtr = std::unique_ptr<Kiln::PakFileHandle, PakCloser>;

uint16_t read_u16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

std::unique_ptr<Image> Image::Create(int width, int height)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height > MaxPixels)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->mWidth = width;
    image->mHeight = height;
    image->mBits = std::make_unique<uint32_t[]>(size_t(width) * size_t(height));
    return image;
}

const std::string& LastError()
{
    return last_error;
}

void ClearLastError()
{
    last_error.clear();
}

ImagePtr Fail(const std::string& path, const std::string& reason)
{
    last_error = path + ": " + reason;
    return nullptr;
}

ImagePtr LoadImageFile(const std::string& name, bool lookForAlpha)
{
    SplitName split = split_name(name);
    ImagePtr colour;
    std::string first_error;
    for (size_t i = 0; i < std::size(extensions) && !colour; ++i) {
        if (!split.extension.empty() && !same_extension(split.extension, extensions[i]))
            continue;
        std::string candidate = split.base + extensions[i];
        colour = readers[i](candidate);
        // A missing file of one extension is the normal case; report only a
        // file that exists and was refused.
        if (!colour && first_error.empty() && Kiln::pak_file_exists(candidate.c_str()))
            first_error = last_error;
    }
    if (!LookForAlphaImages || !lookForAlpha) {
        last_error = colour ? std::string() : first_error;
        return colour;
    }

    ImagePtr alpha = LoadImageFile(leading_alpha_name(name), false);
    if (!alpha)
        alpha = LoadImageFile(split.base + "_", false);
    if (!alpha) {
        last_error = colour ? std::string() : first_error;
        return colour;
    }
    last_error.clear();
    size_t count = size_t(alpha->mWidth) * size_t(alpha->mHeight);
    if (colour) {
        if (colour->mWidth == alpha->mWidth && colour->mHeight == alpha->mHeight) {
            for (size_t i = 0; i < count; ++i)
                colour->mBits[i] = (colour->mBits[i] & 0x00FFFFFF) | (alpha->mBits[i] & 0xFF) << 24;
        }
        return colour;
    }
    for (size_t i = 0; i < count; ++i)
        alpha->mBits[i] = AlphaOnlyImageColor | (alpha->mBits[i] & 0xFF) << 24;
    return alpha;
}

std::pair<std::string, std::string> FindImageFiles(const std::string& name, bool lookForAlpha)
{
    SplitName split = split_name(name);
    std::pair<std::string, std::string> found;
    for (const char* extension : extensions) {
        if (!found.first.empty())
            break;
        if (!split.extension.empty() && !same_extension(split.extension, extension))
            continue;
        std::string candidate = split.base + extension;
        if (Kiln::pak_file_exists(candidate.c_str()))
            found.first = candidate;
    }
    if (LookForAlphaImages && lookForAlpha) {
        found.second = FindImageFiles(leading_alpha_name(name), false).first;
        if (found.second.empty())
            found.second = FindImageFiles(split.base + "_", false).first;
    }
    return found;
}

ImagePtr ReadTgaFile(const std::string& path)
{
    last_error.clear();
    PakFilePtr file(Kiln::pak_file_open(path.c_str(), "rb"));
    if (!file)
        return Fail(path, "cannot be opened");
    unsigned char header[18];
    if (Kiln::pak_file_read(header, 1, 18, file.get()) != 18)
        return Fail(path, "truncated TGA header");
    int depth = header[16];
    if (depth != 32)
        return Fail(path, "TGA pixel depth " + std::to_string(depth) + " is not supported (only 32)");
    int width = read_u16(header + 12);
    int height = read_u16(header + 14);
    ImagePtr image = Image::Create(width, height);
    if (!image)
        return Fail(path,
                    "TGA size " + std::to_string(width) + "x" + std::to_string(height) + " is not accepted");
    // Rows are stored bottom first; bytes B, G, R, A are the word's own order.
    for (int row = height - 1; row >= 0; --row) {
        uint32_t* out = image->mBits.get() + size_t(row) * size_t(width);
        if (Kiln::pak_file_read(out, 4, width, file.get()) != width)
            return Fail(path, "TGA pixel data is truncated");
    }
    return image;
}

} // namespace ImageLib
