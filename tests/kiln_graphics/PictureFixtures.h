#pragma once
// Picture files made by the tests: PNG, JPEG, WebP and JPEG 2000 through
// the libraries' own encoders, TGA and GIF byte by byte.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// A deterministic pattern with varied channels (alpha varied when asked).
Pixels pattern(int width, int height, bool vary_alpha);

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// colour_type: 6 RGBA, 2 RGB, 0 grey (the green channel), 3 palette (at
// most 256 distinct colours, with a tRNS chunk when any alpha is below 255).
// depth 16 writes 16-bit samples (RGBA only).
void write_png(const std::string& path, const Pixels& pixels, int colour_type, int depth = 8,
               bool interlaced = false);
// grey uses the green channel; progressive writes libjpeg's standard
// progression of several scans.
void write_jpeg(const std::string& path, const Pixels& pixels, bool grey, int quality = 100,
                bool progressive = false);
void write_webp_lossless(const std::string& path, const Pixels& pixels);
// Lossless code stream (".j2k") or JP2 file; RGB or, with alpha, RGBA.
void write_j2k(const std::string& path, const Pixels& pixels, bool jp2, bool alpha);

std::vector<uint8_t> tga_bytes(const Pixels& pixels, int depth = 32);

struct GifOptions
{
    std::vector<uint32_t> palette; // 0x00RRGGBB; size a power of two, 2..256
    bool local_table = false;
    bool interlaced = false;
    int transparent = -1;
    bool comment_and_app_extensions = false;
    int min_code_size = 0; // 0: from the palette size
    // Once the code table is full, keep coding with it instead of sending a
    // clear code (valid GIF; some encoders do so).
    bool defer_clear = false;
};
// indices: width x height palette indices, rows top first (as displayed).
std::vector<uint8_t> gif_bytes(int width, int height, const std::vector<uint8_t>& indices,
                               const GifOptions& options);

// A folder under the system's temporary folder, emptied on construction and
// removed on destruction.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    std::string path(const std::string& name) const { return mRoot + "/" + name; }
    const std::string& root() const { return mRoot; }

private:
    std::string mRoot;
};

} // namespace fixtures
