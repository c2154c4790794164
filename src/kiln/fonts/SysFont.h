#pragma once
// Kiln::SysFont, a font of the system's font engine (GDI's font calls; on
// Linux the platform's stand-in over FreeType and fontconfig). It measures
// text through GDI, and on its first draw turns itself into an ImageFont
// whose glyphs GDI rendered once: characters 31-255 and 1024-1279 (Latin-1
// and Cyrillic); others draw as the page-0 glyph of the same low byte.
// Main thread only.

#include "kiln/graphics/Font.h"

#include "win/gdi.h"

#include <memory>
#include <string>

namespace Kiln {

class FontHost;
class ImageFont;

class SysFont : public Font
{
public:
    // The process's font host, character set 204 (Cyrillic), 96 pixels per
    // inch.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false,
            bool underline = false);
    // The host's vertical resolution; app may be null (96 then).
    SysFont(FontHost* app, const std::string& face, int pointSize, int script, bool bold, bool italic,
            bool underline);
    SysFont(const SysFont&) = delete;
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;
    // A new font from the same description, same host and metrics, not yet
    // baked into an image font.
    Font* Duplicate() override;

    // The image font of the first draw, or null before it.
    ImageFont* GetImageFont() const { return mDrawFont.get(); }

    HFONT mHFont = nullptr;
    FontHost* mApp = nullptr;
    std::unique_ptr<ImageFont> mDrawFont;

private:
    SysFont() = default;
    void Init(const std::string& face, int pointSize, int resolution, int script, bool bold, bool italic,
              bool underline);
    void ReadMetrics();
    void BuildImageFont();
};

} // namespace Kiln
