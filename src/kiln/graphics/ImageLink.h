#pragma once
// ".ilnk" image links: a small text file that makes a rectangle of a shared
// atlas texture stand for an image of its own. Lines "rect=x,y,w,h" and
// "texture=path" (relative to the link's folder, "..\" going up) are read
// from at most the first 1024 bytes; other lines are ignored and a later
// line replaces an earlier one.

#include "kiln/base/Rect.h"

#include <cstddef>
#include <string>

namespace Kiln {

struct ImageLink
{
    // (0, 0, 0, 0) until a "rect=" line with exactly four integers.
    Rect mRect;
    // As written in the file; empty until a "texture=" line.
    std::string mTexture;
};

// The bytes of a link file (already cut to 1024) applied line by line to
// link. Lines end at a line feed, with a carriage return before it dropped;
// the bytes after the last line feed form a last line, taken whole.
void ParseImageLink(const char* bytes, size_t size, ImageLink& link);

// The link file of an image path: the path up to its last "." (anywhere in
// it) followed by ".ilnk".
std::string ImageLinkFilePath(const std::string& imagePath);
// The folder of an image path: up to its last "/", empty without one.
std::string ImageLinkBaseFolder(const std::string& imagePath);
// The texture path of a link's texture text in baseFolder: each "..\" takes
// the first three characters off the text and the last part off the folder;
// once the folder has no "/" left it becomes empty and surplus "..\" parts
// stay in the text.
std::string ImageLinkTexturePath(std::string texture, std::string baseFolder);

} // namespace Kiln
