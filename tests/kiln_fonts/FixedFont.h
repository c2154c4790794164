#pragma once
// A fixed-width font for the layout tests: every character `width` wide
// (kerning none), the given ascent and height; DrawString records
// "x,y text a" (the colour's alpha) for each call.

#include "kiln/graphics/Font.h"

#include <string>
#include <vector>

namespace font_test {

class FixedFont : public Kiln::Font
{
public:
    explicit FixedFont(int width = 10, int ascent = 8, int height = 10, int lineSpacingOffset = 2)
        : mWidth(width)
    {
        mAscent = ascent;
        mHeight = height;
        mLineSpacingOffset = lineSpacingOffset;
    }

    int StringWidth(const std::wstring& text) override { return mWidth * int(text.size()); }
    void DrawString(Kiln::Graphics*, int x, int y, const std::wstring& text, const Kiln::Color& c,
                    const Kiln::Rect& clip) override
    {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + " " +
                        std::string(text.begin(), text.end()) + " " + std::to_string(c.mAlpha));
        clips.push_back(clip);
    }
    Kiln::Font* Duplicate() override { return new FixedFont(*this); }

    int mWidth;
    std::vector<std::string> calls;
    std::vector<Kiln::Rect> clips;
};

} // namespace font_test
