#pragma once
// The exact palette of an image of at most 256 distinct 32-bit words.

#include <cstdint>

namespace Kiln {

// Gives each distinct word the next palette index in order of first
// appearance and writes every pixel's index. False as soon as a 257th
// distinct word is met (the buffers then hold a partial result). Entries past
// the number of distinct words are not written.
bool BuildExactPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette);

} // namespace Kiln
