#pragma once
// ImageLib: pictures read from files into plain records of 32-bit pixels,
// and records written out as JPEG or PNG. Every reader goes through the pak
// file functions, so a picture comes from the pack archives or the disk
// alike; the writers write plain files.
//
// A reader gives null when the file is missing or cannot be accepted; the
// reason (naming the file and the fault) is then in LastError. Decoded
// pictures are checked against the file before any pixel is written, and
// pixels a decoder does not reach are 0. The settings are process-wide and
// read without a lock: set them from one thread while nothing loads.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "win/zeroed_memory.h"

namespace ImageLib {

// A loaded picture: width x height words 0xAARRGGBB, rows top first, no
// padding.
class Image
{
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    // Null for a size SizeRefusal refuses; the pixels start at 0.
    static std::unique_ptr<Image> Create(int width, int height);

    int mWidth = 0;
    int mHeight = 0;
    // mWidth x mHeight pixels and one word more, so that a MemoryImage can
    // take them as its own (Kiln::MemoryImage::TakeBits) instead of copying.
    platform::ZeroedArray<uint32_t> mBits;
};

using ImagePtr = std::unique_ptr<Image>;

// The largest picture any reader accepts, in pixels: the game's pictures
// stay within 4096 x 4096. Every reader checks the size its file's header
// declares before it decodes anything, so that a small hostile file cannot
// cost a huge allocation or a long decode.
extern int64_t MaxImagePixels;
// Progressive JPEG files with more scans than this are refused: each scan
// passes over the whole picture, and a file of thousands of tiny scans
// would decode for minutes.
extern int MaxJpegScans;

// Empty when a picture of this size may be read, else why not.
std::string SizeRefusal(int64_t width, int64_t height);

// When set, LoadImageFile and FindImageFiles look for a separate alpha
// picture if their caller asks for it.
extern bool LookForAlphaImages;
// 0x00RRGGBB given to a picture that exists only as an alpha picture.
extern uint32_t AlphaOnlyImageColor;

// Reads name, trying ".tga", ".jpg", ".gif", ".png", ".webp", ".wep",
// ".j2k", ".jp2" in that order when it has no extension (only its own
// reader when it has one). With lookForAlpha, a grey picture named with "_"
// before the file name (a/_b.png), else with "_" after the base name
// (a/b_.png), gives the alpha channel from its blue channel.
ImagePtr LoadImageFile(const std::string& name, bool lookForAlpha);
// The colour file and the alpha file LoadImageFile would read (each empty
// when there is none).
std::pair<std::string, std::string> FindImageFiles(const std::string& name, bool lookForAlpha);

// 32-bit true-colour TGA files, uncompressed or run-length encoded, with
// either origin; an image ID and a colour map are skipped. Other kinds
// (colour-mapped, grey, other depths, right-to-left rows) are refused.
ImagePtr ReadTgaFile(const std::string& path);
// A file that ends where only its end marker is missing is read whole;
// one cut inside its data is refused.
ImagePtr ReadJpegFile(const std::string& path);
// The first image of the file; a transparent index gives 0 pixels. An
// encoder may defer the clear code once the code table is full: decoding
// goes on with the full table until the next clear code.
ImagePtr ReadGifFile(const std::string& path);
// 8-bit files of every colour type; 16-bit files are refused.
ImagePtr ReadPngFile(const std::string& path);
ImagePtr ReadWebpFile(const std::string& path);
// ".j2k" code streams and ".jp2" files, through the codec module; null when
// LoadJ2KCodec has not found it.
ImagePtr ReadJ2KFile(const std::string& path);

// quality is on libjpeg's 0-100 scale; the alpha channel is dropped.
bool WriteJpegFile(const std::string& path, const Image& image, int quality);
bool WritePngFile(const std::string& path, const Image& image);

// Finds the JPEG 2000 codec module "j2k-codec.dll" once; FreeJ2KCodec lets
// it go. Neither may run while a picture loads.
void LoadJ2KCodec();
void FreeJ2KCodec();
// The codec's reader callbacks over a pak file handle.
int J2KRead(void* buffer, int count, void* file);
int J2KSeek(void* file, int offset);

// Why the last read on this thread gave null (empty when it did not).
const std::string& LastError();

// For the readers: a read starts with ClearLastError, and Fail records why
// it gave up (returning null for brevity).
void ClearLastError();
ImagePtr Fail(const std::string& path, const std::string& reason);

} // namespace ImageLib
