#pragma once
// Saving an image as a PNG file: 8 bits per channel, RGBA, not interlaced.

#include <string>

namespace Kiln {

class Image;

// Locks the whole image for reading and writes it, creating the missing
// folders of the path first. False when the image hands out no pixels or
// the file cannot be written (callers have never been told; the result is
// for those who care).
bool SaveImageAsPng(Image* image, const std::string& path);

} // namespace Kiln
