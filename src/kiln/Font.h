#pragma once
// The interface the drawing state object needs of a font: drawing a text at
// an untranslated position within a clip rectangle. The fonts themselves
// (image fonts, system fonts) implement it.

#include "kiln/Color.h"
#include "kiln/Rect.h"

#include <string>

namespace Kiln {

class Graphics;

class Font
{
public:
    virtual ~Font() = default;
    virtual void DrawString(Graphics* graphics, int x, int y, const std::wstring& text, const Color& color,
                            const Rect& clip) = 0;
};

} // namespace Kiln
