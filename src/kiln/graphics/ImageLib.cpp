/*
 * Finds picture files by name, reads them through the reader for their ending, and merges in a
 * separate alpha picture when there is one. LoadImageFile and FindImageFiles try the same names in
 * the same order, the first decoding them and the second just reporting which exist. ReadTgaFile
 * is the reader for 32-bit TGA. Failures come back as a null image, with the reason kept per
 * thread for LastError.
 */
#include "kiln/graphics/ImageLib.h"

#include "kiln/base/PakFile.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ImageLib {

bool LookForAlphaImages = true;
// The alpha is ORed in above this colour, so its top byte has to stay 0; bits set there would show
// in every pixel's alpha.
uint32_t AlphaOnlyImageColor = 0x00FFFFFF;
// A limit on the product, not on each side: 8192 x 2048 is exactly 16777216 and still passes.
int64_t MaxImagePixels = int64_t(4096) * 4096;
int MaxJpegScans = 256;

namespace {

// One per thread, so loads on different threads do not overwrite each other's reason.
thread_local std::string last_error;

// The order is the priority when a name has no ending. Entry i belongs to readers[i], so both
// tables must change together.
const char* const extensions[] = {".tga", ".jpg", ".gif", ".png", ".webp", ".wep", ".j2k", ".jp2"};

using Reader = ImagePtr (*)(const std::string&);
const Reader readers[] = {ReadTgaFile,  ReadJpegFile, ReadGifFile, ReadPngFile,
                          ReadWebpFile, ReadWebpFile, ReadJ2KFile, ReadJ2KFile};

// base + extension is the name again, as the extension keeps its dot. For "a.b/pic" the dot lies
// in the folder, so the extension is empty.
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
    // With both kinds of slash in the name, the later one starts the last element.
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

// Low byte first: 0x40, 0x01 is 320.
uint16_t read_u16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// An empty result means the size is accepted.
std::string SizeRefusal(int64_t width, int64_t height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0)
        return "size " + size + " is empty";
    // Each side is compared before the product is formed, which keeps the 64-bit multiplication
    // from overflowing under the default limit.
    if (width > MaxImagePixels || height > MaxImagePixels || width * height > MaxImagePixels)
        return "size " + size + " is larger than the limit of " + std::to_string(MaxImagePixels) + " pixels";
    return std::string();
}

