/*
 * Scales the alpha of each canvas pixel by the mask pixel at the same place, editing the canvas in
 * its own buffer and leaving the colours alone.
 */
#include "sun_vale/duel/CanvasMasking.h"

#include "kiln/graphics/MemoryImage.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

void multiply_canvas_alpha(Kiln::MemoryImage& canvas, Kiln::MemoryImage& mask)
{
    const int width = canvas.GetWidth();
    const int height = canvas.GetHeight();
    if (width <= 0 || height <= 0)
        return;
    std::uint32_t* bits = canvas.GetBits();
    const int mask_width = mask.GetWidth();
    const int mask_height = mask.GetHeight();
    // An empty mask gives a null pointer here, which later counts as zero cover everywhere.
    const std::uint32_t* mask_bits = mask_width > 0 && mask_height > 0 ? mask.GetBits() : nullptr;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bits + std::size_t(y) * std::size_t(width);
        const std::uint32_t* mask_row =
            mask_bits && y < mask_height ? mask_bits + std::size_t(y) * std::size_t(mask_width) : nullptr;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t cover = mask_row && x < mask_width ? mask_row[x] >> 24 : 0u;
            const std::uint32_t alpha = row[x] >> 24;
            // Adding 127 rounds to nearest: alpha 100 under cover 129 gives 13027 / 255 = 51,
            // where plain division would give 50.
            const std::uint32_t scaled = (alpha * cover + 127u) / 255u;
            row[x] = (row[x] & 0x00ffffffu) | (scaled << 24);
        }
    }
    // The pixels were changed through a raw pointer, so the image has to be told.
    canvas.MarkBitsChanged();
}

} // namespace orvel::kiln_game::sun_vale
