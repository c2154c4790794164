#pragma once
// Resampling of one locked image into another of the same format, as Image::resize runs it.
// Mode 0 copies the nearest source pixel; modes 1 to 4 average every destination pixel's footprint
// in 16.16 fixed point, with the edge rule clamped or wrapping per axis (1: both clamped, 2: x
// wraps, 3: y wraps, 4: both wrap). Index images are always resampled by nearest neighbour. A mode
// above 4 or a format without channel layout writes nothing. Averages are truncated, never rounded,
// and channels are averaged as their raw fields, never widened: stored mip-map levels rely on it.

#include "g/Image.h"

#include <cstdint>

namespace orvel::g {

// The plain dispatcher; `key` is not used (the keyed one shares the signature).
void resample(int32_t dst_width, int32_t dst_height, uint32_t mode, Image::Lock& dst, Image::Lock& src,
              uint32_t key, const PelFmt& format, const Image& source);

// The same for a source with a colour key: key-coloured pixels are left out of every average, a
// sample between a key pixel and a visible one takes the visible one, and a destination pixel whose
// samples all match the key becomes the key.
void resample_keyed(int32_t dst_width, int32_t dst_height, uint32_t mode, Image::Lock& dst, Image::Lock& src,
                    uint32_t key, const PelFmt& format, const Image& source);

// The nearest-neighbour converter for one pixel size (1 to 4 bytes); pixels are copied whole.
template <int Bytes>
void resample_nearest(uint8_t* dst, int32_t dst_pitch, int32_t dst_width, int32_t dst_height,
                      const uint8_t* src, int32_t src_pitch, int32_t src_width, int32_t src_height);

} // namespace orvel::g
