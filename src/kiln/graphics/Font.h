#pragma once
// Kiln::Font, the abstract font every text-drawing part of the program uses:
// the drawing state object holds one (shared) and draws strings with it, and
// text layout measures through it. The concrete fonts (image fonts, system
// fonts) set the four metrics and override the measuring and drawing; the
// base measures everything as 0 wide and draws nothing. The order of the
// virtual operations is relied upon by the engine's font users.

#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"

#include <string>

namespace Kiln {

class Graphics;

class Font
{
public:
    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font() = default;

    // An estimate of the bytes the font holds.
    virtual int GetMemorySize() { return 20; }
    // Top of a line to the baseline.
    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    // Distance between two baselines.
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::wstring& text);
    virtual int CharWidth(wchar_t character);
    // Width of the character when it follows the previous one (0 for none).
    virtual int CharWidthKern(wchar_t character, wchar_t previous);
    // Draws the text with its baseline at y starting at x. The position is
    // not translated by the Graphics: fonts apply its translation themselves.
    virtual void DrawString(Graphics* graphics, int x, int y, const std::wstring& text, const Color& color,
                            const Rect& clip);
    // A new copy owned by the caller.
    virtual Font* Duplicate() = 0;

    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
};

} // namespace Kiln