// Returns null for a size SizeRefusal turns down. Pixels start as 0, and the buffer holds one word
// more than the picture has pixels.
std::unique_ptr<Image> Image::Create(int width, int height)
{
    if (!SizeRefusal(width, height).empty())
        return nullptr;
    auto image = std::make_unique<Image>();
    image->mWidth = width;
    image->mHeight = height;
    image->mBits = platform::make_zeroed_array<uint32_t>(size_t(width) * size_t(height) + 1);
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

// Always returns null, so a reader can record the reason and leave in one statement.
ImagePtr Fail(const std::string& path, const std::string& reason)
{
    last_error = path + ": " + reason;
    return nullptr;
}

namespace {

// The colour file of `name` (the first ending that reads), or null. Only
// names that exist are read: a missing one is the usual case and costs the
// archives a look-up and the disk, through `probe`, seldom more.
ImagePtr load_first_readable(const std::string& name, const Kiln::PakFolderProbe& probe, std::string& first_error)
{
    SplitName split = split_name(name);
    ImagePtr colour;
    for (size_t i = 0; i < std::size(extensions) && !colour; ++i) {
        // A name with an ending tries that one alone, and an ending not in the table, such as
        // ".bmp", matches nothing and leaves no error.
        if (!split.extension.empty() && !same_extension(split.extension, extensions[i]))
            continue;
        // The ending is spelled as in the table, so "Pic.TGA" is looked up as "Pic.tga".
        std::string candidate = split.base + extensions[i];
        if (!probe.exists(candidate.c_str()))
            continue;
        // A file that is refused does not end the search; a name without an ending goes on to the
        // next one.
        colour = readers[i](candidate);
        // Report only a file that exists and was refused.
        if (!colour && first_error.empty())
            first_error = last_error;
    }
    return colour;
}

ImagePtr load_image_file(const std::string& name, bool lookForAlpha, const Kiln::PakFolderProbe& probe)
{
    std::string first_error;
    ImagePtr colour = load_first_readable(name, probe, first_error);
    if (!LookForAlphaImages || !lookForAlpha) {
        last_error = colour ? std::string() : first_error;
        return colour;
    }

    const SplitName split = split_name(name);
    // For "a/pic.png" this tries "a/_pic.png", then "a/pic_" with each ending. Passing false stops
    // the alpha picture from looking for an alpha picture of its own.
    ImagePtr alpha = load_image_file(leading_alpha_name(name), false, probe);
    if (!alpha)
        alpha = load_image_file(split.base + "_", false, probe);
    if (!alpha) {
        // The alpha attempts have overwritten last_error, so the outcome of the colour file is put
        // back.
        last_error = colour ? std::string() : first_error;
        return colour;
    }
    last_error.clear();
    size_t count = size_t(alpha->mWidth) * size_t(alpha->mHeight);
    if (colour) {
        // An alpha picture of another size is ignored and the colour picture returned as it was
        // read.
        if (colour->mWidth == alpha->mWidth && colour->mHeight == alpha->mHeight) {
            // The lowest byte of the alpha picture becomes the alpha: 0xFF102030 with 0xFF808080
            // gives 0x80102030.
            for (size_t i = 0; i < count; ++i)
                colour->mBits[i] = (colour->mBits[i] & 0x00FFFFFF) | (alpha->mBits[i] & 0xFF) << 24;
        }
        return colour;
    }
    // With no colour picture, the alpha picture itself becomes the result: 0xFF808080 turns into
    // 0x80FFFFFF with the default colour.
    for (size_t i = 0; i < count; ++i)
        alpha->mBits[i] = AlphaOnlyImageColor | (alpha->mBits[i] & 0xFF) << 24;
    return alpha;
}

// Gives the colour name and the alpha name, each empty when not found. Files are not opened, so a
// file the loader would refuse and pass over is still reported here.
std::pair<std::string, std::string> find_image_files(const std::string& name, bool lookForAlpha,
                                                     const Kiln::PakFolderProbe& probe)
{
    SplitName split = split_name(name);
    std::pair<std::string, std::string> found;
    for (const char* extension : extensions) {
        if (!found.first.empty())
            break;
        if (!split.extension.empty() && !same_extension(split.extension, extension))
            continue;
        std::string candidate = split.base + extension;
        if (probe.exists(candidate.c_str()))
            found.first = candidate;
    }
    if (LookForAlphaImages && lookForAlpha) {
        found.second = find_image_files(leading_alpha_name(name), false, probe).first;
        if (found.second.empty())
            found.second = find_image_files(split.base + "_", false, probe).first;
    }
    return found;
}

} // namespace

// Every name tried lies in the folder of `name`, so the disk is asked about
// that folder once.
ImagePtr LoadImageFile(const std::string& name, bool lookForAlpha)
{
    // The temporary probe lives until the call returns, which covers the nested look-ups that
    // share it.
    return load_image_file(name, lookForAlpha, Kiln::PakFolderProbe(name));
}

std::pair<std::string, std::string> FindImageFiles(const std::string& name, bool lookForAlpha)
{
    return find_image_files(name, lookForAlpha, Kiln::PakFolderProbe(name));
}

// The header is checked in full before any pixel memory is taken, and an image is returned only
// once all its pixels have been read.
ImagePtr ReadTgaFile(const std::string& path)
{
    last_error.clear();
    PakFilePtr file(Kiln::pak_file_open(path.c_str(), "rb"));
    if (!file)
        return Fail(path, "cannot be opened");
    unsigned char header[18];
    if (Kiln::pak_file_read(header, 1, 18, file.get()) != 18)
        return Fail(path, "truncated TGA header");
    const int id_length = header[0];
    const int map_type = header[1];
    const int type = header[2];
    const int map_length = read_u16(header + 5);
    const int map_entry_bits = header[7];
    const int width = read_u16(header + 12);
    const int height = read_u16(header + 14);
    const int depth = header[16];
    const int descriptor = header[17];
    // With 32 bits a pixel is one word, so the data can be read straight into the pixel array.
    if (depth != 32)
        return Fail(path, "TGA pixel depth " + std::to_string(depth) + " is not supported (only 32)");
    // 2: true colour, 10: true colour run-length encoded. A type of 0 has
    // always been read as uncompressed pixels, as files written so rely on.
    if (type != 0 && type != 2 && type != 10)
        return Fail(path,
                    "TGA image type " + std::to_string(type) + " is not supported (only 32-bit true colour)");
    if (map_type > 1)
        return Fail(path, "TGA colour map type " + std::to_string(map_type) + " is not supported");
    if (descriptor & 0x10)
        return Fail(path, "TGA rows stored right to left are not supported");
    const std::string refusal = SizeRefusal(width, height);
    if (!refusal.empty())
        return Fail(path, "TGA " + refusal + ", not accepted");
    // The image ID and a colour map a true-colour picture does not use.
    const int64_t skip = id_length + (map_type == 1 ? int64_t(map_length) * ((map_entry_bits + 7) / 8) : 0);
    // An ID of 10 bytes and a map of 256 entries of 24 bits give 10 + 256 * 3 = 778, so pixels
    // start at 796. With nothing to skip, the file already stands at 18.
    if (skip > 0 && Kiln::pak_file_seek(file.get(), int32_t(18 + skip), SEEK_SET) != 0)
        return Fail(path, "TGA file ends inside its header fields");
    ImagePtr image = Image::Create(width, height);
    if (!image)
        return Fail(path, "TGA size is not accepted");
    // Pixels in file order; bytes B, G, R, A are the word's own order.
    const size_t count = size_t(width) * size_t(height);
    // Held in file order first, so that packets crossing rows need no special care and the row
    // order is settled once at the end.
    std::vector<uint32_t> pixels(count);
    if (type != 10) {
        if (Kiln::pak_file_read(pixels.data(), 4, int(count), file.get()) != int(count))
            return Fail(path, "TGA pixel data is truncated");
    } else {
        // Packets may run on from one row into the next.
        for (size_t at = 0; at < count;) {
            unsigned char packet = 0;
            if (Kiln::pak_file_read(&packet, 1, 1, file.get()) != 1)
                return Fail(path, "TGA run-length data is truncated");
            // The low seven bits hold the length less one: 0x83 repeats one pixel 4 times, and
            // 0x03 is followed by 4 separate pixels. The cap keeps a last packet that is too long
            // inside the array.
            const size_t length = std::min<size_t>((packet & 0x7F) + 1u, count - at);
            if (packet & 0x80) {
                uint32_t value = 0;
                if (Kiln::pak_file_read(&value, 4, 1, file.get()) != 1)
                    return Fail(path, "TGA run-length data is truncated");
                std::fill(pixels.begin() + long(at), pixels.begin() + long(at + length), value);
            } else if (Kiln::pak_file_read(pixels.data() + at, 4, int(length), file.get()) != int(length)) {
                return Fail(path, "TGA run-length data is truncated");
            }
            at += length;
        }
    }
    // Rows are stored bottom first unless the descriptor's top-origin bit is set.
    const bool top_first = (descriptor & 0x20) != 0;
    for (int row = 0; row < height; ++row) {
        // In a bottom-first file of height 4, row 0 goes to row 3.
        const int target = top_first ? row : height - 1 - row;
        std::memcpy(image->mBits.get() + size_t(target) * size_t(width),
                    pixels.data() + size_t(row) * size_t(width), size_t(width) * 4);
    }
    return image;
}

} // namespace ImageLib
