/*
 * Indexes an image by keeping the words met so far in a sorted array, with their palette numbers
 * in a parallel one. Each pixel is looked up by binary search, while the palette itself stays in
 * order of appearance.
 */
#include "kiln/graphics/ExactPalette.h"

#include <cstddef>
#include <cstring>

namespace Kiln {

bool BuildExactPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette)
{
    if (width <= 0 || height <= 0)
        return true;
    // Widened before multiplying, so the product is not computed in int.
    const size_t n = size_t(width) * size_t(height);
    uint32_t sorted[256];
    uint8_t sortedIndex[256];
    int count = 0;
    for (size_t p = 0; p < n; ++p) {
        const uint32_t word = pixels[p];
        int lo = 0, hi = count;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (sorted[mid] < word)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < count && sorted[lo] == word) {
            indices[p] = sortedIndex[lo];
            continue;
        }
        // Reached only for a new word, so exactly 256 distinct words still succeed and the
        // insertion below stays inside both arrays.
        if (count == 256)
            return false;
        std::memmove(sorted + lo + 1, sorted + lo, size_t(count - lo) * sizeof(uint32_t));
        std::memmove(sortedIndex + lo + 1, sortedIndex + lo, size_t(count - lo));
        sorted[lo] = word;
        sortedIndex[lo] = uint8_t(count);
        palette[count] = word;
        indices[p] = uint8_t(count);
        ++count;
    }
    return true;
}

} // namespace Kiln
