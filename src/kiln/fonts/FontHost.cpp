/*
 * Holds the process's host as an atomic pointer it doesn't own, and gives hosts a default memory
 * image and resolution to inherit or override.
 */
#include "kiln/fonts/FontHost.h"

#include "kiln/graphics/MemoryImage.h"

#include "win/glyphs.h"

#include <atomic>

namespace Kiln {

namespace {

std::atomic<FontHost*> gHost{nullptr};

} // namespace

MemoryImage* FontHost::NewMemoryImage()
{
    return new MemoryImage();
}

int FontHost::GetLogPixelsY()
{
    return GetGlyphLogPixelsY();
}

FontHost* FontHost::Get()
{
    return gHost.load();
}

void FontHost::Install(FontHost* host)
{
    gHost.store(host);
}

} // namespace Kiln
